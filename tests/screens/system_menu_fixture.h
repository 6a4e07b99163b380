// The system menu's and the exit menu's pictures, one solid colour per piece,
// on the screens' game, and play stopped at a message over layer 0 filled
// with kPlay, from where the menus open.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frame/input_state.h"
#include "frame/scene_state.h"
#include "script/script_engine.h"
#include "tests/screens/screen_fixture.h"
#include "tools/lib/script_listing.h"

namespace screens_test {

inline constexpr std::uint32_t kPlay = 0x306090;
inline constexpr std::uint32_t kTint = 0x402040;  // sys_m_base.bmp, opaque
inline constexpr std::uint32_t kStrip = 0xA0C020;
inline constexpr std::uint32_t kMenuPicture = 0x20A0C0;
inline constexpr std::uint32_t kLine = 0xC0C0C0;
// Button k's (1..5) highlighted and plain labels and its glow.
inline constexpr std::uint32_t MenuLit(int k) { return 0xE00000u + 0x10u * static_cast<std::uint32_t>(k); }
inline constexpr std::uint32_t MenuPlain(int k) { return 0x00E000u + 0x10u * static_cast<std::uint32_t>(k); }
inline constexpr std::uint32_t MenuGlow(int k) { return 0x000020u + 0x100000u * static_cast<std::uint32_t>(k); }

// The exit panels (EXIT_P01.bmp differs in its button panel only).
inline constexpr std::uint32_t kButtonPanel = 0x603000, kReplayButtonPanel = 0x605000;
inline constexpr std::uint32_t kTitleQuestion = 0x006030, kQuitQuestion = 0x300060;
inline constexpr std::uint32_t kTitleRow = 0x108010, kQuitRow = 0x801010;
inline constexpr std::uint32_t kTitleLit = 0xF08000, kQuitLit = 0xF00080, kCancelLit = 0x80F000;
inline constexpr std::uint32_t kYesLit = 0x00F080, kNoLit = 0x0080F0;
inline constexpr std::uint32_t kPanelGlow = 0x101010;

// A colour cross-faded half way to black, as the exit panels darken the screen.
inline constexpr std::uint32_t Darkened(std::uint32_t c) {
  return ((c >> 16 & 0xFF) * 127 / 256) << 16 | ((c >> 8 & 0xFF) * 127 / 256) << 8 | (c & 0xFF) * 127 / 256;
}

// Where the menus' buttons are hit, and where the probes of their looks lie.
inline constexpr int kMenuRowY[5] = {195, 233, 271, 309, 347};
inline plat::POINT MenuButton(int k) {
  constexpr plat::POINT centres[5] = {{763, 214}, {763, 252}, {748, 290}, {729, 330}, {769, 366}};
  return centres[k - 1];
}
inline constexpr plat::POINT kTitleButton{401, 279}, kQuitButton{401, 348}, kCancelButton{510, 396};
inline constexpr plat::POINT kYesButton{345, 331}, kNoButton{469, 331};

namespace detail {

class Painter {
 public:
  Painter(int w, int h, std::uint32_t fill) : w_(w), h_(h), pixels_(std::size_t(w) * h, fill) {}
  Painter& Box(int x, int y, int w, int h, std::uint32_t rgb) {
    for (int r = y; r < y + h; ++r)
      for (int c = x; c < x + w; ++c) pixels_[std::size_t(r) * w_ + c] = 0xFF000000u | rgb;
    return *this;
  }
  std::string Bmp() const { return AsString(tool::WriteBmpRgb(w_, h_, pixels_, 32)); }

 private:
  int w_, h_;
  std::vector<std::uint32_t> pixels_;
};

inline std::string Opaque(int w, int h, std::uint32_t rgb) { return Painter(w, h, 0).Box(0, 0, w, h, rgb).Bmp(); }

inline std::string MenuParts() {
  Painter p(510, 228, 0);
  for (int k = 1; k <= 5; ++k) {
    const int y = 38 * (k - 1);
    p.Box(0, y, 190, 38, MenuLit(k)).Box(190, y, 160, 38, MenuPlain(k)).Box(350, y, 159, 38, MenuGlow(k));
  }
  return p.Box(150, 224, 360, 4, kLine).Bmp();
}

inline std::string ExitPanels(std::uint32_t buttonPanel) {
  Painter p(664, 366, 0);
  p.Box(0, 0, 332, 181, kTitleQuestion).Box(55, 70, 235, 55, kTitleRow);
  p.Box(0, 181, 332, 181, kQuitQuestion).Box(55, 251, 235, 55, kQuitRow);
  p.Box(332, 0, 332, 181, buttonPanel);
  p.Box(332, 181, 213, 34, kTitleLit).Box(332, 251, 213, 34, kPanelGlow);
  p.Box(332, 215, 190, 36, kQuitLit).Box(332, 285, 190, 36, kPanelGlow);
  p.Box(545, 181, 70, 30, kCancelLit).Box(545, 215, 70, 30, kPanelGlow);
  return p.Box(332, 321, 102, 45, kYesLit).Box(434, 321, 94, 45, kNoLit).Bmp();
}

}  // namespace detail

inline void WriteMenuFiles(const testing_support::TempDir& dir) {
  static const std::vector<std::pair<std::string, std::string>> files = {
      {"system/sys_m_base.bmp", detail::Opaque(800, 600, kTint)},
      {"system/sys_m_moji.bmp", detail::Opaque(140, 600, kStrip)},
      {"system/sys_m_p01.bmp", detail::Opaque(276, 270, kMenuPicture)},
      {"system/sys_m_p02.bmp", detail::MenuParts()},
      {"system/EXIT_P.bmp", detail::ExitPanels(kButtonPanel)},
      {"system/EXIT_P01.bmp", detail::ExitPanels(kReplayButtonPanel)},
      {"se/sys_a002.ogg", detail::Tone(200)},
  };
  for (const auto& [name, bytes] : files) dir.Write(name, bytes);
}

// The game stopped at a message over kPlay, ready for a menu.
class MenuGame : public ScreenGame {
 public:
  MenuGame() {
    WriteMenuFiles(dir());
    const tool::AssembledScript s = tool::AssembleScript("fill 1, 0xFF306090\ntrans 39, 0\nmsg \"A\"\nend\n");
    EXPECT_TRUE(s.ok) << s.error;
    dir().Write("script/t.s", AsString(s.bytes));
    gConfig.textSpeed = 100;
    gEngine->LoadScript("t.s");
    gScene->mode = ModeScript;
    EXPECT_TRUE(RunUntil([] { return gScene->mode == ModeMessage && gEngine->subState >= 2; }, 300));
    game().RunFrames(3);
  }
  void RightClickFrame(int x = 400, int y = 100) {
    game().Move(x, y);
    game().ButtonDown(plat::WM_RBUTTONDOWN, x, y);
    game().RunFrame();
    game().ButtonUp(plat::WM_RBUTTONUP, x, y);
  }
  void Click(plat::POINT p) { ClickFrame(p.x, p.y); }
  // Frames until `done`, counted; -1 when it does not come.
  template <class Done>
  int FramesUntil(Done done, int maxFrames = 1000) {
    for (int i = 0; i < maxFrames && !game().ended(); ++i) {
      if (done()) return i;
      game().RunFrame();
    }
    return done() ? maxFrames : -1;
  }
};

}  // namespace screens_test
