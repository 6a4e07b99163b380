// The settings screen: each kind of control (slider ends and clicks beside
// the track, radio pairs, the voice tests), the live volumes, the display
// switch, Cancel and the right click putting back what was found, Defaults,
// OK keeping the edits into Config.dat, the ways out to the title and to
// play with its window rebuilt, and values from a damaged Config.dat.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/config_data.h"
#include "frame/display.h"
#include "frame/input_state.h"
#include "graphics/image.h"
#include "screens/config_screen.h"
#include "script/script_engine.h"
#include "sound/sound_channel.h"
#include "tests/screens/config_fixture.h"

using namespace screens_test;

namespace {

// Views the live settings block as raw bytes, so a test can sweep offsets without naming fields.
// The result is a reference into gConfig: writing through it changes the setting at once, past the
// screen's own click handling. The offset isn't checked.
std::uint8_t& Byte(std::size_t offset) { return reinterpret_cast<std::uint8_t*>(&gConfig)[offset]; }

// Corners of the sliders' tracks and of the radio boxes.
struct Corner {
  int x, y;
};
// Left and top corners of the seven tracks. A probe 2 px right and 6 px down lands on the bar at
// any value, since even a slider at 0 shows 8 px of it.
constexpr Corner kSlider[] = {{155, 126}, {155, 169}, {155, 266}, {155, 308}, {523, 126}, {523, 169}, {474, 425}};

// The game is built with the fixture and the screen opened from the title in SetUp. Tests that
// must prepare settings or files before the screen opens, or that need several games, use plain
// TEST with their own ConfigGame.
class ConfigTest : public ::testing::Test, public ConfigGame {
 protected:
  // Open waits with an ASSERT, so if the screen never reaches its main step, gtest records a fatal
  // failure here and skips the test body.
  void SetUp() override { Open(); }
  // The colour inside the mark area of the box at (x, y), outside the box.
  std::uint32_t MarkArea(int x, int y) { return Shown(x - 4, y - 4); }
  // Width in pixels of the bar on slider `item` (counted from 1), found by walking right along the
  // row 6 px below the track's top until the clean page shows. The walk stops at the track's right
  // edge, so a full bar gives the track's own width.
  int BarEnd(int item) {
    const RECT r = screen().itemRects[item - 1];
    int end = r.left;
    // Lit or not, the bar is whatever is not the clean page.
    while (end < r.right && !Near(Shown(end, r.top + 6), kConfigBase)) ++end;
    return end - r.left;
  }
};

TEST_F(ConfigTest, EntersWithTheTitleAndTheValuesAndHoldsSlotThree) {
  EXPECT_TRUE(Near(Shown(10, 10), kConfigTitle));
  EXPECT_TRUE(Near(Shown(400, 54), kConfigLine));  // the title covers its left part
  EXPECT_TRUE(Near(Shown(350, 40), kConfigSubtitle));
  EXPECT_TRUE(Near(Shown(400, 300), kConfigBase));
  for (const Corner& c : kSlider) EXPECT_TRUE(Near(Shown(c.x + 2, c.y + 6), kConfigBar)) << c.x << "," << c.y;
  EXPECT_NE(SeSlots[3], nullptr) << "script channel 2 replaced by the screen's unstarted sound";
}

struct SliderCase {
  int dx;  // from the track's left edge
  int value;
};

// The bar is drawn in steps of 8 px, one for each 5 of value, with one step already shown at 0.
TEST_F(ConfigTest, SliderValuesInStepsOfFiveBetweenTheEnds) {
  // The cases fit dx / 8 * 5 in whole numbers: 7 gives 0, 8 gives 5, 85 gives 10 * 5 = 50, and 160
  // to 167 all give 20 * 5 = 100. They sit on both sides of the step edges, where a rounding
  // change would show.
  const SliderCase cases[] = {{0, 0}, {7, 0}, {8, 5}, {85, 50}, {160, 100}, {167, 100}};
  for (const SliderCase& c : cases) {
    SCOPED_TRACE(c.dx);
    ClickItem(1, c.dx);
    EXPECT_EQ(gConfig.seVolume, c.value);
    EXPECT_EQ(BarEnd(1), c.value / 5 * 8 + 8) << "8 px at 0, 168 at 100";
  }
  // Beside the track nothing changes.
  for (int dx : {-1, 168}) {
    // These are the first columns outside the track on each side. The expected 100 is left over
    // from the last case above, so that case has to stay last.
    ClickItem(1, dx);
    EXPECT_EQ(gConfig.seVolume, 100) << dx;
  }
}

// Drives the button by hand because ClickItem's click wouldn't hold it down between frames. 20 px
// gives step 2, value 10; 100 px gives step 12, value 60.
TEST_F(ConfigTest, HeldButtonDragsTheSliderUntilItLeavesTheTrack) {
  const RECT r = screen().itemRects[2];  // the text speed
  game().Move(r.left + 20, r.top + 3);
  game().ButtonDown(plat::WM_LBUTTONDOWN, r.left + 20, r.top + 3);
  game().RunFrame();
  EXPECT_EQ(gConfig.textSpeed, 10);
  game().Move(r.left + 100, r.top + 3);
  game().RunFrame();
  EXPECT_EQ(gConfig.textSpeed, 60);
  // At 140 px the value would be 85 if only x counted. The pointer is below the track, so the 60
  // has to stay.
  game().Move(r.left + 140, r.bottom + 5);
  game().RunFrame();
  EXPECT_EQ(gConfig.textSpeed, 60);
  game().ButtonUp(plat::WM_LBUTTONUP, r.left + 140, r.bottom + 5);
  game().RunFrame();
  EXPECT_EQ(BarEnd(3), 60 / 5 * 8 + 8);
}

struct PairCase {
  int firstItem;
  std::size_t offset;
};

// In each pair the first box stores 0 and the second 1. The display pair, items 12 and 13, is left
// out because it also switches the display and has its own test.
TEST_F(ConfigTest, RadioPairsSetTheirByteAndMoveTheMark) {
  const PairCase cases[] = {{4, 0x25}, {6, 0x02}, {8, 0x21}, {10, 0x24}, {14, 0x1b}};
  for (const PairCase& c : cases) {
    SCOPED_TRACE(c.firstItem);
    const RECT first = screen().itemRects[c.firstItem - 1], second = screen().itemRects[c.firstItem];
    // Going 1, 0, 1 checks the mark moving both ways whatever the byte held at first. It also ends
    // on 1, which the check of the engine's copy after the loop relies on: the last pair is the
    // effects-off one.
    for (int pick : {1, 0, 1}) {
      ClickItem(c.firstItem + pick);
      EXPECT_EQ(Byte(c.offset), pick);
      const RECT& on = pick ? second : first;
      const RECT& off = pick ? first : second;
      EXPECT_TRUE(Near(MarkArea(on.left, on.top), kConfigMark));
      EXPECT_TRUE(Near(MarkArea(off.left, off.top), kConfigBase));
    }
  }
  EXPECT_EQ(gEngine->effectsOff, 1) << "the effects-off pair sets the engine's copy";
  ASSERT_NE(SeSlots[0], nullptr) << "the click sound";
}

// Each move checks two things: that the new control lights, and that the one just left is back to
// how it was. The order of the moves therefore matters, as each step looks at the control lit by
// the step before.
TEST_F(ConfigTest, HoverLightsEachKindOfControlAndLeavingRestoresIt) {
  auto move = [&](int x, int y) {
    game().Move(x, y);
    game().RunFrame();
  };
  const RECT defaults = screen().buttonRects[0];
  move(defaults.left + 5, defaults.top + 5);
  EXPECT_TRUE(Near(Shown(defaults.left + 5, defaults.top + 5), kConfigButton[0]));
  // The hover picture reaches outside the box, so a probe 1 px up and left of the corner sees it
  // without touching the box itself.
  const RECT box = screen().itemRects[6];  // the second box of a pair whose byte is 0
  move(box.left + 3, box.top + 3);
  EXPECT_TRUE(Near(Shown(defaults.left + 5, defaults.top + 5), kConfigBase));
  EXPECT_TRUE(Near(Shown(box.left - 1, box.top - 1), kConfigHover));
  const RECT test = screen().itemRects[19];
  move(test.left + 3, test.top + 3);
  EXPECT_TRUE(Near(Shown(box.left - 1, box.top - 1), kConfigBase));
  EXPECT_TRUE(Near(Shown(test.left + 40, test.top + 10), kConfigTest));
  const RECT track = screen().itemRects[0];
  move(track.left + 170, track.top + 3);  // just past the bar's end at 50
  EXPECT_TRUE(Near(Shown(test.left + 40, test.top + 10), kConfigBase));
  move(track.left + 3, track.top + 3);
  const std::uint32_t lit = Shown(track.left + 3, track.top + 6);
  EXPECT_FALSE(Near(lit, kConfigBar)) << "lit at level 98";
  move(400, 590);
  EXPECT_TRUE(Near(Shown(track.left + 3, track.top + 6), kConfigBar));
}

TEST(ConfigVoice, TestsPlayEachVoiceAtItsVolumeWithOrWithoutAVoiceBefore) {
  for (bool voices : {true, false}) {
    SCOPED_TRACE(voices ? "voices" : "no voice files");
    ConfigGame g({voices});
    g.Open();
    gConfig.voiceVolume[0] = 30;
    gConfig.voiceVolume[1] = 70;
    // An empty slot makes the first click the case with no voice before it; the click on item 20
    // then meets the channel that this one left.
    ASSERT_EQ(VoiceSlots[0], nullptr);
    g.ClickItem(21);
    ASSERT_NE(VoiceSlots[0], nullptr);
    EXPECT_EQ(g.screen().testVoiceIndex, 1);
    EXPECT_EQ(VoiceChannel::CurrentVolume, 70);
    // A missing voice file still leaves a channel in the slot, but a stopped one. With the files
    // present, the one-second tone is still playing at this point.
    EXPECT_EQ(VoiceSlots[0]->IsStopped(), !voices);
    g.ClickItem(20);
    EXPECT_EQ(g.screen().testVoiceIndex, 0);
    EXPECT_EQ(VoiceChannel::CurrentVolume, 30);
    // OK stops the test voice.
    g.PressButton(2);
    EXPECT_EQ(VoiceSlots[0], nullptr);
  }
}

TEST_F(ConfigTest, FullScreenSwitchesOnlyOnTheOtherBoxAndCancelKeepsIt) {
  Display& display = *gDisplay;
  ASSERT_EQ(display.fullScreen, 0);
  ClickItem(12);  // the window box, already chosen
  EXPECT_EQ(display.fullScreen, 0);
  ClickItem(13);
  EXPECT_EQ(display.fullScreen, 1);
  EXPECT_EQ(gConfig.fullScreen, 1);
  ClickItem(13);
  EXPECT_EQ(display.fullScreen, 1) << "no second switch";
  // The switch has already taken effect, so leaving by right click must not put back the old
  // value: the setting and the real display would disagree.
  RightClick();
  EXPECT_EQ(RunToLeave(), ModeTitle);
  EXPECT_EQ(display.fullScreen, 1);
  EXPECT_EQ(gConfig.fullScreen, 1);
}

// Every settings byte the screen keeps, after each was changed.
void ChangeEverySetting() {
  // The sum wraps at 256, so 250 becomes 1. Adding 7 changes any byte value, which lets a later
  // comparison tell a restored byte from an edited one. Byte 0 is left alone.
  for (std::size_t at = 0x01; at <= 0x26; ++at) Byte(at) = static_cast<std::uint8_t>(Byte(at) + 7);
}

TEST(ConfigCancel, RightClickAndCancelPutBackWhatTheScreenFound) {
  for (bool button : {false, true}) {
    SCOPED_TRACE(button ? "Cancel" : "right click");
    ConfigGame g;
    std::uint8_t before[0x27];
    // Taken before Open, so it holds what the screen will find on entry.
    std::memcpy(before, &gConfig, sizeof before);
    g.Open();
    g.ClickItem(2, 20);
    g.ClickItem(15);  // effects off, in the engine too
    ChangeEverySetting();
    std::uint8_t edited[0x27];
    std::memcpy(edited, &gConfig, sizeof edited);
    if (button) {
      g.PressButton(3);
    } else {
      g.RightClick();
    }
    EXPECT_EQ(g.RunToLeave(), ModeTitle);
    for (std::size_t at = 0x01; at <= 0x26; ++at) {
      // Restored are 0x01 to 0x16 and 0x1b to 0x26. The four bytes 0x17 to 0x1a keep their edits
      // through Cancel, the script mark at 0x1a among them.
      const bool kept = at < 0x08 || (at >= 0x08 && at < 0x08 + 15) || at >= 0x1b;
      EXPECT_EQ(Byte(at), kept ? before[at] : edited[at]) << "byte " << at;
    }
    EXPECT_EQ(gEngine->effectsOff, gConfig.effectsOff);
    EXPECT_EQ(SeSlots[3], nullptr);
  }
}

TEST_F(ConfigTest, DefaultsResetEverySettingButTheDisplayAndTheScriptMark) {
  ChangeEverySetting();
  gConfig.fullScreen = 1;
  // Set after ChangeEverySetting, which would otherwise add 7 to it as well.
  gConfig.scriptMark = 9;
  gEngine->effectsOff = 1;
  PressButton(1);
  EXPECT_EQ(screen().configState, 3);
  for (std::size_t at = 0x01; at <= 0x26; ++at) {
    const bool fifty = at == 0x01 || at == 0x04 || at == 0x05 || (at >= 0x08 && at <= 0x19) || at == 0x22 || at == 0x26;
    // The script mark keeps its 9, the levels go to 50, byte 0x25 goes to 1 and the rest to 0.
    const int want = at == 0x1a ? 9 : fifty ? 50 : at == 0x25 ? 1 : 0;
    EXPECT_EQ(Byte(at), want) << "byte " << at;
  }
  EXPECT_EQ(gConfig.fullScreen, 1);
  EXPECT_EQ(gEngine->effectsOff, 0);
  EXPECT_EQ(BarEnd(1), 50 / 5 * 8 + 8) << "the page shows the defaults";
}

TEST_F(ConfigTest, OkKeepsTheEditsAndTheTitleStoresThemInConfigDat) {
  // 40 px is step 5, so the music volume becomes 25, stored at 0x04. Item 9 is the second box of
  // its pair and stores 1 at 0x21.
  ClickItem(2, 40);
  ClickItem(9);
  PressButton(2);
  ASSERT_EQ(RunToLeave(), ModeTitle);
  EXPECT_EQ(Shown(400, 300), kBlack);
  game().RunFrame();  // the title starts and saves the block
  std::ifstream in(dir().path() / "save" / "Config.dat", std::ios::binary);
  const std::vector<char> stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Must be fatal: the lines below index into the bytes read, which would be out of bounds if the
  // file were missing or short.
  ASSERT_EQ(stored.size(), kConfigDataSize);
  EXPECT_EQ(stored[0x04], 25);
  EXPECT_EQ(stored[0x21], 1);
  EXPECT_EQ(SeSlots[3], nullptr);
  EXPECT_NE(ImageTable[19], nullptr) << "the clean page stays";
  for (int entry = 20; entry <= 47; ++entry) EXPECT_EQ(ImageTable[entry], nullptr) << entry;
}

TEST(ConfigDamaged, OutOfRangeBytesDrawWithinTheirTracksAndBoxes) {
  ConfigGame g;
  std::vector<char> bytes(kConfigDataSize, 0);
  bytes[0x01] = static_cast<char>(200);  // text speed: -56 read signed
  bytes[0x05] = static_cast<char>(255);
  bytes[0x26] = static_cast<char>(130);
  bytes[0x02] = 7;
  g.dir().Write("save/Config.dat", std::string(bytes.begin(), bytes.end()));
  // Has to come before Open, so that the page is first drawn from the damaged values.
  LoadConfig();
  g.Open();
  auto shownBar = [&](int item, int dx) {
    const RECT r = g.screen().itemRects[item - 1];
    return Near(g.Shown(r.left + dx, r.top + 6), kConfigBar);
  };
  // 255 is drawn as 100: the bar fills columns 0 to 167 and stops there. The speed below is drawn
  // as 0, which is the shortest bar, columns 0 to 7.
  EXPECT_TRUE(shownBar(1, 167));
  EXPECT_FALSE(shownBar(1, 168)) << "never past the track";
  EXPECT_TRUE(shownBar(3, 7));
  EXPECT_FALSE(shownBar(3, 8)) << "a negative speed shows as 0";
  EXPECT_TRUE(shownBar(19, 167));
  const RECT second = g.screen().itemRects[6];
  EXPECT_TRUE(Near(g.Shown(second.left - 4, second.top - 4), kConfigMark)) << "any non-zero selects the second box";
  g.ClickItem(6);
  EXPECT_EQ(gConfig.skipUnread, 0);
  EXPECT_TRUE(Near(g.Shown(second.left - 4, second.top - 4), kConfigBase));
}

// Drawing and hovering read the stored bytes but never write them: OK and
// Cancel alike leave a damaged block byte for byte as it was found.
TEST(ConfigDamaged, HoverThenOkOrCancelLeavesEveryStoredByteAsFound) {
  for (bool ok : {true, false}) {
    SCOPED_TRACE(ok ? "OK" : "right click");
    ConfigGame g;
    const std::vector<char> bytes(kConfigDataSize, static_cast<char>(0xFF));
    g.dir().Write("save/Config.dat", std::string(bytes.begin(), bytes.end()));
    LoadConfig();
    gEngine->effectsOff = 0;  // so that Cancel visibly puts back the stored byte
    g.Open();
    // Passes the pointer over each control in turn, one frame each, so that the hover drawing of
    // all of them runs on out-of-range values.
    for (const RECT& r : g.screen().itemRects) {
      g.game().Move(r.left + 1, r.top + 1);
      g.game().RunFrame();
    }
    if (ok) {
      g.PressButton(2);
    } else {
      g.RightClick();
    }
    EXPECT_EQ(g.RunToLeave(), ModeTitle);
    for (std::size_t at = 0; at < 0x27; ++at) EXPECT_EQ(Byte(at), 0xFF) << "byte " << at;
    if (!ok) {
      EXPECT_EQ(gEngine->effectsOff, 0xFF);
    }
  }
}

// A drag changes the setting at once, but the channel follows only while the engine's flag says
// that play started the sound. The static CurrentVolume values show what the channels were last
// given.
TEST_F(ConfigTest, VolumesReachPlayingChannelsLiveOnlyForWhatPlayStarted) {
  if (!CurrentBgm) CurrentBgm = new BgmChannel();
  CurrentBgm->SetVolume(50);
  StopSeSlot(2);
  SeSlots[2] = new SeChannel();
  SeSlots[2]->SetVolume(50);
  // Music and a looping sound that play did not start wait for the leave.
  gEngine->bgmStarted = gEngine->loopSePlaying = 0;
  // Both settings become 25 here while the channels stay at 50.
  ClickItem(2, 40);
  ClickItem(1, 40);
  EXPECT_EQ(BgmChannel::CurrentVolume, 50);
  EXPECT_EQ(SeChannel::CurrentVolume, 50);
  // Those that play started follow the drag.
  gEngine->bgmStarted = gEngine->loopSePlaying = 1;
  ClickItem(2, 120);
  ClickItem(1, 160);
  EXPECT_EQ(BgmChannel::CurrentVolume, 75);
  EXPECT_EQ(SeChannel::CurrentVolume, 100);
  gEngine->bgmStarted = 0;
  ClickItem(2, 16);
  EXPECT_EQ(BgmChannel::CurrentVolume, 75);
  // Raised again only after the drag to 10, so the channel can get that value only through leaving
  // the screen.
  gEngine->bgmStarted = 1;
  PressButton(2);
  RunToLeave();
  EXPECT_EQ(BgmChannel::CurrentVolume, 10) << "applied when the screen is left";
}

// From play: the fade ends on play, the window is made again at the chosen
// opacity, and play goes on in the mode it left.
struct PlayCase {
  const char* name;
  std::uint8_t style;
  std::int32_t backlogCount;
  std::uint8_t lineCount;
  SceneMode previous;
  bool ok;
};

// The backlog and line counts include none, more than the rows and more lines than rows, so that
// rebuilding the window's text is run at its limits.
TEST(ConfigFromPlay, ReturnsToPlayWithTheWindowRebuilt) {
  const PlayCase cases[] = {
      {"style 0, OK", 0, 1, 0, ModeMessage, true},
      {"style 0, nothing in the backlog", 0, 0, 0, ModeMessage, true},
      {"style 0, a count beyond the rows", 0, 400, 0, ModeMessage, true},
      {"style 1, more lines than rows", 1, 2, 9, ModePageEnd, true},
      {"from a choice's menu", 0, 1, 0, ModeChoice, true},
      {"Cancel", 0, 1, 0, ModeMessage, false},
  };
  for (const PlayCase& c : cases) {
    SCOPED_TRACE(c.name);
    ConfigGame g;
    gEngine->windowStyle = c.style;
    gScene->backlogCount = c.backlogCount;
    gEngine->lineCount = c.lineCount;
    std::strcpy(gScene->backlogText[0], "abc");
    std::strcpy(gScene->backlogText[1], "def");
    // A known start value: a 3 at the end can then come only from the return to play.
    gEngine->subState = 1;
    if (c.style == 1) {
      SetImageEntry(65, NewFilled(g.game().window(), 0x112233));
    }
    g.Open(true, c.previous);
    if (c.style == 0) {
      // The global owns its image, so the old one is deleted before it is replaced. The new one is
      // opaque, which leaves the chosen opacity as what lowers the alpha checked below.
      delete WindowImage;
      WindowImage = NewFilled(g.game().window(), 0xFF202020);
    }
    gConfig.windowOpacity = 40;
    g.PressButton(c.ok ? 2 : 3);
    EXPECT_EQ(g.RunToLeave(), c.previous);
    const std::uint32_t play = c.style == 1 ? 0x112233 : kPlayPicture;
    EXPECT_TRUE(Near(g.Shown(400, 300), play));
    if (c.ok && c.style == 0) {
      ASSERT_NE(WindowComposite, nullptr);
      std::uint32_t pixel;
      std::memcpy(&pixel, WindowComposite->PixelAddress(1, 1), 4);
      // At opacity 40 this is 255 - 102 = 153, with 40 * 255 / 100 in whole numbers.
      EXPECT_EQ(pixel >> 24, 255u - 40 * 255 / 100) << "the window's alpha from the chosen opacity";
    }
    if (c.ok && c.style == 1) {
      EXPECT_TRUE(Near(ImagePixel(ImageTable[0], 400, 300), 0x112233));
    }
    // OK moves play on to sub-state 3, except when it returns to a choice. After Cancel or a
    // choice the 1 set above is still there.
    EXPECT_EQ(gEngine->subState, c.ok && c.previous != ModeChoice ? 3 : 1);
  }
}

}  // namespace
