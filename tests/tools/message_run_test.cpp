// A headless run through the three window styles with a click every 300 ms:
// the trace of rows, read marks and modes, and snapshots of what was typed
// (the bottom window's composite, the page on layer 0, the letterbox on the
// screen) compared with stored crops.
//
// The stored crops (data/message_run/*.txt) were made once by this test with
// VELMORA_UPDATE_PICTURES=1 and checked by eye, as text and as pictures
// drawn from them: each is a legend of exact RGBA colours, one symbol each,
// then the crop's rows, so it reads as a picture in any text viewer (block
// glyphs: a frame per character, the reading's small blocks over its base,
// the special cell's solid colour). A mismatch writes the crop it got beside
// the test binary.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/harness/util/temp_dir.h"
#include "tests/script/message_fixture.h"
#include "tests/tools/pam_crops.h"
#include "tools/run/run_session.h"

using namespace testing_support;

namespace {

std::string Stored(const std::string& name) {
  return (std::filesystem::path(__FILE__).parent_path() / "data" / "message_run" / (name + ".txt")).string();
}

// The script: scene 1; a speaker and a line with a ruby, a special cell and
// a line break in the bottom window; the page style with a page-end mark and
// a second text; the letterbox; the end.
Bytes ThreeStyles() {
  const std::string ruby = "<\x8A\xBF\x8E\x9A<\x82\xA9\x82\xF1\x82\xB6>";  // 漢字 read かんじ
  return Join({
      SceneCmd(1),
      MessageCmd(kSpeakerMark + "\x96\xBC\x91\x4F"),  // ＃名前
      // あ漢字い, special cell 01, う＄え
      MessageCmd("\x82\xA0" + ruby + "\x82\xA2" + kCell + "01\x82\xA4" + kBreak + "\x82\xA6"),
      StyleCmd(1),
      MessageCmd("\x82\xA9\x82\xAB" + kPageEnd + "\x82\xAD\x82\xAF"),  // かき↓くけ
      MessageCmd("\x82\xB3\x82\xB5"),                                  // さし
      StyleCmd(2),
      MessageCmd("\x82\xBD\x82\xBF\x82\xC2"),  // たちつ
      EndCmd(),
  });
}

struct Shot {
  long frame;
  std::string image;  // as the runner names it
  std::string name;
  int x, y, w, h;  // the crop
};

TEST(MessageRun, ThreeStylesTypeWhatTheStoredCropsShow) {
  TempDir dir;
  WriteMessagePictures(dir);
  std::string stored;
  for (std::uint8_t b : ThreeStyles()) stored.push_back(static_cast<char>(~b));
  dir.Write("script/m.s", stored);

  // Frames chosen from the run's trace: each line waits for its click there.
  const Shot shots[] = {
      {77, "composite", "window", 80, 12, 164, 64},  // speaker, reading, special cell
      {153, "layer0", "page_end", 700, 26, 32, 74},  // the page stopped at its mark
      {230, "layer0", "page", 658, 26, 74, 100},     // both texts, the second one column on
      {268, "", "letterbox", 362, 526, 78, 30},      // the letterbox on the screen
  };
  headless::RunOptions o;
  o.gameDir = dir.str();
  o.script = "m.s";
  o.clickEvery = 300;
  o.frames = 2000;
  for (const Shot& s : shots) o.snapshots.push_back({s.frame, (dir.path() / (s.name + ".pam")).string(), s.image});
  std::ostringstream trace;
  std::string error;
  ASSERT_EQ(headless::RunGame(o, trace, &error), 0) << error;
  if (std::getenv("VELMORA_PRINT_TRACE")) std::cout << trace.str();

  const std::string t = trace.str();
  EXPECT_NE(t.find("\tbacklog\t0\t\t"), std::string::npos);  // the speaker line's row
  EXPECT_NE(t.find("\tbacklog\t0\t" + trace::Text("\x96\xBC\x91\x4F")), std::string::npos);
  EXPECT_NE(t.find("\tbacklog\t2\t\t" + trace::Text("\x82\xB3\x82\xB5") + "\t\n"), std::string::npos);
  EXPECT_NE(t.find("\tread\t1\n"), std::string::npos);
  EXPECT_NE(t.find("\tmode\t55\n"), std::string::npos);
  EXPECT_NE(t.find("\tmode\t1\n"), std::string::npos);  // the run reached its end

  for (const Shot& s : shots) {
    SCOPED_TRACE(s.name);
    const Pam pam = ReadPam((dir.path() / (s.name + ".pam")).string());
    ASSERT_GT(pam.width, 0);
    EXPECT_TRUE(
        SameAsStored(CropText(pam, s.name, s.x, s.y, s.w, s.h), Stored(s.name), "message_run_" + s.name + ".txt"));
  }
}

}  // namespace
