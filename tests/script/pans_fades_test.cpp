// Pans (op 24) and colour fades (op 68) on the virtual clock: where the view
// stands by easing and time, what each alpha kind leaves in layer 0, the
// sources that are refused, and the tint a fade leaves behind.
#include "graphics/sin_table.h"
#include "script/pan_easing.h"
#include "tests/script/play_fixture.h"

using namespace testing_support;

namespace {

using Pan = PlayTest;
using ColourFade = PlayTest;

// The length 20 is the 4-byte header plus 16 operand bytes: alpha padded to four, four 16-bit
// corner values and the 32-bit time. A changed operand list must change it too.
Bytes Op24(int layer, int easing, int alpha, int fx, int fy, int tx, int ty, std::int32_t ms) {
  Bytes operands{static_cast<std::uint8_t>(alpha), 0, 0, 0};
  for (int v : {fx, fy, tx, ty}) Put16(operands, v);
  Put32(operands, ms);
  return Cmd(24, 20, static_cast<std::uint8_t>(layer), static_cast<std::uint8_t>(easing), operands);
}
Bytes Op68(std::int32_t ms, int opacity, int red, int green, int blue) {
  Bytes operands = I32s({ms});
  for (int v : {opacity, red, green, blue}) operands.push_back(static_cast<std::uint8_t>(v));
  return Cmd(68, 12, 0, 0, operands);
}
Bytes End() { return Cmd(1, 4); }

TEST(PanEasing, TheViewCornerByEasingAndTime) {
  // A plain TEST has no PlayTest fixture around it, so the trig tables are filled here before an
  // easing is asked for.
  InitTrigTables();
  struct Case {
    int kind;
    std::int64_t elapsed;
    bool drawn;
    int x, y;
  };
  // From (0, 0) to (400, 600) over 1000 ms.
  const Case cases[] = {
      {0, 0, true, 0, 0},       {0, 500, true, 200, 300}, {0, 999, true, 399, 599}, {1, 0, true, 0, 0},
      {1, 500, true, 282, 424}, {1, 999, true, 399, 599},                         // fast, then slow
      {2, 0, true, 400, 600},   {2, 500, true, 282, 424}, {2, 999, true, 6, 10},  // to the from corner
      {3, 0, false, 0, 0},      {3, 500, true, 346, 520}, {3, 999, true, 399, 599}, {4, 0, false, 0, 0},
      {4, 500, true, 346, 520}, {4, 999, true, 25, 38},   {5, 500, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "easing " << c.kind << " at " << c.elapsed);
    const auto at = PanCornerAt(c.kind, PanPath{0, 0, 400, 600, 1000}, c.elapsed);
    ASSERT_EQ(at.has_value(), c.drawn);
    // An undrawn step has no corner, and reading an empty result would be undefined.
    if (!c.drawn) continue;
    EXPECT_EQ(at->x, c.x);
    EXPECT_EQ(at->y, c.y);
  }
  // Backwards the part moved is cut toward zero as well; equal coordinates
  // stay put.
  const auto back = PanCornerAt(1, PanPath{400, 600, 0, 600, 1000}, 500);
  // The part moved is -400 x sin 45 degrees = -282.8, cut to -282, so x is 118; rounding down
  // would give 117.
  EXPECT_EQ(back->x, 400 - 282);
  EXPECT_EQ(back->y, 600);
  EXPECT_EQ(PanCornerAt(0, PanPath{400, 0, 0, 0, 1000}, 500)->x, 200);
}

TEST_F(Pan, ABandedLayerScrollsDownAndEndsInLayerZero) {
  struct Case {
    int easing;
    int halfwayY;
  };
  // The rows are the y values the easing test expects at 500 of 1000 ms. The layer is made again
  // for each easing because the pan before has deleted it.
  for (const Case& c : {Case{0, 300}, Case{1, 424}, Case{2, 424}, Case{3, 520}}) {
    SCOPED_TRACE(c.easing);
    MakeLayer(5, 800, 1200, Code);
    Run(Join({Op24(5, c.easing, 0, 0, 0, 0, 600, 1000), End()}), 2);
    if (c.easing == 0) {
      EXPECT_EQ(Back(0, 0), Code(0, 0));
    }
    // Easing 2 runs backwards, so its first step already shows the to view.
    if (c.easing == 2) {
      EXPECT_EQ(Back(0, 0), Code(0, 600));
    }
    AdvanceTo(engine().modeStart, 500);
    game.RunFrame();
    EXPECT_EQ(Back(10, 20), Code(10, 20 + c.halfwayY));
    EXPECT_EQ(FramesUntilScript(1000), 500 + 2);
    EXPECT_EQ(LayerAt(0, 10, 20), Code(10, 620));
    EXPECT_EQ(Back(10, 20), Code(10, 620));
    EXPECT_EQ(ImageTable[5], nullptr);
  }
}

TEST_F(Pan, UnderCtrlNoStepIsDrawnAndTheToViewIsShown) {
  MakeLayer(5, 800, 1200, Code);
  BackBuffer()->FillRect(0, 0, 800, 600, kGreen);
  // One frame runs the command itself, so Ctrl is down before the pan's first step. The next frame
  // leaves the green alone, the second puts the to view in the back buffer and layer 0 and frees
  // the source, and the third returns to the script.
  Run(Op24(5, 0, 0, 0, 0, 0, 600, 1000), 1);
  HoldCtrl();
  game.RunFrame();
  EXPECT_EQ(Back(0, 0), kGreen);
  game.RunFrame();
  EXPECT_EQ(Back(0, 0), Code(0, 600));
  EXPECT_EQ(LayerAt(0, 0, 0), Code(0, 600));
  EXPECT_EQ(ImageTable[5], nullptr);
  EXPECT_EQ(mode(), ModePan);
  game.RunFrame();
  EXPECT_EQ(mode(), ModeScript);
}

TEST_F(Pan, AlphaKindsFadeTheViewAndLeaveTheirOwnEnd) {
  struct Case {
    int alpha;
    std::uint32_t halfway;  // at (0, 0): the view's pixel there is black
    std::uint32_t scene;    // layer 0 afterwards
  };
  const Case cases[] = {
      {1, 0x000080, 0x000000},  // fades in over the blue scene, ends on the view
      {2, 0x000080, 0x0000FF},  // fades out to the scene, which stays
      {3, 0x000000, 0x000000},  // over the back buffer itself, so the view builds up
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alpha);
    MakeLayer(5, 800, 1200, [](int, int y) { return y < 600 ? 0u : 0x404040u; });
    SolidLayer(0, kBlue);
    BackBuffer()->FillRect(0, 0, 800, 600, kBlue);
    Run(Op24(5, 0, c.alpha, 0, 0, 0, 0, 1000), 2);
    AdvanceTo(engine().modeStart, 500);
    game.RunFrame();
    EXPECT_TRUE(Near(Back(0, 0), c.halfway, 3));
    // With 19 ms more a frame the remaining 500 ms pass well within 100 frames; a pan that did not
    // end would give -1.
    EXPECT_GT(FramesUntilScript(100, 19), 0);
    EXPECT_TRUE(Near(LayerAt(0, 0, 0), c.scene, 3));
    if (c.alpha == 3) {
      EXPECT_EQ(LayerAt(0, 0, 0), Back(0, 0));
    }
    EXPECT_EQ(ImageTable[5], nullptr);
  }
}

TEST_F(Pan, RefusedSourcesAndViewsOutsideTheSourceDrawNothing) {
  struct Case {
    const char* name;
    int layer;
    int fromX, toX;
    bool entered;  // the pan runs (and deletes its source)
  };
  const Case cases[] = {
      {"back buffer", 64, 0, 0, false},
      {"past the table", 70, 0, 0, false},
      {"view outside", 5, 700, 700, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SolidLayer(0, kBlue);
    SolidLayer(5, kRed);
    BackBuffer()->FillRect(0, 0, 800, 600, kGreen);
    Run(Op24(c.layer, 0, 1, c.fromX, 0, c.toX, 0, 100), 1);
    // A refused pan returns to the script on the next frame. The view at x 700 reaches past the
    // 800-wide source, yet that pan runs its 100 ms.
    const int frames = FramesUntilScript(200);
    if (c.entered) {
      EXPECT_GT(frames, 90);
    } else {
      EXPECT_EQ(frames, 1);
    }
    // A finished pan deletes its source, so accepting slot 64 would cost the engine its back
    // buffer.
    ASSERT_NE(BackBuffer(), nullptr);
    EXPECT_EQ(Back(10, 10), kGreen);
    EXPECT_EQ(LayerAt(0, 10, 10), kBlue);
    EXPECT_EQ(ImageTable[5] == nullptr, c.entered);
  }
}

TEST_F(ColourFade, FadesTheSceneTowardTheColourAndKeepsTheTint) {
  SolidLayer(0, 0x404040);
  SolidLayer(65, 0);
  Run(Join({Op68(1000, 128, 255, 0, 0), End()}), 2);
  // old x 127/256 + colour x 128/256
  constexpr std::uint32_t kTint = 0x9F2020;
  // Red is 64 x 127/256 + 255 x 128/256 = 159, or 0x9F; green and blue keep about 32. Layer 1
  // holds this finished tint from the start of the fade.
  EXPECT_TRUE(Near(LayerAt(1, 5, 5), kTint, 1));
  AdvanceTo(engine().modeStart, 500);
  game.RunFrame();
  // Midway between scene and tint: red (64 + 159) / 2 = 111, or 0x6F, the others (64 + 32) / 2 =
  // 48, or 0x30.
  EXPECT_TRUE(Near(Back(5, 5), 0x6F3030, 3));
  // That is 55 + 3 = 58 frames where the pan needs 502 for the same half second.
  EXPECT_EQ(FramesUntilScript(1000), 500 / 9 + 3);
  EXPECT_EQ(LayerAt(0, 5, 5), Back(5, 5));
  EXPECT_TRUE(Near(LayerAt(0, 5, 5), kTint, 1));
  EXPECT_TRUE(Near(LayerAt(65, 5, 5), kTint, 1));
  EXPECT_EQ(ImageTable[1], nullptr);
}

TEST_F(ColourFade, ZeroMsShowsTheTintAtOnceWithoutABackup) {
  SolidLayer(0, 0x404040);
  BackBuffer()->FillRect(0, 0, 800, 600, kGreen);
  delete ImageTable[65];
  ImageTable[65] = nullptr;
  Run(Op68(0, 255, 0, 0, 255), 2);
  EXPECT_EQ(Back(5, 5), kGreen);
  game.RunFrame();
  // Opacity 255 leaves none of the old colour and 255 x 255/256 = 254 of the blue, hence the
  // tolerance of 1.
  EXPECT_TRUE(Near(Back(5, 5), kBlue, 1));
  game.RunFrame();
  EXPECT_EQ(mode(), ModeColourFade);
  game.RunFrame();
  EXPECT_EQ(mode(), ModeScript);
  EXPECT_EQ(ImageTable[65], nullptr);
}

}  // namespace
