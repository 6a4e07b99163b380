// The headless runner: its input file, its trace lines, the time rule and
// where input lands, and how a run ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frame/input_state.h"
#include "frame/mode_table.h"
#include "frame/play_trace.h"
#include "platform/clock.h"
#include "screens/save_files.h"
#include "tests/harness/util/temp_dir.h"
#include "tools/lib/movie_writer.h"
#include "tools/lib/ogg_writer.h"
#include "tools/run/run_session.h"

using headless::InputEvent;
using testing_support::TempDir;

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Complemented, as scripts are stored.
void StoreScript(const TempDir& dir, const std::string& name, const std::vector<std::uint8_t>& plain) {
  std::string stored;
  for (std::uint8_t b : plain) stored.push_back(static_cast<char>(~b));
  dir.Write("script/" + name, stored);
}

std::string RunTrace(const headless::RunOptions& o) {
  std::ostringstream out;
  std::string error;
  EXPECT_EQ(headless::RunGame(o, out, &error), 0) << error;
  return out.str();
}

TEST(RunInput, ReadsEveryKindAndRefusesTheRest) {
  std::vector<InputEvent> events;
  std::string error;
  ASSERT_TRUE(
      headless::ParseInput("# comment\n\n1 click\n2 click 10 20\n3 right\n4 key F12\n5 key KP0\n"
                           "6 ctrl down\n7 ctrl up\n8 move 5 6\n9 wheel up\n10 wheel down\n",
                           &events, &error))
      << error;
  ASSERT_EQ(events.size(), 10u);
  EXPECT_FALSE(events[0].hasPoint);
  EXPECT_TRUE(events[1].hasPoint);
  EXPECT_EQ(events[1].y, 20);
  EXPECT_EQ(events[3].vk, 0x7B);
  EXPECT_EQ(events[4].vk, 0x60);
  EXPECT_TRUE(events[5].down);
  EXPECT_FALSE(events[6].down);
  EXPECT_EQ(events[7].kind, InputEvent::kMove);
  EXPECT_FALSE(events[8].down);
  for (const char* bad : {"x click", "0 click", "1 click 5", "1 key Enter", "1 ctrl", "1 wheel left", "1 jump",
                          "1 click 1 2 3", "1 move 4"}) {
    events.clear();
    EXPECT_FALSE(headless::ParseInput(std::string("1 click\n") + bad + "\n", &events, &error)) << bad;
    EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << error;
  }
}

TEST(RunTrace, TextsAreUtf8WithEscapes) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"abc", "abc"},
      {"a\tb\nc\\d", "a\\tb\\nc\\\\d"},
      {"\x82\xA0", "\xE3\x81\x82"},    // あ
      {"\xB1", "\xEF\xBD\xB1"},        // half-width ｱ
      {"\x81\x94x", "\xEF\xBC\x83x"},  // ＃
      {"\x82", "\\x82"},               // a lead byte at the end
      {"\x80\xFD\x01", "\\x80\\xFD\\x01"},
      {"\x82\x20", "\\x82 "},  // a lead byte without its trail
  };
  for (const auto& c : cases) EXPECT_EQ(trace::Text(c.in), c.out) << c.in;
}

class RunGameTest : public ::testing::Test {
 protected:
  headless::RunOptions Options() {
    headless::RunOptions o;
    o.gameDir = dir.str();
    return o;
  }
  TempDir dir;
};

TEST_F(RunGameTest, AScriptRunsToTheTitleWithItsEvents) {
  // message "あ\t" then an undefined command after it (never reached), end.
  std::vector<std::uint8_t> s{4, 8, 3, 0, 7, 0, 0, 0, 0, 4, 0, 3, 0x82, 0xA0, '\t', 1, 4, 0, 0};
  StoreScript(dir, "start.s", s);
  auto o = Options();
  EXPECT_EQ(o.frames, 100000);
  o.script = "start.s";
  o.frames = 50;
  auto lines = Lines(RunTrace(o));
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[0], "0\tscript\tstart.s");
  EXPECT_EQ(lines[1], "2\tmessage\t\xE3\x81\x82\\t");
  EXPECT_EQ(lines[2], "2\tbacklog\t0\t\t\xE3\x81\x82\\t\t");
  EXPECT_EQ(lines[3], "2\tmode\t3");
  // The message waits for a click that never comes; the frames run out.
  EXPECT_EQ(lines[lines.size() - 2], "50\tend");
  EXPECT_EQ(lines.back().rfind("50\tvars\t0\t0\t0\t7\t0", 0), 0u) << lines.back();
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "save" / "Config.dat"));
}

TEST_F(RunGameTest, AFaultShowsItsBoxThenHalts) {
  StoreScript(dir, "f.s", {31, 4, 0, 0});
  auto o = Options();
  o.script = "f.s";
  o.frames = 3;
  auto lines = Lines(RunTrace(o));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[1], "1\tbox\tErorr\tNot Found ScrNo\\n[      31][00000000]");
  EXPECT_EQ(lines[2], "1\tfault\t31\t0");
  EXPECT_EQ(lines[3], "3\tend");
}

TEST_F(RunGameTest, AChoiceShowsItsOptionsAndAClickPicksOne) {
  // 0 begin; 4 option "A" -> 35, 13 option "B" -> 47; 22 run choice 3;
  // 26 (unused); 35 vars[0] := 1, end; 47 vars[0] := 2, end.
  std::vector<std::uint8_t> s{28, 4,   0,  0, 29, 8, 1, 0, 35, 0, 0, 0, 'A', 29, 8, 1, 0, 47, 0, 0,
                              0,  'B', 27, 4, 3,  0, 1, 4, 0,  0, 0, 0, 0,   0,  0, 4, 8, 0,  0, 1,
                              0,  0,   0,  1, 4,  0, 0, 4, 8,  0, 0, 2, 0,   0,  0, 1, 4, 0,  0};
  StoreScript(dir, "c.s", s);
  auto o = Options();
  o.script = "c.s";
  o.frames = 40;
  std::string error;
  // The second panel of two lies at 250..318.
  ASSERT_TRUE(headless::ParseInput("10 click 400 284\n", &o.input, &error));
  auto lines = Lines(RunTrace(o));
  std::vector<std::string> events;
  for (const std::string& line : lines)
    if (line.find("\tchoice") != std::string::npos || line.find("\tpick") != std::string::npos) events.push_back(line);
  EXPECT_EQ(events, (std::vector<std::string>{"5\tchoice\tA\tB", "11\tpick\t1"}));
  EXPECT_EQ(lines.back().rfind("14\tvars\t2\t", 0), 0u) << lines.back();
}

TEST_F(RunGameTest, TheRunEndsWithTheTitle) {
  StoreScript(dir, "e.s", {1, 4, 0, 0});
  auto o = Options();
  o.script = "e.s";
  auto lines = Lines(RunTrace(o));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], "1\tmode\t1");
  EXPECT_EQ(lines[2], "1\tend");
}

// What the frames see: the time at each frame, the buttons held and the
// pointer, recorded from the intro mode's place.
struct Seen {
  std::uint32_t time;
  int left, right, ctrl, x, y;
};
std::vector<Seen>* gSeen = nullptr;

TEST_F(RunGameTest, InputLandsOnItsFrameAndTimeFollowsTheSleeps) {
  std::vector<Seen> seen;
  gSeen = &seen;
  ModeHandler record;
  record.engine = [](ScriptEngine&) {
    gSeen->push_back({plat::timeGetTime(), gMouse->left, gMouse->right, gMouse->ctrl, gMouse->x, gMouse->y});
    gMouse->left = gMouse->right = 0;  // consumed, as a screen does
  };
  ScopedModeHandler scoped(ModeIntro, record);
  auto o = Options();
  o.frames = 6;
  std::string error;
  ASSERT_TRUE(headless::ParseInput("2 click 30 40\n3 right\n4 ctrl down\n6 ctrl up\n", &o.input, &error));
  RunTrace(o);
  gSeen = nullptr;
  ASSERT_EQ(seen.size(), 6u);
  // Mode 0 sleeps 8 ms a frame and adds nothing more.
  for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_EQ(seen[i].time - seen[i - 1].time, 8u);
  EXPECT_EQ(seen[0].left, 0);
  EXPECT_EQ(seen[1].left, 1);
  EXPECT_EQ(seen[1].x, 30);
  EXPECT_EQ(seen[1].y, 40);
  EXPECT_EQ(seen[2].left, 0);
  EXPECT_EQ(seen[2].right, 1);
  EXPECT_EQ(seen[2].x, 30);  // the pointer stays
  EXPECT_EQ(seen[3].ctrl, 1);
  EXPECT_EQ(seen[4].ctrl, 1);
  EXPECT_EQ(seen[5].ctrl, 0);
}

// The comment dialog, opened here by the intro's frame, is answered by
// --comment (typed, then OK) or cancelled without it; each shows in a line.
TEST_F(RunGameTest, DialogsAreAnsweredByTheCommentOption) {
  ModeHandler dialog;
  dialog.engine = [](ScriptEngine&) { RunCommentDialog(nullptr, nullptr); };
  ScopedModeHandler scoped(ModeIntro, dialog);
  auto o = Options();
  o.frames = 1;
  EXPECT_EQ(Lines(RunTrace(o))[0],
            "1\tdialog\t\xE3\x82\xB3\xE3\x83\xA1\xE3\x83\xB3\xE3\x83\x88\xE5\x85\xA5\xE5\x8A\x9B\tcancel\t");
  o.comment = "ab\x82\xA0";
  EXPECT_EQ(Lines(RunTrace(o))[0],
            "1\tdialog\t\xE3\x82\xB3\xE3\x83\xA1\xE3\x83\xB3\xE3\x83\x88\xE5\x85\xA5\xE5\x8A\x9B\tok\tab\xE3\x81\x82");
  EXPECT_STREQ(SaveCommentText, "ab\x82\xA0");
}

TEST_F(RunGameTest, ClickEveryClicksOnVirtualTime) {
  std::vector<Seen> seen;
  gSeen = &seen;
  ModeHandler record;
  record.engine = [](ScriptEngine&) {
    gSeen->push_back({plat::timeGetTime(), gMouse->left, 0, 0, 0, 0});
    gMouse->left = 0;
  };
  ScopedModeHandler scoped(ModeIntro, record);
  auto o = Options();
  o.frames = 10;
  o.clickEvery = 24;  // every third 8 ms frame
  RunTrace(o);
  gSeen = nullptr;
  std::string clicks;
  for (const Seen& s : seen) clicks += s.left ? 'x' : '.';
  EXPECT_EQ(clicks, "...x..x..x");
}

TEST_F(RunGameTest, SnapshotsAreWrittenAfterTheirFrame) {
  auto o = Options();
  o.frames = 2;
  o.snapshots.push_back({1, (dir.path() / "one.pam").string()});
  RunTrace(o);
  std::ifstream in(dir.path() / "one.pam", std::ios::binary);
  std::string pam((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(pam.rfind("P7\nWIDTH 800\nHEIGHT 600\n", 0), 0u);
  EXPECT_GT(pam.size(), 800u * 600u * 4u);
}

TEST_F(RunGameTest, SoundLinesFollowTheChannels) {
  // 0.2 s of voice: op 39 "v1" at the default level, op 42 waits for its
  // end and clears the slot, op 1 ends.
  std::vector<std::uint8_t> ogg = tool::EncodeOggVorbis(tool::MakeTone(8820, 2, 44100), 2, 44100);
  dir.Write("voice/v1.ogg", std::string(ogg.begin(), ogg.end()));
  StoreScript(dir, "v.s", {39, 8, 0, 0, 0, 0, 0, 2, 'v', '1', 42, 4, 0, 0, 1, 4, 0, 0});
  auto o = Options();
  o.script = "v.s";
  std::vector<std::string> sound;
  for (const std::string& line : Lines(RunTrace(o)))
    if (line.find("\tsound\t") != std::string::npos) sound.push_back(line.substr(line.find('\t') + 1));
  EXPECT_EQ(sound, (std::vector<std::string>{"sound\tvoice\t0\tlevel\t50", "sound\tvoice\t0\tplay\tv1.ogg",
                                             "sound\tvoice\t0\tstop"}));
}

// The red-then-blue movie as the opening movie: the trace tells it start and
// end, the snapshots show its pictures over the black screen.
TEST_F(RunGameTest, AMovieShowsInTheTraceAndTheSnapshots) {
  struct Case {
    const char* name;
    bool file;
    std::string input;
    std::vector<std::string> lines;  // after the script line, mode lines left out
  };
  const Case cases[] = {
      {"played out", true, "", {"2\tmovie\tkx_op.mpg", "1061\tmovie-end\tend"}},
      {"cut short", true, "400 right\n", {"2\tmovie\tkx_op.mpg", "400\tmovie-end\tskipped"}},
      {"missing", false, "", {"2\tmovie\tkx_op.mpg", "2\tbox\tError\tMOVIE", "2\tmovie-end\tfailed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir game;
    StoreScript(game, "m.s", {3, 4, 24, 0, 1, 4, 0, 0});  // the opening movie, then the end
    if (c.file) {
      ASSERT_TRUE(tool::WriteMovie((game.path() / "kx_op.mpg").string(), tool::RedThenBlue()));
    }
    headless::RunOptions o;
    o.gameDir = game.str();
    o.script = "m.s";
    std::string error;
    ASSERT_TRUE(headless::ParseInput(c.input, &o.input, &error)) << error;
    o.snapshots.push_back({300, (game.path() / "red.pam").string()});
    o.snapshots.push_back({900, (game.path() / "blue.pam").string()});
    std::vector<std::string> got;
    for (const std::string& line : Lines(RunTrace(o)))
      if (line.find("\tmovie") != std::string::npos || line.find("\tbox") != std::string::npos) got.push_back(line);
    EXPECT_EQ(got, c.lines);
    if (c.input.empty() && c.file) {
      // Frame 300 is 398 ms into the movie, frame 900 998 ms (1 ms a frame, 100
      // after PLAYFROM); it ends on frame 1061, at 1175 - 16.
      for (const auto& [file, colour] : {std::pair{"red.pam", tool::kMovieRed}, {"blue.pam", tool::kMovieBlue}}) {
        std::ifstream in(game.path() / file, std::ios::binary);
        std::string pam((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::size_t at = pam.find("ENDHDR\n") + 7 + (10 * 800 + 10) * 4;
        ASSERT_LT(at + 2, pam.size());
        std::uint32_t rgb = static_cast<std::uint8_t>(pam[at]) << 16 | static_cast<std::uint8_t>(pam[at + 1]) << 8 |
                            static_cast<std::uint8_t>(pam[at + 2]);
        EXPECT_EQ(tool::FrameOfColour(rgb), tool::FrameOfColour(colour)) << file << std::hex << " " << rgb;
      }
    }
  }
}

}  // namespace
