// The intro: its timeline on the virtual clock, Ctrl and the effects-off
// setting from the start, input that does nothing, the title picture chosen
// by the endings seen, and a game without any of its pictures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/config_data.h"
#include "frame/input_state.h"
#include "graphics/image.h"
#include "platform/clock.h"
#include "screens/intro_sequence.h"
#include "script/script_engine.h"
#include "tests/screens/screen_fixture.h"

using namespace screens_test;

namespace {

class IntroTest : public ScreenTest {
 protected:
  explicit IntroTest(GameFiles files = {}) : ScreenTest(files) {}
  static std::uint32_t Back() { return ImagePixel(BackBuffer(), 400, 300); }
};

struct TimelinePoint {
  std::uint32_t elapsed;  // ms after the load
  int state, substep;
  std::uint32_t shown;  // on the back buffer, or 1 for a mix of two pictures
};

TEST_F(IntroTest, TimelineOnTheVirtualClock) {
  constexpr std::uint32_t kMix = 1;
  const TimelinePoint timeline[] = {
      {0, 1, 0, kBlack},   {1500, 1, 0, kMix},     {2999, 1, 0, kMix},     {3000, 1, 1, kLogo},
      {5999, 1, 1, kLogo}, {6000, 1, 2, kLogo},    {8999, 1, 2, kMix},     {9000, 2, 0, kWhite},
      {11999, 2, 0, kMix}, {12000, 2, 1, kNotice}, {14999, 2, 1, kNotice}, {15000, 2, 2, kNotice},
      {17999, 2, 2, kMix}, {18000, 3, 0, kWhite},  {18799, 3, 0, kMix},    {18800, 4, 0, kTitleFirst},
  };
  IntroSequence intro;
  intro.Update(game().window());  // the load
  ASSERT_EQ(intro.state, 1);
  const std::uint32_t loaded = plat::timeGetTime();
  EXPECT_EQ(intro.time.start, loaded);
  for (const TimelinePoint& p : timeline) {
    SCOPED_TRACE(p.elapsed);
    game().clock().Advance(loaded + p.elapsed - plat::timeGetTime());
    if (p.elapsed > 0) intro.Update(game().window());
    EXPECT_EQ(intro.state, p.state);
    EXPECT_EQ(intro.substep, p.substep);
    if (p.shown == kMix) {
      for (std::uint32_t c : {kBlack, kLogo, kWhite, kNotice, kTitleFirst}) EXPECT_FALSE(Near(Back(), c, 0));
    } else {
      EXPECT_EQ(Back(), p.shown);
    }
  }
  intro.Update(game().window());
  EXPECT_EQ(intro.state, 6);
  EXPECT_EQ(gScene->mode, ModeIntro) << "mode 1 comes on the second frame after the last fade";
  ASSERT_NE(ImageTable[6], nullptr);
  intro.Update(game().window());
  EXPECT_EQ(intro.state, 0);
  EXPECT_EQ(gScene->mode, ModeTitle);
  for (int entry = 1; entry <= 6; ++entry) EXPECT_EQ(ImageTable[entry], nullptr) << entry;
  ASSERT_NE(ImageTable[0], nullptr) << "the start snapshot stays as the scene layer";
}

TEST_F(IntroTest, TheLogoTakesItsOwnSizeAndTheOthersTheScreens) {
  dir().Write("system/logo_01.bmp", AsString(tool::WriteBmpRgb(320, 200, std::vector<std::uint32_t>(320 * 200))));
  IntroSequence intro;
  intro.Update(game().window());
  EXPECT_EQ(ImageTable[1]->Width(), 320);
  EXPECT_EQ(ImageTable[2]->Width(), 800);
  EXPECT_EQ(ImagePixel(ImageTable[2], 799, 599), kWhite);
  EXPECT_EQ(ImageTable[6]->Height(), 600);
}

// With Ctrl held (its repeats before every frame) or the effects off, every
// step ends on its first frame: the logo and the notice show for one frame
// each and the title comes on the tenth.
TEST(Intro, CtrlOrEffectsOffFromTheStartReachTheTitleInAFewFrames) {
  const std::vector<std::uint32_t> shown{kBlack,  kLogo,  kLogo,       kWhite,      kNotice,
                                         kNotice, kWhite, kTitleFirst, kTitleFirst, kTitleFirst};
  for (bool ctrl : {true, false}) {
    SCOPED_TRACE(ctrl ? "ctrl" : "effects off");
    ScreenGame g;
    gEngine->effectsOff = !ctrl;
    std::vector<std::uint32_t> seen;
    for (int frame = 0; frame < 10; ++frame) {
      if (ctrl) g.game().KeyDown(plat::VK_CONTROL, frame > 0);
      ASSERT_EQ(gScene->mode, ModeIntro) << frame;
      g.game().RunFrame();
      seen.push_back(g.Shown(400, 300));
    }
    EXPECT_EQ(seen, shown);
    EXPECT_EQ(gScene->mode, ModeTitle);
  }
}

// The same frames with and without input.
TEST(Intro, ClicksRightClicksAndKeysDoNothing) {
  std::vector<std::pair<int, int>> quiet, busy;
  {
    ScreenGame g;
    for (int frame = 0; frame < 700; ++frame) {
      g.game().RunFrame();
      quiet.push_back({TheIntroSequence->state, TheIntroSequence->substep});
    }
  }
  ScreenGame g;
  for (int frame = 0; frame < 700; ++frame) {
    switch (frame % 4) {
      case 0: g.ClickFrame(400, 300); break;
      case 1:
        g.game().ButtonDown(plat::WM_RBUTTONDOWN, 400, 300);
        g.game().RunFrame();
        g.game().ButtonUp(plat::WM_RBUTTONUP, 400, 300);
        break;
      case 2: g.KeyFrame(plat::VK_RETURN); break;
      default: g.KeyFrame(frame % 8 == 3 ? plat::VK_DOWN : plat::VK_ESCAPE); break;
    }
    busy.push_back({TheIntroSequence->state, TheIntroSequence->substep});
  }
  EXPECT_EQ(busy, quiet);
  // 9 ms frames: the logo came in by frame 334 and stayed until frame 668.
  EXPECT_EQ(busy.back(), (std::pair<int, int>{1, 2}));
  EXPECT_TRUE(g.game().windows().cursorMoves.empty());
}

TEST(Intro, TheEndingsSeenChooseTheTitlePicture) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, std::uint8_t>> flags;  // index into endingSeen, value
    std::uint32_t title;
  } cases[] = {
      {"none", {}, kTitleFirst},
      {"only byte 7", {{7, 1}}, kTitleAfterEnding},
      {"the first ending", {{0, 1}}, kTitleAfterEnding},
      {"a sum that wraps to 0", {{0, 0x80}, {3, 0x80}}, kTitleFirst},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenGame g;
    for (auto [index, value] : c.flags) gConfig.endingSeen[index] = value;
    gEngine->effectsOff = 1;
    ASSERT_TRUE(g.game().RunUntilMode(ModeTitle, 20));
    EXPECT_EQ(g.Shown(400, 300), c.title);
  }
}

class IntroWithoutPictures : public IntroTest {
 protected:
  IntroWithoutPictures() : IntroTest(GameFiles{false, false}) {}
};

TEST_F(IntroWithoutPictures, StillReachesTheTitleOnTime) {
  // About 18.8 s of 9 ms frames.
  int frames = 0;
  while (gScene->mode == ModeIntro && frames < 3000) {
    game().RunFrame();
    ++frames;
  }
  EXPECT_EQ(gScene->mode, ModeTitle);
  EXPECT_NEAR(frames, 18800 / 9, 20);
  // Only the white of the fades is there to show.
  EXPECT_EQ(Shown(400, 300), kWhite);
  EXPECT_TRUE(game().dialogs().boxes().empty());
}

}  // namespace
