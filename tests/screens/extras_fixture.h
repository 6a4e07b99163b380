// The pictures, sounds and scene scripts of the picture gallery and the scene
// replay over the shared screen fixture, and the game entered into one of
// them. Each piece of a parts picture, each thumbnail cell and each label has
// its own colour, so one probe tells what shows; the large gallery pictures
// code their source position in every pixel.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "data/config_data.h"
#include "frame/input_state.h"
#include "frame/scene_state.h"
#include "screens/cg_gallery.h"
#include "screens/scene_replay.h"
#include "script/script_engine.h"
#include "sound/sound_channel.h"
#include "tests/screens/screen_fixture.h"

namespace extras_test {

using screens_test::Near;

inline constexpr std::uint32_t kCgBase[2] = {0x304050, 0x305040};
inline constexpr std::uint32_t kSceneBase = 0x203040;
// cg_p.bmp
inline constexpr std::uint32_t kSlotFrame = 0xE0E020;
inline constexpr std::uint32_t kGalleryOwnButton = 0x20E0E0;
inline constexpr std::uint32_t kTabCurrent[2] = {0xA0A0F0, 0xA0F0A0};
inline constexpr std::uint32_t kTabHover[2] = {0xF0A0A0, 0xF0C0A0};
inline constexpr std::uint32_t kGalleryButtonLit[4] = {0, 0x60F060, 0x6060F0, 0xF06060};  // by button 1..4
// scene_p.bmp
inline constexpr std::uint32_t kCellFrame = 0xD0D030;
inline constexpr std::uint32_t kReplayOwnButton = 0x30D0D0;
inline constexpr std::uint32_t kReplayButtonLit[4] = {0x50E050, 0, 0x5050E0, 0xE05050};
// Pictures in view.
inline constexpr std::uint32_t kVariant[3] = {0xA01010, 0x10A010, 0x1010A0};  // e002a, e002b, e002c
inline constexpr std::uint32_t kSmallPicture = 0xC08040;                      // e001a.bmp, 640 x 480
inline constexpr std::uint32_t kPageTwoPicture = 0x5050A0;                    // e008c.bmp
// Sounds, told apart by length.
inline constexpr int kClickMs = 200, kTabMs = 300, kSlotMs = 400, kOtherMusicMs = 1000;

inline constexpr std::uint32_t Thumb(int page, int cell) {
  return (page ? 0xC00030u : 0x600030u) + 0x000800u * static_cast<std::uint32_t>(cell + 1);
}
inline constexpr std::uint32_t SceneThumb(int cell) {
  return 0x300060u + 0x000C00u * static_cast<std::uint32_t>(cell + 1);
}
inline constexpr std::uint32_t Label(int cell) { return 0x9000A0u + 0x000C00u * static_cast<std::uint32_t>(cell + 1); }
// A coded picture's pixel: its source x in blue and green, its y in red.
inline constexpr std::uint32_t Coded(int x, int y) {
  return (static_cast<std::uint32_t>(y & 0xFF) << 16) | (static_cast<std::uint32_t>(((x >> 8) << 4) | (y >> 8)) << 8) |
         static_cast<std::uint32_t>(x & 0xFF);
}
inline int CodedX(std::uint32_t pixel) { return static_cast<int>((((pixel >> 12) & 0xF) << 8) | (pixel & 0xFF)); }
inline int CodedY(std::uint32_t pixel) {
  return static_cast<int>((((pixel >> 8) & 0xF) << 8) | ((pixel >> 16) & 0xFF));
}

// Where things are on the screens.
inline plat::POINT SlotCentre(int slot) { return {38 + 122 * (slot % 6) + 57, 125 + 92 * (slot / 6) + 42}; }
inline plat::POINT SlotFrameProbe(int slot) { return {35 + 122 * (slot % 6) + 1, 122 + 92 * (slot / 6) + 1}; }
inline plat::POINT TabCentre(int tab) { return {tab == 1 ? 698 : 731, 79}; }
inline plat::POINT GalleryButton(int k) {
  constexpr plat::POINT centres[4] = {{67, 546}, {196, 546}, {335, 546}, {757, 578}};
  return centres[k - 1];
}
inline plat::POINT CellCentre(int cell) { return {54 + 180 * (cell % 4) + 76, 80 + 151 * (cell / 4) + 57}; }
inline plat::POINT CellFrameProbe(int cell) { return {54 + 180 * (cell % 4) - 2, 80 + 151 * (cell / 4) - 2}; }
inline plat::POINT LabelProbe(int cell) { return {50 + 180 * (cell % 4) + 80, 198 + 151 * (cell / 4) + 12}; }
inline plat::POINT ReplayButton(int k) {
  constexpr plat::POINT centres[4] = {{66, 546}, {196, 546}, {335, 546}, {757, 578}};
  return centres[k - 1];
}

namespace detail {

using Pixels = std::vector<std::uint32_t>;

inline void Box(Pixels& p, int width, int x, int y, int w, int h, std::uint32_t colour) {
  for (int row = y; row < y + h; ++row)
    for (int col = x; col < x + w; ++col) p[std::size_t(row) * width + col] = 0xFF000000u | colour;
}

inline std::string Bmp(int width, int height, const Pixels& p, int bits) {
  return screens_test::AsString(tool::WriteBmpRgb(width, height, p, bits));
}

inline std::string GalleryParts() {
  Pixels p(373 * 143, 0);
  Box(p, 373, 0, 0, 121, 91, kSlotFrame);
  Box(p, 373, 121, 0, 98, 22, kGalleryOwnButton);
  Box(p, 373, 247, 22, 126, 22, kGalleryButtonLit[1]);
  Box(p, 373, 243, 44, 122, 22, kGalleryButtonLit[2]);
  Box(p, 373, 121, 66, 62, 29, kGalleryButtonLit[3]);
  for (int page = 0; page < 2; ++page) {
    Box(p, 373, 33 * page, 95, 24, 24, kTabCurrent[page]);
    Box(p, 373, 33 * page, 119, 24, 24, kTabHover[page]);
  }
  return Bmp(373, 143, p, 32);
}

inline std::string ReplayParts() {
  Pixels p(735 * 144, 0);
  Box(p, 735, 255, 0, 160, 122, kCellFrame);
  Box(p, 735, 0, 22, 126, 22, kReplayOwnButton);
  Box(p, 735, 98, 0, 98, 22, kReplayButtonLit[0]);
  Box(p, 735, 122, 44, 122, 22, kReplayButtonLit[2]);
  Box(p, 735, 0, 66, 62, 29, kReplayButtonLit[3]);
  for (int cell = 0; cell < 12; ++cell) Box(p, 735, 415 + 160 * (cell % 2), 24 * (cell / 2), 160, 24, Label(cell));
  return Bmp(735, 144, p, 32);
}

inline std::string Cells(int columns, int rows, int w, int h, std::uint32_t (*colour)(int, int), int page) {
  Pixels p(std::size_t(columns) * w * rows * h);
  for (int cell = 0; cell < columns * rows; ++cell)
    Box(p, columns * w, w * (cell % columns), h * (cell / columns), w, h, colour(page, cell));
  return Bmp(columns * w, rows * h, p, 24);
}

inline std::string CodedPicture(int width, int height) {
  Pixels p(std::size_t(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) p[std::size_t(y) * width + x] = Coded(x, y);
  return Bmp(width, height, p, 24);
}

}  // namespace detail

// Rows 0, 1, 11, 13 and 24 have pictures: e001a (640 x 480), e002a-c,
// e018a (1600 x 600, coded), e014a (1000 x 900, coded), e008c. The scene
// scripts end at once.
inline void WriteExtrasFiles(const testing_support::TempDir& dir) {
  using screens_test::detail::Solid;
  using screens_test::detail::Tone;
  static const std::vector<std::pair<std::string, std::string>> files = {
      {"system/cg_base01.bmp", Solid(800, 600, kCgBase[0])},
      {"system/cg_base02.bmp", Solid(800, 600, kCgBase[1])},
      {"system/cg_p.bmp", detail::GalleryParts()},
      {"system/sam_cg01.bmp", detail::Cells(6, 4, 115, 85, Thumb, 0)},
      {"system/sam_cg02.bmp", detail::Cells(6, 4, 115, 85, Thumb, 1)},
      {"system/scene_base.bmp", Solid(800, 600, kSceneBase)},
      {"system/scene_p.bmp", detail::ReplayParts()},
      {"system/sam_scene01.bmp", detail::Cells(
                                     4, 3, 152, 114, [](int, int cell) { return SceneThumb(cell); }, 0)},
      {"bmp/e001a.bmp", Solid(640, 480, kSmallPicture)},
      {"bmp/e002a.bmp", Solid(800, 600, kVariant[0])},
      {"bmp/e002b.bmp", Solid(800, 600, kVariant[1])},
      {"bmp/e002c.bmp", Solid(800, 600, kVariant[2])},
      {"bmp/e018a.bmp", detail::CodedPicture(1600, 600)},
      {"bmp/e014a.bmp", detail::CodedPicture(1000, 900)},
      {"bmp/e008c.bmp", Solid(800, 600, kPageTwoPicture)},
      {"se/sys_a002.ogg", Tone(kTabMs)},
      {"se/sys_g004.ogg", Tone(kSlotMs)},
      {"bgm/bgm02.ogg", Tone(kOtherMusicMs)},
  };
  for (const auto& [name, bytes] : files) dir.Write(name, bytes);
  for (const char* scene : SceneReplayTable)
    if (scene) screens_test::StoreScript(dir, scene, {1, 4, 0, 0});  // end
}

// The length of what a channel plays, in ms (0 without one).
inline int LengthMs(SoundChannel* channel) {
  return channel ? static_cast<int>(std::lround(channel->TotalTime() * 1000)) : 0;
}

inline std::string BgmName() { return gEngine->bgmName ? gEngine->bgmName.get() : "(none)"; }

// The game with the extras' files, entered into a screen by the title's way
// (the extras flag set, the in-game flag clear).
class ExtrasGame : public screens_test::ScreenGame {
 public:
  ExtrasGame() { WriteExtrasFiles(dir()); }

  // Writes `config` as save\Config.dat and reads it back in, as start-up does.
  void UseConfig(const ConfigData& config) {
    std::filesystem::create_directories(dir().path() / "save");
    dir().Write("save/Config.dat", std::string(reinterpret_cast<const char*>(&config), sizeof config));
    LoadConfig();
  }
  bool EnterGallery() {
    Enter(ModeCgGallery);
    return RunUntil([] { return TheCgGallery && TheCgGallery->galleryState == 2; }, 300);
  }
  bool EnterReplay() {
    Enter(ModeSceneReplay);
    return RunUntil([] { return TheSceneReplay && TheSceneReplay->replayState == 2; }, 300);
  }
  void MoveTo(plat::POINT p) {
    game().Move(p.x, p.y);
    game().RunFrame();
  }
  void ClickAt(plat::POINT p) { ClickFrame(p.x, p.y); }
  void RightClickFrame() {
    game().ButtonDown(plat::WM_RBUTTONDOWN, gMouse->x, gMouse->y);
    game().RunFrame();
    game().ButtonUp(plat::WM_RBUTTONUP, gMouse->x, gMouse->y);
  }
  std::uint32_t ShownAt(plat::POINT p) { return Shown(p.x, p.y); }

 private:
  void Enter(SceneMode mode) {
    gEngine->replayMode = 1;
    gEngine->openedFromPlay = 0;
    gScene->mode = mode;
  }
};

class ExtrasTest : public ::testing::Test, public ExtrasGame {};

}  // namespace extras_test
