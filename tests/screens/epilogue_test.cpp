// The epilogue: a whole run from a script and back into it, its timeline on
// the clock, the lines' waits and voices, the backlog count, the layout of a
// line, what Ctrl, the effects-off setting and the clicks cut, and the
// rising sprites with their sway.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "data/config_data.h"
#include "frame/input_state.h"
#include "graphics/font_renderer.h"
#include "platform/random.h"
#include "screens/epilogue.h"
#include "script/script_engine.h"
#include "sound/sound_channel.h"
#include "tests/screens/epilogue_fixture.h"
#include "tools/lib/script_listing.h"

using namespace screens_test;

namespace {

// The epilogue object driven by the test itself, one Update per call.
class DrivenEpilogue : public EpilogueGame {
 public:
  void Update() { ep.Update(game().window()); }
  // The current timed step began `ms` ago (moving the clock instead would
  // make the null sound device mix every virtual millisecond).
  void Aged(std::uint32_t ms) { ep.time.start = Now() - ms; }
  // Where the epilogue is: the state, and in the narration the line step.
  int Where() const { return ep.state == 12 ? 120 + ep.lineStep : ep.state * 10; }
  // The narration at `line`, about to take its line step `step`.
  void At(int line, int step) {
    ep.state = 12;
    ep.lineIndex = static_cast<std::uint8_t>(line);
    ep.lineStep = static_cast<std::uint8_t>(step);
    ep.textStep = 0;
  }
  // From line step 0 on, updates until the line is drawn, then in 1 ms steps
  // until its wait ends; the wait from the line's end (6000 if it never ends).
  int LineWait() {
    for (int i = 0; i < 10 && ep.textStep != 3; ++i) Update();
    const std::uint32_t drawn = ep.lineEndTime;
    while (ep.lineStep != 2 && Now() - drawn < 6000) {
      game().clock().Advance(1);
      Update();
    }
    return static_cast<int>(Now() - drawn);
  }

  Epilogue ep;
};

class EpilogueTest : public ::testing::Test, public DrivenEpilogue {};

TEST(EpilogueRun, FromTheScriptThroughTheEpilogueAndOnToItsNextCommand) {
  for (bool replay : {false, true}) {
    SCOPED_TRACE(replay ? "replaying a scene" : "in play");
    EpilogueGame g;
    const tool::AssembledScript script = tool::AssembleScript("setmode 28\nset 0, 42\nend\n");
    ASSERT_TRUE(script.ok) << script.error;
    g.dir().Write("script/start.s", AsString(script.bytes));
    ConfigData before;
    std::memcpy(&before, &gConfig, sizeof before);
    gScene->backlogCount = 3;
    gEngine->replayMode = replay ? 1 : 0;
    gEngine->LoadScript("start.s");
    gScene->mode = ModeScript;
    bool entered = false, sawFirstPicture = false, sawLaterMusic = false;
    ASSERT_TRUE(g.RunFast(
        [&] {
          if (Epilogue* ep = TheEpilogue) {
            entered = true;
            sawFirstPicture |= ep->lineIndex == 6 && ep->lineStep == 0 && Near(g.Back(400, 300), kEvent, 0);
            sawLaterMusic |= ep->lineIndex == 15 && CurrentBgm && gEngine->bgmName &&
                             std::strcmp(gEngine->bgmName.get(), "bgm045.ogg") == 0;
          }
          return gEngine->vars[0] == 42;
        },
        250, 3000));
    // A replayed scene stays in its script: the set-mode command stores mode 2.
    EXPECT_EQ(entered, !replay);
    if (replay) continue;
    EXPECT_TRUE(sawFirstPicture);
    EXPECT_TRUE(sawLaterMusic);
    EXPECT_EQ(TheEpilogue, nullptr) << "deleted once the script runs again";
    EXPECT_EQ(gScene->backlogCount, 3 + kEpilogueLines);
    EXPECT_EQ(g.Back(400, 300), kWhite);
    EXPECT_EQ(CurrentBgm, nullptr);
    EXPECT_EQ(gEngine->bgmName, nullptr);
    EXPECT_NE(SeSlots[0], nullptr) << "the first music's channel stays in its slot";
    for (int layer : {5, 6, 7}) EXPECT_NE(ImageTable[layer], nullptr) << layer;
    EXPECT_EQ(TheFontRenderer->height(), 22);
    EXPECT_EQ(std::memcmp(&before, &gConfig, sizeof before), 0) << "the settings block is left as it was";
  }
}

TEST_F(EpilogueTest, TimelineOnTheClock) {
  struct Step {
    const char* what;
    std::function<void(EpilogueTest&)> setUp;  // puts the epilogue at the step's start
    int running;                               // Where() while it runs
    std::uint32_t ms;
    int after;
  };
  auto kick = [](int line, int step) {
    return [line, step](EpilogueTest& t) {
      t.At(line, step);
      t.Update();
    };
  };
  auto update = [](EpilogueTest& t) { t.Update(); };
  const Step steps[] = {
      {"letterbox", update, 110, 1500, 120},
      {"first picture after line 5", kick(5, 2), 124, 2500, 120},
      {"darkening after line 18", kick(18, 2), 125, 800, 126},
      {"pan", nullptr, 126, 7600, 120},
      {"to white after the last line",
       [](EpilogueTest& t) {
         t.At(23, 2);
         t.Update();
         t.Update();
       },
       130, 1500, 100},
      {"first wait", update, 60, 1500, 70},
      {"second wait", nullptr, 70, 1500, 10},
      {"sprites fade in", nullptr, 10, 5000, 20},
      {"credits", nullptr, 20, 140000, 30},
      {"hold", nullptr, 30, 3500, 40},
      {"last fade", nullptr, 40, 6000, 40},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.setUp) s.setUp(*this);
    ASSERT_EQ(Where(), s.running);
    Aged(s.ms - 1);
    Update();
    EXPECT_EQ(Where(), s.running);
    Aged(s.ms);
    Update();
    EXPECT_EQ(Where(), s.after);
  }
  EXPECT_EQ(gScene->mode, ModeScript);
}

TEST_F(EpilogueTest, WhatThePicturesShowAlongTheWay) {
  Update();  // enter
  Aged(1500);
  Update();
  EXPECT_EQ(Back(400, 50), kBlack);
  EXPECT_EQ(Back(400, 550), kBlack);
  At(18, 2);
  Update();
  Aged(800);
  Update();
  // The pan's window halfway: source x 450 - 225, over the darkened picture
  // of which 35/256 remains.
  Aged(3800);
  Update();
  // At its full level the window's blend keeps 255/256 of the picture.
  EXPECT_TRUE(Near(Back(80, 200), PanColumn(225), 2)) << std::hex << Back(80, 200);
  EXPECT_TRUE(Near(Back(329, 489), PanColumn(474), 2)) << std::hex << Back(329, 489);
  EXPECT_TRUE(Near(Back(600, 300), 0x1A1109, 2)) << std::hex << Back(600, 300);
  // The credits through the column over white.
  ep.state = 10;
  Update();
  ep.state = 2;
  struct Probe {
    std::uint32_t ms;  // into the roll, for p = ms x 4550 / 140000
    int y;
    std::uint32_t shown;
  };
  // p 300: the top edge rising; p 2000: a full window; p 4200: the end leaving.
  const Probe probes[] = {
      {9231, 100, kWhite},
      {9231, 400, CreditsRow(100)},
      {61539, 100, CreditsRow(1500)},
      {129231, 349, CreditsRow(3949)},
      {129231, 350, kWhite},
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(p.ms);
    Aged(p.ms);
    Update();
    EXPECT_EQ(Back(400, p.y), p.shown) << std::hex << Back(400, p.y);
  }
}

TEST(EpilogueLines, WaitForTheirVoicesOrFiveSeconds) {
  enum Wait { kFive, kVoice, kNextFrame };
  struct Case {
    const char* what;
    int line;
    std::function<void()> setUp;
    Wait wait;
    int level;  // the voice's volume, -1 without one
  };
  const Case cases[] = {
      {"no voice", 0, [] {}, kFive, -1},
      {"first speaker", 5, [] { gConfig.voiceVolume[2] = 77, gConfig.voiceVolume[0] = 11; }, kVoice, 77},
      {"first speaker muted", 5, [] { gConfig.voiceOff2 = 1, gConfig.voiceVolume[2] = 77; }, kVoice, 0},
      {"second speaker", 6, [] { gConfig.voiceVolume[1] = 33, gConfig.voiceOff2 = 1; }, kVoice, 33},
      {"second speaker muted", 6, [] { gConfig.voiceOff1 = 1; }, kVoice, 0},
      {"missing voice file", 7, [] {}, kNextFrame, -1},
      {"a stopped voice left over from play", 0,
       [] {
         VoiceSlots[0] = new VoiceChannel();
         VoiceSlots[0]->OpenByName("none.ogg");
       },
       kFive, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DrivenEpilogue d;
    c.setUp();
    d.At(c.line, 0);
    d.Update();
    if (c.level >= 0) {
      ASSERT_NE(VoiceSlots[0], nullptr);
      EXPECT_EQ(VoiceChannel::CurrentVolume, c.level);
    }
    const int wait = d.LineWait();
    switch (c.wait) {
      case kFive: EXPECT_EQ(wait, 5001); break;
      case kVoice:
        EXPECT_GE(wait, kVoiceMs - 30);
        EXPECT_LT(wait, 1500);
        break;
      case kNextFrame: EXPECT_EQ(wait, 1); break;
    }
    EXPECT_EQ(VoiceSlots[0], nullptr) << "a line's voice goes when its wait ends";
  }
}

}  // namespace

// One frame's input in a given step: what goes on, what is cut, what skips.
TEST(EpilogueInput, CtrlTheRightClickAndTheEffectsOffSetting) {
  enum Input { kCtrl, kRight, kEffectsOff, kLeft };
  enum Outcome { kGoesOn, kStepEnds, kSkipped };
  struct Case {
    const char* what;
    int where;  // state x 10, or 120 + line step
    Input input;
    int seenEnding;  // the ending flag set, -1 none
    Outcome outcome;
    int whereAfter;  // for kStepEnds; 0 when the mode changes to 2
  };
  const Case cases[] = {
      {"Ctrl closes the bars at once", 110, kCtrl, -1, kStepEnds, 120},
      {"the effects-off setting too", 110, kEffectsOff, -1, kStepEnds, 120},
      {"a right click does not", 110, kRight, -1, kGoesOn, 0},
      {"Ctrl does not cut the first picture's fade", 124, kCtrl, -1, kGoesOn, 0},
      {"nor the effects-off setting", 124, kEffectsOff, -1, kGoesOn, 0},
      {"nor the darkening", 125, kCtrl, -1, kGoesOn, 0},
      {"nor a line", 121, kCtrl, -1, kGoesOn, 0},
      {"nor the fade to white", 130, kCtrl, -1, kGoesOn, 0},
      {"nor the sprites' fade", 10, kCtrl, -1, kGoesOn, 0},
      {"a click does not end a line", 121, kLeft, -1, kGoesOn, 0},
      {"a click ends the hold", 30, kLeft, -1, kStepEnds, 40},
      {"Ctrl ends the last fade", 40, kCtrl, -1, kStepEnds, 0},
      {"the effects-off setting too", 40, kEffectsOff, -1, kStepEnds, 0},
      {"other endings seen: Ctrl still only cuts the bars", 110, kCtrl, 0, kStepEnds, 120},
      {"other endings seen: no skip from the roll", 20, kRight, 2, kGoesOn, 0},
      {"second ending seen: Ctrl skips from the bars", 110, kCtrl, 1, kSkipped, 0},
      {"second ending seen: a right click skips a line", 121, kRight, 1, kSkipped, 0},
      {"second ending seen: Ctrl skips the roll", 20, kCtrl, 1, kSkipped, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DrivenEpilogue d;
    d.Update();  // enter: the letterbox begins
    d.ep.lineIndex = 7;
    d.ep.textStep = 3;  // in a line: drawn, waiting
    if (c.where >= 120) {
      d.ep.state = 12;
      d.ep.lineStep = static_cast<std::uint8_t>(c.where - 120);
    } else {
      d.ep.state = static_cast<std::uint8_t>(c.where / 10);
    }
    d.ep.lineEndTime = d.Now();
    if (c.seenEnding >= 0) gConfig.endingSeen[c.seenEnding] = 1;
    PlayMenuSound("sys_010.ogg");  // stands for the first music in slot 0
    SeChannel* firstMusic = SeSlots[0];
    switch (c.input) {
      case kCtrl: gMouse->ctrl = 1; break;
      case kRight: gMouse->right = 1; break;
      case kEffectsOff: gEngine->effectsOff = 1; break;
      case kLeft: gMouse->left = 1; break;
    }
    const int before = d.Where();
    d.Update();
    switch (c.outcome) {
      case kGoesOn:
        EXPECT_EQ(d.Where(), before);
        EXPECT_EQ(gScene->mode, ModeIntro);
        break;
      case kStepEnds:
        if (c.whereAfter != 0) {
          EXPECT_EQ(d.Where(), c.whereAfter);
        }
        EXPECT_EQ(gScene->mode, c.whereAfter != 0 ? ModeIntro : ModeScript);
        EXPECT_EQ(gMouse->ctrl, 0);
        break;
      case kSkipped:
        EXPECT_EQ(d.ep.state, 5);
        EXPECT_EQ(gScene->mode, ModeScript);
        EXPECT_EQ(gMouse->ctrl | gMouse->right, 0);
        EXPECT_EQ(DrivenEpilogue::Back(400, 300), kBlack);
        for (int layer = 1; layer <= 4; ++layer) EXPECT_EQ(ImageTable[layer], nullptr) << layer;
        EXPECT_EQ(SeSlots[0], firstMusic) << "the music is left as it is";
        break;
    }
  }
}

TEST(EpilogueLines, TheBacklogCountGrowsByOneALineUpTo250) {
  const std::pair<int, int> counts[] = {{0, 24}, {3, 27}, {226, 250}, {240, 250}, {250, 250}};
  for (auto [before, after] : counts) {
    SCOPED_TRACE(before);
    DrivenEpilogue d;
    gScene->backlogCount = before;
    for (int line = 0; line < kEpilogueLines; ++line) {
      d.At(line, 1);
      d.ep.textStep = 1;
      d.Update();
    }
    EXPECT_EQ(gScene->backlogCount, after);
    // Only the count moves: no row is written.
    for (int row = 0; row < 256; ++row) ASSERT_EQ(gScene->backlogText[row][0], '\0') << row;
  }
}

// Lines of the tests' own, drawn with block glyphs: a glyph whose cell is at
// (x, y) lights its frame from (x + 1, y + 1) on.
TEST(EpilogueLines, WhereALineAndItsMarksGo) {
  auto times = [](const char* what, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += what;
    return s;
  };
  const std::string a = "\x82\x60";                         // Ａ
  const std::string lineBreak = "\x81\x90";                 // ＄
  const std::string fullStop = "\x81\x42";                  // 。 may not begin a line
  const std::string cell = std::string("\x81\xe8") + "00";  // special character 00
  struct Case {
    const char* what;
    std::string line;
    std::vector<plat::POINT> glyphs;  // cells that hold a glyph
    std::vector<plat::POINT> empty;   // cells that hold none
  };
  const Case cases[] = {
      {"28 bytes: centred at y 530", times(a.c_str(), 14), {{246, 530}, {532, 530}}, {{224, 530}, {554, 530}}},
      {"82 bytes with a break: y 518, each part centred",
       times(a.c_str(), 10) + lineBreak + times(a.c_str(), 30),
       {{290, 518}, {488, 518}, {70, 542}, {708, 542}},
       {{510, 518}, {48, 542}}},
      {"80 bytes without a break: centred on all, wrapped to x 72 after 70",
       times(a.c_str(), 40),
       {{708, 518}, {72, 558}, {160, 558}},
       {{182, 558}, {72, 542}}},
      {"a character that may not begin a line ends the full one",
       times(a.c_str(), 35) + fullStop + a,
       {{763, 518}, {72, 558}},
       {{94, 558}}},
      {"a special character's cell takes 26 px",
       a + a + cell + a + a,
       {{334, 530}, {356, 530}, {404, 530}, {426, 530}},
       {{380, 530}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DrivenEpilogue d;
    d.game().glyphs().ServeBlockGlyphs(true);
    const char* shipped = EpilogueTextTable[0];
    EpilogueTextTable[0] = c.line.c_str();
    d.Update();  // enter: glyph height 22
    // What the line before left in the bar.
    BackBuffer()->FillRect(0, 490, 800, 110, kWhite);
    d.At(0, 1);
    for (int i = 0; i < 3; ++i) d.Update();
    EpilogueTextTable[0] = shipped;
    auto lit = [](int x, int y) { return DrivenEpilogue::Back(x, y) != kBlack; };
    for (plat::POINT g : c.glyphs) {
      SCOPED_TRACE(testing::Message() << "glyph at " << g.x << ", " << g.y);
      EXPECT_TRUE(lit(g.x + 1, g.y + 10));
      EXPECT_FALSE(lit(g.x, g.y + 10));
      EXPECT_TRUE(lit(g.x + 10, g.y + 1));
      EXPECT_FALSE(lit(g.x + 10, g.y));
    }
    for (plat::POINT e : c.empty) EXPECT_FALSE(lit(e.x + 1, e.y + 10)) << "no glyph at " << e.x << ", " << e.y;
    EXPECT_FALSE(lit(400, 595)) << "the bar is cleared for each line";
  }
}

TEST(EpilogueMusic, PlaysOnceAtTheMusicVolumeUnlessTheMusicIsOff) {
  for (std::uint8_t off : {0, 1}) {
    SCOPED_TRACE(off ? "music off" : "music on");
    DrivenEpilogue d;
    gConfig.bgmOff = off;
    gConfig.bgmVolume = 64;
    const int seLevel = SeChannel::CurrentVolume;
    d.Update();
    d.Aged(1500);
    d.Update();  // the bars are closed: the first music in sound-effect slot 0
    ASSERT_EQ(d.Where(), 120);
    EXPECT_EQ(SeSlots[0] != nullptr, !off);
    EXPECT_EQ(SeChannel::CurrentVolume, off ? seLevel : 64) << "the music's volume, given to the sound effects";
    d.At(14, 2);
    d.Update();  // before line 15 the second, as the music
    EXPECT_EQ(CurrentBgm != nullptr, !off);
    ASSERT_NE(gEngine->bgmName, nullptr) << "named even with the music off";
    EXPECT_STREQ(gEngine->bgmName.get(), "bgm045.ogg");
    d.ep.state = 2;
    d.Aged(140000);
    d.Update();  // the end of the roll
    ASSERT_EQ(d.Where(), 30);
    if (!off) {
      EXPECT_TRUE(CurrentBgm->fadingOut());
      EXPECT_EQ(gEngine->bgmStarted, 0);
    }
    d.ep.state = 4;
    d.Aged(6000);
    d.Update();
    EXPECT_EQ(gScene->mode, ModeScript);
    EXPECT_EQ(CurrentBgm, nullptr);
    EXPECT_EQ(gEngine->bgmName == nullptr, !off) << "freed with the channel it names";
  }
}

class EpilogueSprites : public ::testing::Test, public EpilogueGame {
 protected:
  EpilogueSprites() {
    SetImageEntry(5, NewPicture(game().window(), "system\\tama_03.bmp"));
    SetImageEntry(6, NewPicture(game().window(), "system\\tama_02.bmp"));
    SetImageEntry(7, NewPicture(game().window(), "system\\tama_01.bmp"));
    BackBuffer()->FillRect(0, 0, 800, 600, kBlack);
  }
  // Every entry far off the screen, where it neither shows nor is born again.
  void Park() {
    for (std::span<EpilogueParticle> group :
         {std::span<EpilogueParticle>(p.small), std::span<EpilogueParticle>(p.middle),
          std::span<EpilogueParticle>(p.large)})
      for (EpilogueParticle& e : group) e = EpilogueParticle{2000, 2000, 0, 0, 0, 0};
  }
  EpilogueParticles p;
};

TEST_F(EpilogueSprites, SeededTheSameForTheSameSeedAndClock) {
  auto seeded = [](std::uint32_t now) {
    plat::srand(7);
    EpilogueParticles q;
    q.Seed(now);
    return q;
  };
  const EpilogueParticles a = seeded(123456), b = seeded(123456), c = seeded(123457);
  auto same = [](const EpilogueParticles& x, const EpilogueParticles& y) {
    return std::memcmp(x.small.data(), y.small.data(), sizeof x.small) == 0 &&
           std::memcmp(x.middle.data(), y.middle.data(), sizeof x.middle) == 0 &&
           std::memcmp(x.large.data(), y.large.data(), sizeof x.large) == 0;
  };
  EXPECT_TRUE(same(a, b));
  EXPECT_FALSE(same(a, c)) << "each value is the generator's times the clock";
  auto check = [](std::span<const EpilogueParticle> group, int wobbleStep) {
    for (const EpilogueParticle& e : group) {
      ASSERT_TRUE(e.x >= 0 && e.x < 800 && e.y >= 0 && e.y < 600) << e.x << ", " << e.y;
      ASSERT_TRUE(e.stepX >= 1 && e.stepX <= 2 && e.stepY >= 2 && e.stepY <= 4);
      ASSERT_TRUE(e.wobble % wobbleStep == 0 && e.wobble <= 7 * wobbleStep) << e.wobble;
      ASSERT_EQ(e.counter, 0);
    }
  };
  // Every entry is seeded, also those that never move.
  check(a.small, 8);
  check(a.middle, 13);
  check(a.large, 25);
  EXPECT_NE(a.small[83].stepX, 0);
}

TEST_F(EpilogueSprites, MoveEvery33MsAndAreBornAgainBelowTheScreen) {
  Park();
  p.small[0] = EpilogueParticle{-6, 300, 2, 1, 5, 41};     // to -8: stays
  p.small[1] = EpilogueParticle{-7, 300, 2, 1, 5, 41};     // to -9: born again
  p.large[0] = EpilogueParticle{100, -30, 1, 2, 9, 7};     // to -32: stays
  p.large[1] = EpilogueParticle{100, -31, 1, 2, 9, 7};     // to -33: born again
  p.small[64] = EpilogueParticle{-100, -100, 1, 1, 0, 0};  // unused: never moves
  const std::uint32_t now = Now();
  p.clock = now - 33;
  p.MoveAndDraw(now);
  EXPECT_EQ(p.small[0].x, -6) << "33 ms is not yet more than 33";
  p.clock = now - 34;
  p.MoveAndDraw(now);
  EXPECT_EQ(p.clock, now);
  EXPECT_EQ(p.small[0].x, -8);
  EXPECT_EQ(p.small[0].counter, 42);
  EXPECT_EQ(p.large[0].y, -32);
  for (const EpilogueParticle& e : {p.small[1], p.large[1]})
    EXPECT_TRUE(e.x >= 200 && e.x < 1000 && e.y >= 600 && e.y < 650) << e.x << ", " << e.y;
  EXPECT_EQ(p.small[1].counter, 42) << "the counter goes on";
  EXPECT_EQ(p.large[1].counter, 8);
  EXPECT_EQ(p.small[64].x, -100);
}

TEST_F(EpilogueSprites, TheMiddleAndLargeSpritesSwayByTheLibrarySine) {
  struct Case {
    int group;  // 0 small, 1 middle, 2 large
    int counter, wobble;
    int sway;
  };
  const Case cases[] = {
      // 20 sin 30 degrees is a hair below 10, 20 sin 210 a hair beyond -10.
      {1, 30, 20, 9},    {1, 210, 20, -10}, {1, 90, 20, 20},
      {2, 270, 13, -13}, {2, 0, 13, 0},     {2, 390, 20, 9},  // one period every 360 moves
      {0, 90, 20, 0},                                         // the small ones rise straight
  };
  const std::uint32_t colours[] = {kSmallSprite, kMiddleSprite, kLargeSprite};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "group " << c.group << " counter " << c.counter);
    Park();
    BackBuffer()->FillRect(0, 0, 800, 600, kBlack);
    EpilogueParticle& e = c.group == 0 ? p.small[0] : c.group == 1 ? p.middle[0] : p.large[0];
    e = EpilogueParticle{100, 100, 1, 1, c.wobble, c.counter};
    p.level = 255;
    p.clock = Now();  // drawn without a move
    p.MoveAndDraw(Now());
    EXPECT_TRUE(Near(Back(100 + c.sway, 102), colours[c.group], 2)) << std::hex << Back(100 + c.sway, 102);
    EXPECT_EQ(Back(99 + c.sway, 102), kBlack);
  }
}
