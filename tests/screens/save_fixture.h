// The save and load screens on a game directory of their own pictures (one
// solid colour per piece, so that one probe tells which shows), their click
// sounds and a one-command script that records can resume in; save files
// made by a record builder.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/config_data.h"
#include "frame/input_state.h"
#include "frame/scene_state.h"
#include "screens/load_screen.h"
#include "screens/save_screen.h"
#include "script/script_engine.h"
#include "tests/screens/screen_fixture.h"

namespace saves_test {

using namespace screens_test;

inline constexpr std::uint32_t kBase = 0x204060;   // save_base.bmp and load_base.bmp
inline constexpr std::uint32_t kPanel = 0x603020;  // the yes/no panel
inline constexpr std::uint32_t kYesLit = 0x10E010, kNoLit = 0xE01010, kCommentLit = 0xE0E010, kBackLit = 0x1010E0;
inline constexpr std::uint32_t kFrame = 0xF0F0F0;  // the slot frame's border
inline constexpr std::uint32_t TabSelected(int k) { return 0x800000u + 0x100000u * static_cast<std::uint32_t>(k); }
inline constexpr std::uint32_t TabLit(int k) { return 0x008000u + 0x001000u * static_cast<std::uint32_t>(k); }
// Digit cells: 0..9, 10 the date separator, 11 the time separator.
inline constexpr std::uint32_t Digit(int n, bool bright) {
  return (bright ? 0xF00000u : 0x700000u) + 0x000A00u * static_cast<std::uint32_t>(n + 1);
}
inline constexpr std::uint32_t Stock(int d) { return 0x0000C0u + 0x010100u * static_cast<std::uint32_t>(d); }

// The slot's picture at (x, y) of its 100 x 74.
inline int SlotX(int slot) { return 46 + 106 * (slot % 6); }
inline int SlotY(int slot) { return 103 + 80 * (slot / 6); }
inline int DigitX(int cell) { return 180 + 18 * cell; }  // cells 0..15 of the date line

namespace detail {

inline std::string Picture(int width, int height, const std::vector<std::uint32_t>& argb) {
  return AsString(tool::WriteBmpRgb(width, height, argb, 32));
}

inline void Box(std::vector<std::uint32_t>& p, int width, int x, int y, int w, int h, std::uint32_t argb) {
  for (int r = y; r < y + h; ++r)
    for (int c = x; c < x + w; ++c) p[std::size_t(r) * width + c] = argb;
}

inline std::string Parts() {
  const int w = 662, h = 193;
  std::vector<std::uint32_t> p(std::size_t(w) * h, 0);
  Box(p, w, 0, 0, 662, 113, 0xFF000000 | kPanel);
  Box(p, w, 0, 113, 86, 32, 0xFF000000 | kYesLit);
  Box(p, w, 86, 113, 82, 32, 0xFF000000 | kNoLit);
  Box(p, w, 168, 113, 64, 31, 0xFF000000 | kBackLit);
  Box(p, w, 232, 113, 72, 22, 0xFF000000 | kCommentLit);
  // The slot frame: a border 3 wide, clear inside.
  Box(p, w, 556, 113, 106, 80, 0xFF000000 | kFrame);
  Box(p, w, 559, 116, 100, 74, 0);
  for (int k = 0; k < 5; ++k) {
    Box(p, w, 33 * k, 145, 24, 24, 0xFF000000 | TabSelected(k));
    Box(p, w, 33 * k, 169, 24, 24, 0xFF000000 | TabLit(k));
  }
  return Picture(w, h, p);
}

inline std::string Digits(bool bright) {
  std::vector<std::uint32_t> p(214 * 18, 0);
  for (int n = 0; n < 10; ++n) Box(p, 214, 18 * n, 0, 18, 18, 0xFF000000 | Digit(n, bright));
  Box(p, 214, 180, 0, 16, 18, 0xFF000000 | Digit(10, bright));
  Box(p, 214, 196, 0, 18, 18, 0xFF000000 | Digit(11, bright));
  return Picture(214, 18, p);
}

inline std::string StockCells() {
  std::vector<std::uint32_t> p(600 * 900, 0);
  for (int d = 0; d < 72; ++d) Box(p, 600, 100 * (d % 6), 75 * (d / 6), 100, 75, Stock(d));
  return AsString(tool::WriteBmpRgb(600, 900, p, 24));
}

}  // namespace detail

inline void WriteSaveFiles(const testing_support::TempDir& dir) {
  static const std::vector<std::pair<std::string, std::string>> files = {
      {"system/save_base.bmp", detail::Picture(800, 600, std::vector<std::uint32_t>(800 * 600, 0xFF000000 | kBase))},
      {"system/load_base.bmp", detail::Picture(800, 600, std::vector<std::uint32_t>(800 * 600, 0xFF000000 | kBase))},
      {"system/save_parts.bmp", detail::Parts()},
      {"system/load_parts.bmp", detail::Parts()},
      {"system/number.bmp", detail::Digits(true)},
      {"system/number01.bmp", detail::Digits(false)},
      {"system/s_sam.bmp", detail::StockCells()},
      {"se/sys_a002.ogg", screens_test::detail::Tone(100)},
      {"se/sys_f003.ogg", screens_test::detail::Tone(100)},
  };
  for (const auto& [name, bytes] : files) dir.Write(name, bytes);
  StoreScript(dir, "play.s", {1, 4, 0, 0});  // one command: the end
}

// What a save file holds, for the builder.
struct RecordSpec {
  std::string layer1 = "bg01a.bmp";
  std::string comment = "hello";
  std::uint16_t date[5] = {2024, 3, 9, 7, 5};
  std::uint8_t resumeMode = ModeScript;
};

// A record that restores: the script "play.s" at 0, every backlog row ended,
// a thumbnail whose pixel (c, r) is B = c, G = r, R = 0x80, alpha 0x55.
inline SaveRecordData MakeRecord(const RecordSpec& spec) {
  SaveRecordData r;
  std::memset(&r, 0, sizeof r);
  for (int row = 0; row < 75; ++row)
    for (int c = 0; c < 100; ++c) {
      std::uint8_t* px = &r.thumbnail[4 * (100 * row + c)];
      px[0] = static_cast<std::uint8_t>(c), px[1] = static_cast<std::uint8_t>(row), px[2] = 0x80, px[3] = 0x55;
    }
  r.resumeMode = spec.resumeMode;
  std::strncpy(r.layerNames[1], spec.layer1.c_str(), sizeof r.layerNames[1] - 1);
  std::strncpy(r.scriptName, "play.s", sizeof r.scriptName - 1);
  std::memcpy(r.comment, spec.comment.data(), std::min(spec.comment.size(), sizeof r.comment - 1));
  std::memset(r.backlogText, 0xFF, sizeof r.backlogText);
  std::memset(r.backlogSpeaker, 0xFF, sizeof r.backlogSpeaker);
  std::memset(r.backlogVoice, 0xFF, sizeof r.backlogVoice);
  std::memcpy(r.saveDate, spec.date, sizeof r.saveDate);
  return r;
}

class SaveGame : public ScreenGame {
 public:
  SaveGame() { WriteSaveFiles(dir()); }

  std::filesystem::path SavePath(int number) const {
    char name[32];
    std::snprintf(name, sizeof name, "savefile%02d.sav", number);
    return std::filesystem::path(dir().str()) / "save" / name;
  }
  void WriteFile(int number, const std::string& bytes) const {
    std::ofstream(SavePath(number), std::ios::binary) << bytes;
  }
  void WriteRecord(int number, const RecordSpec& spec = {}) const {
    const SaveRecordData r = MakeRecord(spec);
    WriteFile(number, std::string(reinterpret_cast<const char*>(&r), sizeof r));
  }
  std::string ReadFile(int number) const {
    std::ifstream in(SavePath(number), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // A mode without a handler: play comes back to it, and tests rest in it
  // between two screens.
  static constexpr SceneMode kRestMode = 7;
  void Rest() {
    gScene->mode = kRestMode;
    game().RunFrame();
  }
  // Opens a screen over play (a script loaded, the menu backdrop taken) or
  // from the title, and waits for its input state.
  void Open(SceneMode mode, bool fromPlay) {
    gEngine->LoadScript("play.s");
    gEngine->openedFromPlay = fromPlay ? 1 : 0;
    gScene->previousMode = kRestMode;
    if (fromPlay) TakeMenuBackdrop();
    gScene->mode = mode;
    EXPECT_TRUE(RunUntil([this] { return Pages() && Pages()->state == 3; }, 300));
  }
  SlotPages* Pages() {
    if (TheSaveScreen) return &TheSaveScreen->pages;
    return TheLoadScreen ? &TheLoadScreen->pages : nullptr;
  }
  void MoveTo(int x, int y) {
    game().Move(x, y);
    game().RunFrame();
  }
  void ClickSlot(int slot) { ClickFrame(SlotX(slot) + 50, SlotY(slot) + 37); }
  void HoverSlot(int slot) { MoveTo(SlotX(slot) + 50, SlotY(slot) + 37); }
  void ClickYes() { ClickFrame(537, 523); }
  void ClickNo() { ClickFrame(636, 523); }
  void ClickComment() { ClickFrame(105, 520); }
  void ClickTab(int k) { ClickFrame(599 + 33 * k, 79); }
  void RightClick() {
    game().ButtonDown(plat::WM_RBUTTONDOWN, 5, 5);
    game().RunFrame();
    game().ButtonUp(plat::WM_RBUTTONUP, 5, 5);
  }
  // The cell of the date line shown at `cell` (the year's thousands is 0).
  std::uint32_t DateCell(int cell) { return Shown(DigitX(cell) + 9, 445 + 9); }
  // The characters of the comment line: runs of pixels other than
  // `background` along the strip (which ends at 692).
  int CommentRuns(std::uint32_t background) {
    int runs = 0;
    bool in = false;
    for (int x = 160; x < 692; ++x) {
      bool lit = false;
      for (int y = 477; y < 477 + 18 && !lit; ++y) lit = Shown(x, y) != background;
      runs += lit && !in;
      in = lit;
    }
    return runs;
  }
};

class SaveTest : public ::testing::Test, public SaveGame {};

}  // namespace saves_test
