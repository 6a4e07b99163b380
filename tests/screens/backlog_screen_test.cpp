// The backlog screen: where it opens and how far each input scrolls for every
// count of rows (none, one, a few, a full table, counts a save may hold out of
// range), rows that never end or end in a lead byte, speakers, rubies and the
// notice line on the page, the voice replay with its volumes, and leaving
// back to play with the play screen and font as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "data/config_data.h"
#include "frame/input_state.h"
#include "graphics/font_renderer.h"
#include "platform/window.h"
#include "screens/backlog_screen.h"
#include "sound/sound_channel.h"
#include "tests/screens/backlog_fixture.h"
#include "tools/lib/script_listing.h"

using namespace backlog_test;

namespace {

enum class Input { kWheelToward, kWheelAway, kOlder, kNewer, kPageOlder, kPageNewer, kKeyUp, kKeyDown };

struct InputCase {
  const char* name;
  Input input;
  int delta;  // the rows it moves when the page can scroll
};
const InputCase kInputs[] = {
    {"wheel toward the user", Input::kWheelToward, 1},
    {"wheel away", Input::kWheelAway, -1},
    {"item 5", Input::kOlder, -1},
    {"item 6", Input::kNewer, 1},
    {"item 7", Input::kPageOlder, -4},
    {"item 8", Input::kPageNewer, 4},
    {"Up on the first voice button", Input::kKeyUp, -1},
    {"Down on the last voice button", Input::kKeyDown, 1},
};

void Apply(BacklogGame& g, Input input) {
  switch (input) {
    case Input::kWheelToward:
    case Input::kWheelAway:
      g.game().Wheel(input == Input::kWheelToward ? -120 : 120);
      g.game().RunFrame();
      break;
    case Input::kOlder: g.ClickOn(5); break;
    case Input::kNewer: g.ClickOn(6); break;
    case Input::kPageOlder: g.ClickOn(7); break;
    case Input::kPageNewer: g.ClickOn(8); break;
    case Input::kKeyUp:
    case Input::kKeyDown:
      g.MoveTo(input == Input::kKeyUp ? 1 : 4);
      g.KeyFrame(input == Input::kKeyUp ? plat::VK_UP : plat::VK_DOWN);
      break;
  }
}

TEST(Backlog, EveryInputScrollsWithinTheRowsKept) {
  // Counts from a save may lie outside 0..250; the screen works from the
  // count taken within it.
  const int counts[] = {0, 1, 4, 5, 6, 250, 256, 300, -7};
  for (int count : counts) {
    const int kept = std::clamp(count, 0, kBacklogCapacity);
    const int newest = std::max(kept - 5, 0);
    BacklogGame g;
    for (const InputCase& c : kInputs) {
      SCOPED_TRACE(testing::Message() << "count " << count << ", " << c.name);
      g.Open(count);
      EXPECT_EQ(g.screen().firstEntry, newest) << "opens at the newest page";
      // Older moves start at the newest page, newer ones at the oldest.
      const int start = c.delta < 0 ? newest : 0;
      g.screen().firstEntry = start;
      StopSeSlot(0);
      Apply(g, c.input);
      const int want = kept >= 6 ? std::clamp(start + c.delta, 0, newest) : start;
      EXPECT_EQ(g.screen().firstEntry, want);
      const bool item = c.input >= Input::kOlder && c.input <= Input::kPageNewer;
      if (item) {
        EXPECT_EQ(SeSlots[0] != nullptr, want != start) << "the click sounds only when the page moves";
      }
      g.Leave();
    }
  }
}

TEST_F(BacklogTest, ThePageFollowsTheScroll) {
  SetRow(245, kA);
  Open(250);
  EXPECT_TRUE(Inked(74, 42)) << "row 245 at the top";
  EXPECT_FALSE(Inked(74, 42 + 150));
  ClickOn(5);
  EXPECT_FALSE(Inked(74, 42));
  EXPECT_TRUE(Inked(74, 42 + 150));
  game().Wheel(-120);
  game().RunFrame();
  EXPECT_TRUE(Inked(74, 42));
}

TEST_F(BacklogTest, AHeldUpScrollsARowAFrameAndKeysElsewhereMoveTheCursor) {
  Open(250);
  MoveTo(1);
  game().KeyDown(plat::VK_UP);
  game().RunFrames(3);
  game().KeyUp(plat::VK_UP);
  EXPECT_EQ(screen().firstEntry, 242);
  // From no button Up goes to the last one, Down from there one further down
  // is the scroll; the cursor goes to each button's centre.
  game().Move(400, 300);
  game().RunFrame();
  KeyFrame(plat::VK_UP);
  game().RunFrame();
  EXPECT_EQ(gMouse->x, 146);
  EXPECT_EQ(gMouse->y, 23 + 450);
  EXPECT_EQ(screen().hoverItem, 4) << "the next hover starts where the key put the cursor";
  KeyFrame(plat::VK_DOWN);
  EXPECT_EQ(screen().firstEntry, 243);
}

TEST_F(BacklogTest, RowsOutsideTheTablesAreNeverRead) {
  // Row 256 would be the first speaker: what lies behind the text table.
  SetRow(0, "", kA + kA);
  SetRow(255, kA);
  Open(3);
  Image* page = ImageTable[11];
  screen().DrawPage(page, 254);
  auto inked = [&](int place) { return Near(ImagePixel(page, 74 - 7, 43 + 150 * place), kBlack, 8); };
  EXPECT_TRUE(inked(1)) << "row 255";
  EXPECT_FALSE(inked(2));
  EXPECT_FALSE(inked(3));
  screen().DrawPage(page, -2);  // rows -2 and -1 draw nothing, row 0 has no text
  EXPECT_FALSE(inked(2));
}

TEST_F(BacklogTest, RowsThatNeverEndOrEndBadlyAreDrawnAndLeft) {
  // A full table as a save may hold it: every row 256 bytes without a NUL.
  const std::string noNul(256, 'a');
  const std::string leadLast = std::string(254, 'a') + "\x82";
  for (int row = 0; row < 256; ++row) SetRow(row, noNul, noNul, noNul);
  const std::string rows[] = {
      leadLast,                               // 255 bytes ending in a lead byte
      std::string(255, '\x82'),               // the same, all lead bytes
      "#b(" + std::string(250, 'x'),          // a command never closed
      "#s99999#" + kA + "<" + kA + "<" + kI,  // a huge height, a reading never closed
  };
  for (int i = 0; i < 4; ++i) SetRow(245 + i, rows[i], noNul, "");
  Open(256);
  EXPECT_EQ(screen().firstEntry, 245);
  ClickOn(7);
  EXPECT_EQ(screen().firstEntry, 241);
  game().RunFrames(2);
  EXPECT_EQ(screen().backlogState, 2);
}

TEST_F(BacklogTest, SpeakersRubiesNoticesAndWrappedLines) {
  SetRow(0, "<" + kA + "<" + kI + kI + ">" + kI, kMay);
  SetRow(1, kNote + kA);
  std::string long23;
  for (int i = 0; i < 23; ++i) long23 += kA;
  SetRow(2, long23 + kComma + kI);
  SetRow(3, "ab\x81\xAB\x81\x90" + kA);  // the click-wait and line-break marks leave no gap
  Open(4);
  EXPECT_EQ(screen().firstEntry, 0) << "four rows: the page includes the line on screen";
  // メイ, 4 bytes: the pen starts at 68 - 10 = 58.
  EXPECT_TRUE(Inked(58, 10));
  EXPECT_TRUE(Inked(58 + 24, 10));
  EXPECT_TRUE(Inked(74, 42));
  EXPECT_TRUE(Inked(74 + 24, 42)) << "the base is drawn, the reading is not text";
  // The reading, at height 12, centred over the base 74..98.
  EXPECT_TRUE(Near(Shown(74 + 12 - 12 - 6 + 1, 42 - 12 + 2 + 1), kBlack, 40));
  // ※ lines: one line centred at 378 - 13 in the notice colour.
  EXPECT_TRUE(Near(Shown(365 - 8 + 1, 66 + 150 + 1), 0xF000FF, 8));
  // 23 full-width characters fill the line; the comma hangs at its end.
  EXPECT_TRUE(Inked(74 + 22 * 24, 42 + 300));
  EXPECT_TRUE(Inked(74 + 23 * 24, 42 + 300));
  EXPECT_TRUE(Inked(74, 42 + 300 + 34));
  EXPECT_FALSE(Inked(74 + 24, 42 + 300 + 34));
  EXPECT_TRUE(Inked(74 + 24, 42 + 450)) << "あ right after ab";
  EXPECT_FALSE(Inked(74, 42 + 450 + 34));
}

// A one-byte character after a skipped mark is one byte: the letter after
// it is drawn too (English text often follows a line-break mark).
TEST_F(BacklogTest, ALetterAfterAMarkTakesOneByte) {
  SetRow(0, kA + "\x81\x90" + "ab");
  SetRow(1, kA + "\x81\xAB" + "ab");
  Open(2);
  for (int y : {42, 42 + 150}) {
    EXPECT_TRUE(Inked(74 + 24, y)) << y;
    EXPECT_TRUE(Inked(74 + 24 + 12, y)) << y << ": the b after the a";
    EXPECT_FALSE(Inked(74 + 24 + 24, y)) << y;
  }
}

struct VoiceCase {
  const char* voice;
  std::uint8_t voiceOff;
  int volume;  // -1: nothing plays
};

TEST(Backlog, VoiceButtonsReplayTheRowsVoiceAtItsSpeakersVolume) {
  const VoiceCase cases[] = {
      {"MAY0001.ogg", 0, 11}, {"say0001.ogg", 0, 22}, {"abc0001.ogg", 0, 33}, {"may0001.ogg", 1, -1}, {"", 0, -1},
  };
  for (const VoiceCase& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.voice << "\" off " << int(c.voiceOff));
    BacklogGame g;
    gConfig.voiceVolume[0] = 11;
    gConfig.voiceVolume[1] = 22;
    gConfig.voiceVolume[14] = 33;
    gConfig.voiceOff = c.voiceOff;
    SetRow(1, kA, kMay, c.voice);
    g.Open(3);
    const bool voiced = c.voice[0] != '\0';
    EXPECT_EQ(Near(g.Shown(140, 20 + 150), kIcon), voiced) << "the icon marks a row with a voice";
    EXPECT_FALSE(Near(g.Shown(140, 20), kIcon));
    // The first frame on the button lights it; the click waits for the next.
    g.ClickOn(2);
    EXPECT_EQ(VoiceSlots[0], nullptr);
    EXPECT_EQ(Near(g.Shown(140, 20 + 150), kIconLit), voiced);
    g.ClickOn(2);
    ASSERT_EQ(VoiceSlots[0] != nullptr, c.volume >= 0);
    if (c.volume < 0) continue;
    EXPECT_EQ(VoiceChannel::CurrentVolume.load(), c.volume);
    EXPECT_FALSE(VoiceSlots[0]->IsStopped());
    EXPECT_EQ(SeSlots[0], nullptr) << "a voice button makes no click";
  }
}

TEST_F(BacklogTest, ARightClickStopsTheVoiceAndTheCloseButtonKeepsIt) {
  SetRow(0, kA, kMay, "may0001.ogg");
  Open(2);
  MoveTo(1);
  // A right click in the same frame as the voice click stops it at once.
  game().ButtonDown(plat::WM_LBUTTONDOWN, 146, 23);
  game().ButtonDown(plat::WM_RBUTTONDOWN, 146, 23);
  game().RunFrame();
  game().ButtonUp(plat::WM_LBUTTONUP, 146, 23);
  game().ButtonUp(plat::WM_RBUTTONUP, 146, 23);
  EXPECT_EQ(VoiceSlots[0], nullptr);
  EXPECT_EQ(screen().backlogState, 3);
  ASSERT_TRUE(RunUntil([] { return gScene->mode == kPlay; }, 200));
  gScene->mode = ModeBacklog;
  ASSERT_TRUE(RunUntil([] { return TheBacklogScreen && TheBacklogScreen->backlogState == 2; }, 300));
  MoveTo(1);
  ClickOn(1);
  ASSERT_NE(VoiceSlots[0], nullptr);
  MoveTo(9);
  EXPECT_TRUE(Near(Shown(769, 577), kHighlight[4]));
  ClickOn(9);
  EXPECT_NE(SeSlots[0], nullptr) << "the click sound";
  ASSERT_TRUE(RunUntil([] { return gScene->mode == kPlay; }, 200));
  EXPECT_NE(VoiceSlots[0], nullptr);
}

TEST(Backlog, LeavingShowsPlayAgainWithTheFontOfItsWindowStyle) {
  struct Case {
    std::uint8_t style;
    int height;
    bool vertical;
  };
  for (const Case& c : {Case{0, 26, false}, Case{1, 22, true}, Case{2, 22, false}}) {
    SCOPED_TRACE(int(c.style));
    BacklogGame g;
    gEngine->windowStyle = c.style;
    g.Open(10);
    EXPECT_TRUE(Near(g.Shown(400, 300), kPage));
    g.RightClick();
    // Half-way through the 500 ms fade the page and play are mixed.
    g.game().clock().Advance(250);
    g.game().RunFrame();
    EXPECT_FALSE(Near(g.Shown(400, 300), kPage));
    EXPECT_FALSE(Near(g.Shown(400, 300), kBackdrop));
    ASSERT_TRUE(g.RunUntil([] { return gScene->mode == kPlay; }, 100));
    g.game().RunFrame();
    EXPECT_EQ(TheBacklogScreen, nullptr);
    EXPECT_TRUE(Near(g.Shown(400, 300), kBackdrop));
    for (int slot = 10; slot <= 47; ++slot) EXPECT_EQ(ImageTable[slot], nullptr) << slot;
    EXPECT_EQ(TheFontRenderer->height(), c.height);
    const auto& asked = g.game().glyphs().requests();
    EXPECT_TRUE(std::any_of(asked.begin(), asked.end(), [&](const plat::FontRequest& r) {
      return r.height == c.height && r.vertical == c.vertical;
    }));
  }
}

TEST_F(BacklogTest, CtrlCutsTheFadeInShort) {
  gScene->backlogCount = 2;
  ImageTable[0]->FillRect(0, 0, 800, 600, 0xFF000000u | kLayer);
  gScene->previousMode = kPlay;
  gScene->mode = ModeBacklog;
  game().RunFrame();
  game().KeyDown(plat::VK_CONTROL);
  game().RunFrame();
  game().KeyUp(plat::VK_CONTROL);
  EXPECT_EQ(screen().backlogState, 2);
  EXPECT_TRUE(Near(Shown(400, 300), kPage));
}

// Play, the wheel, the backlog and back: the line waits on as before.
TEST_F(BacklogTest, FromAWaitingLineAndBackToItAsItWas) {
  const tool::AssembledScript script = tool::AssembleScript("msg \"あ\"\nmsg \"い\"\nmsg \"う\"\nend\n");
  ASSERT_TRUE(script.ok) << script.error;
  dir().Write("script/t.s", AsString(script.bytes));
  gConfig.textSpeed = 100;
  gEngine->LoadScript("t.s");
  gScene->mode = ModeScript;
  auto waitingOn = [](int line) {
    return [line] { return gScene->mode == ModeMessage && gEngine->subState == 3 && gScene->backlogCount == line; };
  };
  ASSERT_TRUE(RunUntil(waitingOn(1), 400));
  ClickFrame(400, 300);
  const auto waiting = waitingOn(2);
  ASSERT_TRUE(RunUntil(waiting, 400));
  game().RunFrames(5);
  std::vector<std::uint32_t> before;
  for (int y = 5; y < 600; y += 37)
    for (int x = 5; x < 800; x += 41) before.push_back(Shown(x, y));
  game().Wheel(120);
  game().RunFrame();
  ASSERT_TRUE(RunUntil([] { return TheBacklogScreen && TheBacklogScreen->backlogState == 2; }, 300));
  EXPECT_EQ(screen().firstEntry, 0);
  EXPECT_TRUE(Inked(74, 42)) << "the first line";
  EXPECT_TRUE(Inked(74, 42 + 150)) << "the line on screen";
  RightClick();
  ASSERT_TRUE(RunUntil([] { return gScene->mode == ModeMessage; }, 200));
  game().RunFrames(5);
  std::vector<std::uint32_t> after;
  for (int y = 5; y < 600; y += 37)
    for (int x = 5; x < 800; x += 41) after.push_back(Shown(x, y));
  EXPECT_EQ(after, before);
  EXPECT_TRUE(waiting());
  ClickFrame(400, 300);
  EXPECT_TRUE(RunUntil([] { return gScene->backlogCount == 3; }, 100)) << "the click goes on to the next line";
}

}  // namespace
