// The backlog screen on the screen fixture's game: its two pictures (the page
// opaque in one colour, every piece of the parts strip opaque in a colour of
// its own), the click sound and three voices, block glyphs so that text shows
// where it went, and the screen opened over a known layer 0 and backdrop.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "frame/scene_state.h"
#include "graphics/image.h"
#include "screens/backlog_screen.h"
#include "screens/screen_routines.h"
#include "script/script_engine.h"
#include "tests/screens/screen_fixture.h"

namespace backlog_test {

using namespace screens_test;

inline constexpr std::uint32_t kPage = 0xE0E0F0;      // system\backlog_base.bmp
inline constexpr std::uint32_t kLayer = 0x305070;     // layer 0 under it
inline constexpr std::uint32_t kBackdrop = 0x703050;  // the play screen it was opened over
inline constexpr std::uint32_t kIcon = 0x10A010;
inline constexpr std::uint32_t kIconLit = 0x10F0F0;
// The highlights of items 5 to 9.
inline constexpr std::uint32_t kHighlight[5] = {0xA01010, 0xA05010, 0xA0A010, 0x50A0A0, 0x1010A0};
inline constexpr SceneMode kPlay = 7;  // a mode without a handler: the backdrop stays as the screen left it

// CP932 texts.
inline const std::string kA = "\x82\xA0";            // あ
inline const std::string kI = "\x82\xA2";            // い
inline const std::string kMay = "\x83\x81\x83\x43";  // メイ
inline const std::string kComma = "\x81\x41";        // 、
inline const std::string kNote = "\x81\xA6";         // ※

// The middle of item k (1..9) and a point inside voice button k.
inline plat::POINT ItemCentre(int k) {
  static const plat::POINT centres[5] = {{763, 414}, {763, 455}, {763, 363}, {763, 506}, {769, 577}};
  return k <= 4 ? plat::POINT{146, 23 + 150 * (k - 1)} : centres[k - 5];
}

namespace detail {

// 76 x 124, transparent but for the seven pieces.
inline std::string Parts() {
  std::vector<std::uint32_t> pixels(76 * 124, 0);
  auto piece = [&](int x0, int y0, int w, int h, std::uint32_t colour) {
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) pixels[std::size_t(y) * 76 + x] = 0xFF000000u | colour;
  };
  piece(30, 34, 37, 30, kIcon);
  piece(30, 64, 37, 30, kIconLit);
  piece(0, 34, 30, 28, kHighlight[0]);
  piece(0, 62, 30, 28, kHighlight[1]);
  piece(0, 0, 30, 34, kHighlight[2]);
  piece(0, 90, 30, 34, kHighlight[3]);
  piece(30, 0, 46, 30, kHighlight[4]);
  return AsString(tool::WriteBmpRgb(76, 124, pixels, 32));
}

}  // namespace detail

inline void WriteBacklogFiles(const testing_support::TempDir& dir) {
  static const std::vector<std::pair<std::string, std::string>> files = {
      {"system/backlog_base.bmp", screens_test::detail::Solid(800, 600, 0xFF000000u | kPage, 32)},
      {"system/backlog_p.bmp", detail::Parts()},
      {"se/sys_a002.ogg", screens_test::detail::Tone(200)},
      {"voice/may0001.ogg", screens_test::detail::Tone(1000)},
      {"voice/say0001.ogg", screens_test::detail::Tone(1000)},
      {"voice/abc0001.ogg", screens_test::detail::Tone(1000)},
  };
  for (const auto& [name, bytes] : files) dir.Write(name, bytes);
}

// Row `row` of the tables (texts up to 255 bytes; longer ones are written
// whole, without a NUL, as a save may hold them).
inline void SetRow(int row, const std::string& text, const std::string& speaker = "", const std::string& voice = "") {
  auto put = [](char(&to)[256], const std::string& s) {
    std::memset(to, 0, sizeof to);
    std::memcpy(to, s.data(), std::min(s.size(), sizeof to));
  };
  put(gScene->backlogText[row], text);
  put(gScene->backlogSpeaker[row], speaker);
  put(gScene->backlogVoice[row], voice);
}

class BacklogGame : public ScreenGame {
 public:
  BacklogGame() {
    WriteBacklogFiles(dir());
    game().glyphs().ServeBlockGlyphs(true);
  }
  ~BacklogGame() { ReplaceImage(MenuBackdrop, nullptr); }
  BacklogGame(const BacklogGame&) = delete;
  BacklogGame& operator=(const BacklogGame&) = delete;

  BacklogScreen& screen() { return *TheBacklogScreen; }
  // Opens the screen over layer 0 and a backdrop of known colours with
  // `count` rows, as play does; the effects-off setting ends its fade in at
  // once.
  void Open(std::int32_t count, SceneMode from = kPlay) {
    gEngine->effectsOff = 1;
    ImageTable[0]->FillRect(0, 0, 800, 600, 0xFF000000u | kLayer);
    ReplaceImage(MenuBackdrop, NewFilled(game().window(), 0xFF000000u | kBackdrop));
    gScene->backlogCount = count;
    gScene->previousMode = from;
    gScene->mode = ModeBacklog;
    const bool open = RunUntil([] { return TheBacklogScreen && TheBacklogScreen->backlogState == 2; }, 5);
    gEngine->effectsOff = 0;
    ASSERT_TRUE(open);
  }
  // Away to play and its screen deleted, as another mode's first frame does.
  void Leave() {
    gScene->mode = kPlay;
    game().RunFrame();
  }
  void MoveTo(int item) {
    game().Move(ItemCentre(item).x, ItemCentre(item).y);
    game().RunFrame();
  }
  void ClickOn(int item) { ClickFrame(ItemCentre(item).x, ItemCentre(item).y); }
  void RightClick() {
    game().ButtonDown(plat::WM_RBUTTONDOWN, 400, 590);
    game().RunFrame();
    game().ButtonUp(plat::WM_RBUTTONUP, 400, 590);
  }
  // Text shows at this point: the top edge of the block glyph of a
  // character drawn with its pen at (x, y).
  bool Inked(int penX, int y) { return Near(Shown(penX - 8 + 1, y + 1), kBlack, 8); }

 private:
  static void ReplaceImage(Image*& image, Image* with) {
    Image* old = image;
    image = with;
    delete old;
  }
};

class BacklogTest : public ::testing::Test, public BacklogGame {};

}  // namespace backlog_test
