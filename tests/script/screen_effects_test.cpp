// Timed screen effects (op 21) on the virtual clock: the shaken steps, the
// flashes, the raster waves row by row, the bouncing window, the layer
// filters, and the ways an effect ends.
#include <cmath>
#include <numbers>
#include <set>

#include "data/config_data.h"
#include "tests/script/play_fixture.h"

using namespace testing_support;

namespace {

using ScreenEffect = PlayTest;

// Runs a short script that starts an effect, then steps the harness and reads the back buffer to
// see what was drawn. Scenes are solid colours or a coded picture whose pixels give their own
// coordinates, so a probe tells which source pixel reached it. The first frame executes the
// command; later ones prepare, draw and finish until the mode is ModeScript again. Clock moves are
// measured from engine fields such as panTime and modeStart, and take effect in the next RunFrame.
Bytes Op21(int kind, std::int32_t ms) { return Cmd(21, 8, static_cast<std::uint8_t>(kind), 0, I32s({ms})); }
Bytes End() { return Cmd(1, 4); }

void CodedScene() { MakeLayer(0, 800, 600, Code); }

// Which step of kind 0 the probe at (100, 100) shows: the step draws layer
// 0 moved by (-16, -16), (16, 16), (16, -16) or (-16, 16).
int ShakePhaseAt100() {
  const std::uint32_t c = Back(100, 100);
  // The difference is that of the source pixel, so its sign is opposite to the move: a picture
  // moved by (-16, -16) puts source (116, 116) under the probe, which gives (16, 16) and phase 0.
  const int dx = CodeX(c) - 100, dy = CodeY(c) - 100;
  if (dx == 16 && dy == 16) return 0;
  if (dx == -16 && dy == -16) return 1;
  if (dx == -16 && dy == 16) return 2;
  if (dx == 16 && dy == -16) return 3;
  return -1;
}

TEST_F(ScreenEffect, KindZeroStepsEvery96MsAndEndsOnTheStillScene) {
  CodedScene();
  Run(Join({Op21(0, 1000), End()}), 1);
  std::vector<int> phases;
  int frames = 0;
  // The frame limit keeps a stuck effect from hanging the test; the mode check after the loop then
  // fails.
  while (mode() == ModeScreenEffect && frames++ < 500) {
    game.RunFrame();
    if (engine().subState == 1 && ShakePhaseAt100() >= 0) phases.push_back(ShakePhaseAt100());
  }
  ASSERT_EQ(mode(), ModeScript);
  int changes = 0;
  for (std::size_t i = 1; i < phases.size(); ++i) {
    // A step stays up for several frames, so equal neighbours count as one; after phase 3 comes (3
    // + 1) % 4 = 0.
    if (phases[i] == phases[i - 1]) continue;
    EXPECT_EQ(phases[i], (phases[i - 1] + 1) % 4);
    ++changes;
  }
  // 1000 / 96 is about 10.4, so at most ten steps can follow the first.
  EXPECT_GE(changes, 9);
  EXPECT_LE(changes, 10);
  EXPECT_EQ(Back(100, 100), Code(100, 100));
  EXPECT_EQ(ImageTable[1], nullptr);
}

TEST_F(ScreenEffect, CutShortItPreparesFinishesAndReturnsInThreeFrames) {
  struct Case {
    const char* name;
    int kind;
    std::int32_t ms;
    void (*input)(ScriptEngine&);
  };
  const Case cases[] = {
      {"effects off", 0, 1000, [](ScriptEngine&) { gConfig.effectsOff = 1; }},
      {"ctrl", 1, 1000, [](ScriptEngine&) { HoldCtrl(); }},
      {"skip", 7, 1000, [](ScriptEngine& e) { e.skipMode = 1; }},
      // A duration of 0 or less counts as elapsed; the waves divide by it.
      {"zero", 9, 0, [](ScriptEngine&) {}},
      {"negative", 9, -7, [](ScriptEngine&) {}},
      {"negative shake", 0, -7, [](ScriptEngine&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CodedScene();
    SolidLayer(1, kRed);
    BackBuffer()->FillRect(0, 0, 800, 600, kGreen);
    // The script has no end command, so the checks must finish on the frame that returns to
    // ModeScript; another frame would run off its end.
    Run(Op21(c.kind, c.ms), 1);
    c.input(engine());
    game.RunFrame();
    EXPECT_EQ(engine().subState, 1);
    game.RunFrame();
    EXPECT_EQ(engine().subState, 2);
    EXPECT_EQ(Back(100, 100), c.kind == 0 || c.kind == 1 ? kGreen : Code(100, 100));  // no step drawn
    game.RunFrame();
    EXPECT_EQ(mode(), ModeScript);
    EXPECT_EQ(Back(100, 100), Code(100, 100));
    EXPECT_EQ(ImageTable[1], nullptr);
    // The cases share one harness: a leftover flag would cut the next effect short and hide what
    // its duration does.
    gConfig.effectsOff = 0;
    engine().skipMode = 0;
    gMouse->ctrl = 0;
  }
}

TEST_F(ScreenEffect, FlashesAlternateTheColourAndTheScene) {
  struct Case {
    int kind;
    std::uint32_t colour;
  };
  for (const Case& c : {Case{3, 0xFFFFFF}, Case{4, 0xAE0000}, Case{5, 0x00C0FF}}) {
    SCOPED_TRACE(c.kind);
    SolidLayer(0, kBlue);
    SolidLayer(65, kGreen);
    Run(Op21(c.kind, 1000), 2);
    EXPECT_EQ(Back(5, 5), kGreen);  // the clean background first
    game.RunFrame();
    EXPECT_EQ(Back(5, 5), c.colour);
    AdvanceTo(engine().panTime, 121);
    game.RunFrame();
    EXPECT_EQ(Back(5, 5), kBlue);
    EXPECT_GT(FramesUntilScript(200), 0);
    EXPECT_EQ(Back(5, 5), kBlue);
  }
}

// Takes degrees because effectTime and the row number are added as degrees, so one full wave spans
// 360 rows.
double Sin(double degrees) { return std::sin(degrees * std::numbers::pi / 180.0); }

TEST_F(ScreenEffect, WavesShiftOrSampleEachRow) {
  for (int kind : {7, 8, 9}) {
    SCOPED_TRACE(kind);
    CodedScene();
    Run(Op21(kind, 5000), 3);
    BackBuffer()->FillRect(0, 0, 800, 600, kGreen);
    // Past the first fifth the swings are full: 32 pixels, 24 for kind 9's
    // second wave.
    AdvanceTo(engine().modeStart, 2000);
    // Read before the frame, because the rows are drawn with this value and it is advanced by 2 or
    // 3 in the same frame.
    const int c = engine().effectTime;
    game.RunFrame();
    EXPECT_EQ(engine().effectTime, c + (kind == 8 ? 3 : 2));
    int checked = 0;
    for (int y = 1; y < 599; y += 7) {
      const double dv = Sin(c + y) * 32, sv = Sin(c - y + 600) * 24;
      // Away from whole numbers, where libm may land either side.
      if (std::abs(dv - std::round(dv)) < 1e-6 || std::abs(sv - std::round(sv)) < 1e-6) continue;
      // The cast truncates towards zero: at c + y = 45 the swing is 22.6, d is 22, and kind 7
      // shows source column 378 at column 400.
      const int d = static_cast<int>(dv);
      const int s = kind == 7 ? y : kind == 8 ? y + d : y + static_cast<int>(sv);
      const int shift = kind == 8 ? 0 : d;
      // A sampled row outside 1 to 599 is not drawn, so the green fill stays; row 0 counts as
      // outside too.
      if (s <= 0 || s >= 600) {
        EXPECT_EQ(Back(400, y), kGreen) << y;
        continue;
      }
      EXPECT_EQ(Back(400, y), Code(400 - shift, s)) << y;
      // Moved right, the left edge keeps what the back buffer held.
      if (shift > 0) {
        EXPECT_EQ(Back(0, y), kGreen) << y;
      }
      if (shift < 0) {
        EXPECT_EQ(Back(799 + shift, y), Code(799, s)) << y;
      }
      ++checked;
    }
    // The loop visits 86 rows; this makes sure the skips above have not emptied the test.
    EXPECT_GT(checked, 50);
    gMouse->ctrl = 1;
    EXPECT_EQ(FramesUntilScript(5), 2);
    EXPECT_EQ(Back(400, 300), Code(400, 300));
    gMouse->ctrl = 0;
  }
}

TEST_F(ScreenEffect, TheWindowBouncesSideways) {
  delete WindowImage;
  WindowImage = nullptr;
  WindowImage = SolidLayer(2, kRed, 800, 164);
  // WindowImage now owns the picture; leaving it in the table as well would give it two owners.
  ImageTable[2] = nullptr;
  SolidLayer(0, kBlue);
  Run(Op21(14, 1000), 3);
  EXPECT_EQ(gScene->dirtyRect.top, 436);
  // Phase 0: the window 8 pixels to the left.
  EXPECT_EQ(Back(791, 500), kRed);
  EXPECT_EQ(Back(792, 500), kBlue);
  AdvanceTo(engine().panTime, 97);
  game.RunFrame();
  EXPECT_EQ(Back(799, 500), kRed);  // phase 1: in place
  AdvanceTo(engine().panTime, 97);
  game.RunFrame();
  EXPECT_EQ(Back(7, 500), kBlue);  // phase 2: 8 to the right
  EXPECT_EQ(Back(8, 500), kRed);
}

TEST_F(ScreenEffect, FiltersLeaveLayerOneFilteredWithoutChangingTheScreen) {
  struct Case {
    int kind;
    std::uint32_t layer1;
    std::uint8_t filter;
  };
  // Kind 11 inverts each colour byte (0xFF - 0x12 = 0xED), while kind 13 leaves the pixels as they
  // were and only sets the filter number.
  for (const Case& c : {Case{11, 0xEDCBA9, 1}, Case{13, 0x123456, 2}}) {
    SCOPED_TRACE(c.kind);
    SolidLayer(0, kBlue);
    SolidLayer(1, 0x123456);
    BackBuffer()->FillRect(0, 0, 800, 600, kGreen);
    Run(Op21(c.kind, 1000), 1);
    EXPECT_EQ(FramesUntilScript(5), 3);
    EXPECT_EQ(LayerAt(1, 10, 10), c.layer1);
    EXPECT_EQ(engine().layerFilter, c.filter);
    EXPECT_EQ(Back(10, 10), kGreen);
  }
}

TEST_F(ScreenEffect, KindsWithoutADrawingWaitTheirTimeAndDropLayerOne) {
  SolidLayer(0, kBlue);
  SolidLayer(1, kRed);
  BackBuffer()->FillRect(0, 0, 800, 600, kGreen);
  Run(Op21(20, 300), 1);
  const int frames = FramesUntilScript(100);
  // A frame is taken as 9 ms, so 300 ms must last 33 to 36 frames.
  EXPECT_GE(frames, 300 / 9);
  EXPECT_LE(frames, 300 / 9 + 3);
  EXPECT_EQ(ImageTable[1], nullptr);
  EXPECT_EQ(Back(10, 10), kGreen);
}

}  // namespace
