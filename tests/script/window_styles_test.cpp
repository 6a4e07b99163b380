// The window styles: what op 64 loads and how the page style fades in, the
// page redraw of op 65, a new page (op 76), the window fade of op 77 and the
// strip taken off by op 79.
#include <string>

#include "frame/input_state.h"
#include "graphics/font_renderer.h"
#include "platform/window.h"
#include "script/message_text.h"
#include "tests/script/message_fixture.h"

using namespace testing_support;

namespace {

constexpr std::uint32_t kBackground = 0xFF102030;
constexpr std::uint32_t kNewPicture = 0xFF506070;

class WindowStyles : public MessageTest {
 protected:
  // An 800x600 image of one colour.
  static Image* Picture(std::uint32_t colour) {
    auto* image = new Image();
    image->Create(nullptr, 800, 600, 32);
    image->FillRect(0, 0, 800, 600, colour);
    return image;
  }
  static void SetLayer(int layer, Image* image) {
    delete ImageTable[layer];
    ImageTable[layer] = image;
  }
  // Runs frames until the mode leaves `m`.
  int FramesIn(SceneMode m, int max = 200) {
    int n = 0;
    while (mode() == m && n < max) {
      game.RunFrame();
      ++n;
    }
    return n;
  }
  // Something of a vertical character in the cell at (x, y) (22 px).
  static bool InColumnCell(Image* image, int x, int y) {
    for (int yy = y + 17; yy < y + 39; ++yy)
      for (int xx = x - 5; xx < x + 17; ++xx)
        if (White(image, xx, yy)) return true;
    return false;
  }
};

TEST_F(WindowStyles, EachStyleLoadsItsPicturesAndFont) {
  const struct {
    int given, style;
    int buttonsWidth, compositeWidth, fontHeight;
    SceneMode next;
  } cases[] = {
      {0, 0, 800, 800, 26, ModeScript},
      {2, 2, 0, 0, 22, ModeScript},      // the letterbox needs no button strip
      {7, 0, 800, 800, 26, ModeScript},  // no style beyond the three
      {1, 1, 800, 800, 22, ModeWindowStyleFade},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    Run(Join({StyleCmd(c.given), EndCmd()}), 1, std::string("s") + std::to_string(c.given) + ".s");
    EXPECT_EQ(engine().windowStyle, c.style);
    EXPECT_EQ(WindowButtonsImage->Width(), c.buttonsWidth);
    EXPECT_EQ(WindowComposite->Width(), c.compositeWidth);
    EXPECT_EQ(TheFontRenderer->height(), c.fontHeight);
    EXPECT_EQ(mode(), c.next);
  }
  EXPECT_EQ(WindowImage->Height(), 600);
  EXPECT_EQ(engine().penX, 712);
  EXPECT_EQ(ImageTable[66]->Width(), 800);
}

TEST_F(WindowStyles, TheWindowAlphaFollowsTheOpacitySetting) {
  const struct { int opacity, alpha; } cases[] = {{0, 255}, {50, 128}, {100, 0}, {255, 0}};
  for (const auto& c : cases) {
    gConfig.windowOpacity = static_cast<std::uint8_t>(c.opacity);
    EXPECT_EQ(WindowAlpha(), c.alpha) << c.opacity;
  }
  gConfig.windowOpacity = 50;
  Run(Join({MessageCmd("a"), EndCmd()}), 4);
  EXPECT_EQ(At(WindowComposite, 400, 100) >> 24, 128u);
}

TEST_F(WindowStyles, ThePageStyleFadesInOverFourHundredMilliseconds) {
  BackBuffer()->FillRect(0, 0, 800, 600, kBackground);
  Run(Join({StyleCmd(1), EndCmd()}), 2);  // the command, then the fade's start
  ASSERT_EQ(mode(), ModeWindowStyleFade);
  ASSERT_EQ(engine().subState, 1);
  ASSERT_NE(PageImage, nullptr);
  EXPECT_EQ(At(PageImage, 400, 300), kBackground);
  game.clock().Advance(200 - (game.clock().Now() - static_cast<std::uint32_t>(engine().modeStart)));
  game.RunFrame();
  EXPECT_EQ(engine().progressLevel, 127);
  EXPECT_EQ(FramesIn(ModeWindowStyleFade), 24);
  EXPECT_EQ(engine().windowShown, 1);
  EXPECT_EQ(ImageTable[1], nullptr);
  // Layer 0 and the screen hold the page with its window.
  EXPECT_EQ(At(ImageTable[0], 2, 2), kPageWindowColour);
  EXPECT_EQ(At(ImageTable[0], 400, 300), kBackground);
  EXPECT_EQ(At(BackBuffer(), 2, 2), kPageWindowColour);
}

TEST_F(WindowStyles, FadesEndAtOnceOnCtrlEffectsOffAndForTheWindowFadeSkip) {
  const struct {
    const char* name;
    bool ctrl, effectsOff, skip;
    bool styleFadeCut, windowFadeCut;
  } cases[] = {
      {"nothing", false, false, false, false, false},
      {"ctrl", true, false, false, true, true},
      {"effects off", false, true, false, true, true},
      {"skip", false, false, true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine().effectsOff = c.effectsOff;
    engine().skipMode = c.skip;
    if (c.ctrl) game.KeyDown(plat::VK_CONTROL);
    engine().SetSubState(0);
    Run(Join({StyleCmd(1), Cmd(77, 8, 0, 0, I32s({1000})), EndCmd()}), 3, std::string("f") + c.name);
    EXPECT_EQ(engine().progressLevel == 255, c.styleFadeCut);
    FramesIn(ModeWindowStyleFade);
    game.RunFrames(2);  // op 77, the fade's start
    ASSERT_EQ(mode(), ModeWindowFade);
    game.RunFrame();
    EXPECT_EQ(engine().progressLevel == 255, c.windowFadeCut);
    FramesIn(ModeWindowFade);
    if (c.ctrl) game.KeyUp(plat::VK_CONTROL);
    game.RunFrame();
  }
}

TEST_F(WindowStyles, AWindowFadeOfNoTimeEndsAtOnce) {
  Run(Join({StyleCmd(1), EndCmd()}), 1);
  FramesIn(ModeWindowStyleFade);
  engine().penX = 100;
  Run(Join({Cmd(77, 8, 0, 0, I32s({0})), EndCmd()}), 1, "z.s");
  EXPECT_EQ(mode(), ModeWindowFade);
  EXPECT_EQ(engine().penX, 712);
  EXPECT_EQ(FramesIn(ModeWindowFade), 3);
  EXPECT_EQ(engine().progressLevel, 255);
  EXPECT_EQ(engine().windowShown, 0);
  EXPECT_EQ(ImageTable[1], nullptr);
  // The screen is the page without its window.
  EXPECT_EQ(At(BackBuffer(), 2, 2), At(PageImage, 2, 2));
}

TEST_F(WindowStyles, ARedrawPutsThePageOnTheNewPictureNewestTextLeftmost) {
  Run(Join({StyleCmd(1), EndCmd()}), 1);
  FramesIn(ModeWindowStyleFade);
  // Four texts of one to four characters; the count as a style-1 page left it.
  for (int row = 0; row < 4; ++row) std::snprintf(gScene->backlogText[row], 256, "%s", Repeat(kA, row + 1).c_str());
  gScene->backlogCount = 4;
  engine().lineCount = 4;
  engine().skipMode = 1;
  SetLayer(1, Picture(kNewPicture));
  Run(Join({Cmd(65, 4), EndCmd()}), 1, "r.s");
  Image* page = ImageTable[1];
  for (int text = 0; text < 4; ++text) {
    const int column = 712 - 42 * text;
    EXPECT_TRUE(InColumnCell(page, column, 12 + 22 * text)) << text;         // its last character
    EXPECT_FALSE(InColumnCell(page, column, 12 + 22 * (text + 1))) << text;  // nothing after it
  }
  EXPECT_EQ(engine().penX, 712 - 4 * 42);
  EXPECT_EQ(engine().penY, 12 + 4 * 22);
  // The old page and backup hold the new picture without texts; the window
  // and the latched skip button are on the new page.
  EXPECT_EQ(At(PageImage, 712, 30), kNewPicture);
  EXPECT_EQ(At(ImageTable[66], 712, 30), kNewPicture);
  EXPECT_EQ(At(page, 2, 2), kPageWindowColour);
  EXPECT_EQ(At(page, 770, 170), kLatchedColour);
  EXPECT_EQ(At(ImageTable[0], 770, 170), kLatchedColour);
  // A count below the texts on the page redraws what there is.
  gScene->backlogCount = 2;
  engine().lineCount = 5;
  SetLayer(1, Picture(kNewPicture));
  Run(Join({Cmd(65, 4), EndCmd()}), 1, "r2.s");
  EXPECT_EQ(engine().penX, 712 - 2 * 42);
}

TEST_F(WindowStyles, ANewPageStartsAtTheRightWithTheWindowOverThePage) {
  Run(Join({StyleCmd(1), EndCmd()}), 1);
  FramesIn(ModeWindowStyleFade);
  ImageTable[0]->FillRect(0, 0, 800, 600, 0xFF000000);  // texts of the old page
  engine().penX = 300;
  engine().lineCount = 3;
  engine().autoMode = 1;
  Run(Join({Cmd(76, 4), EndCmd()}), 1, "n.s");
  EXPECT_EQ(engine().penX, 712);
  EXPECT_EQ(engine().lineCount, 0);
  EXPECT_EQ(At(ImageTable[0], 400, 300), At(PageImage, 400, 300));
  EXPECT_EQ(At(ImageTable[0], 2, 2), kPageWindowColour);
  EXPECT_EQ(At(ImageTable[0], 770, 210), kLatchedColour);  // auto is latched
  EXPECT_NE(At(ImageTable[0], 770, 170), kLatchedColour);  // skip is not
  EXPECT_EQ(At(BackBuffer(), 2, 2), kPageWindowColour);
}

TEST_F(WindowStyles, BeforeThePageStyleThePageCommandsFindNoPage) {
  ASSERT_EQ(PageImage, nullptr);
  Run(Join({Cmd(76, 4), Cmd(77, 8, 0, 0, I32s({0})), Cmd(65, 4), EndCmd()}), 1);
  ASSERT_TRUE(RunUntil(ModeTitle, 20));
  EXPECT_EQ(PageImage, nullptr);
}

TEST_F(WindowStyles, TakingTheStripOffRestoresItFromLayerZeroOnly) {
  SetLayer(0, Picture(kBackground));
  SetLayer(1, Picture(kNewPicture));
  BackBuffer()->FillRect(0, 0, 800, 600, 0xFFFFFFFE);
  engine().windowShown = 1;
  Run(Join({Cmd(79, 4), EndCmd()}), 1);
  EXPECT_EQ(engine().windowShown, 0);
  EXPECT_EQ(At(BackBuffer(), 10, 436), kBackground);
  EXPECT_EQ(At(BackBuffer(), 799, 599), kBackground);
  EXPECT_EQ(At(BackBuffer(), 10, 435), 0xFFFFFFFEu);
  EXPECT_EQ(At(ImageTable[0], 10, 500), kBackground);
  EXPECT_EQ(At(ImageTable[1], 10, 500), kNewPicture);
  const RECT r = gScene->dirtyRect;
  EXPECT_EQ(r.top, 436);
  EXPECT_EQ(r.bottom, 600);
  EXPECT_EQ(r.right, 800);
}

}  // namespace
