// The settings screen's pictures and sounds, one solid colour per piece of
// its parts picture (alpha 255, the rest clear), and the game brought into
// the screen from the title or from play and waiting in its main step.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frame/input_state.h"
#include "frame/scene_state.h"
#include "graphics/image.h"
#include "screens/config_screen.h"
#include "script/script_engine.h"
#include "tests/screens/screen_fixture.h"

namespace screens_test {

inline constexpr std::uint32_t kConfigBase = 0x203040;
inline constexpr std::uint32_t kConfigTitle = 0xA01020, kConfigLine = 0x10A020, kConfigSubtitle = 0x2010A0;
inline constexpr std::uint32_t kConfigButton[3] = {0xC08000, 0x00C080, 0x8000C0};
inline constexpr std::uint32_t kConfigTest = 0xC0C000, kConfigHover = 0x00C0C0, kConfigMark = 0xC000C0;
inline constexpr std::uint32_t kConfigBar = 0x404040;
inline constexpr std::uint32_t kPlayPicture = 0x506070;  // the picture of play behind the screen

namespace detail {

inline std::string ConfigParts() {
  constexpr int w = 518, h = 128;
  std::vector<std::uint32_t> pixels(std::size_t(w) * h, 0);
  auto box = [&](int x, int y, int bw, int bh, std::uint32_t colour) {
    for (int j = y; j < y + bh; ++j)
      for (int i = x; i < x + bw; ++i) pixels[std::size_t(j) * w + i] = 0xFF000000u | colour;
  };
  box(0, 0, 340, 68, kConfigTitle);
  box(0, 68, 518, 5, kConfigLine);
  box(0, 73, 210, 26, kConfigButton[0]);
  box(210, 73, 64, 32, kConfigButton[1]);
  box(274, 73, 98, 32, kConfigButton[2]);
  box(372, 73, 78, 19, kConfigTest);
  box(450, 73, 16, 16, kConfigHover);
  box(466, 73, 28, 20, kConfigMark);
  box(0, 99, 136, 16, kConfigSubtitle);
  box(0, 115, 168, 13, kConfigBar);
  return AsString(tool::WriteBmpRgb(w, h, pixels, 32));
}

}  // namespace detail

struct ConfigFiles {
  bool voices = true;
};

inline void WriteConfigFiles(const testing_support::TempDir& dir, const ConfigFiles& files = {}) {
  static const std::vector<std::pair<std::string, std::string>> common = {
      {"system/config_base.bmp",
       AsString(tool::WriteBmpRgb(800, 600, std::vector<std::uint32_t>(800 * 600, 0xFF000000u | kConfigBase), 32))},
      {"system/config_p.bmp", detail::ConfigParts()},
      {"se/sys_e002.ogg", detail::Tone(200)},
      {"se/sys_a002.ogg", detail::Tone(200)},
      {"se/sys_f003.ogg", detail::Tone(100)},
  };
  static const std::vector<std::pair<std::string, std::string>> voices = {
      {"voice/may0514.ogg", detail::Tone(1000)},
      {"voice/say0527.ogg", detail::Tone(1000)},
  };
  for (const auto& [name, bytes] : common) dir.Write(name, bytes);
  if (files.voices)
    for (const auto& [name, bytes] : voices) dir.Write(name, bytes);
}

// The game with the settings screen's files; Open brings the screen up over
// the title (black behind it) or over play and runs it to its main step.
class ConfigGame : public ScreenGame {
 public:
  explicit ConfigGame(const ConfigFiles& files = {}) { WriteConfigFiles(dir(), files); }

  void Open(bool fromPlay = false, SceneMode previous = ModeMessage) {
    Image* screen = BackBuffer();
    screen->FillRect(0, 0, 800, 600, fromPlay ? kPlayPicture : kBlack);
    gEngine->openedFromPlay = fromPlay ? 1 : 0;
    if (fromPlay) {
      TakeMenuBackdrop();
      gScene->previousMode = previous;
    }
    gScene->mode = ModeConfig;
    ASSERT_TRUE(RunUntil([] { return TheConfigScreen && TheConfigScreen->configState == 3; }, 400));
  }
  ConfigScreen& screen() { return *TheConfigScreen; }

  // Runs until the screen has left; the mode it left for.
  SceneMode RunToLeave() {
    EXPECT_TRUE(RunUntil([] { return gScene->mode != ModeConfig; }, 400));
    return gScene->mode;
  }
  // A button's press and action run to their end.
  void PressButton(int button) {
    const RECT r = screen().buttonRects[button - 1];
    ClickFrame(r.left + 2, r.top + 2);
    EXPECT_TRUE(RunUntil(
        [] { return !TheConfigScreen || TheConfigScreen->configState == 3 || TheConfigScreen->configState == 4; }));
  }
  // A click on control `item` at `dx` from its left edge.
  void ClickItem(int item, int dx = 2) {
    const RECT r = screen().itemRects[item - 1];
    ClickFrame(r.left + dx, r.top + 2);
    game().RunFrame();
  }
  void RightClick() {
    game().ButtonDown(plat::WM_RBUTTONDOWN, 10, 590);
    game().RunFrame();
    game().ButtonUp(plat::WM_RBUTTONUP, 10, 590);
  }
};

}  // namespace screens_test
