// Sprites and faces: where a sprite and its face cell land on layer 1, what
// the sprite table records, the boxes of a missing picture, the crossfade
// after a face, and the redraw of the recorded sprite set.
#include "script/sprites.h"
#include "frame/input_state.h"
#include "tests/script/scene_fixture.h"

using namespace testing_support;

namespace {

// The expected values mask off the top byte because the pixels read back are compared as plain
// 0x204060.
constexpr std::uint32_t kSprite = 0xFF204060;

// The sprite images, layers and face atlases are globals, so the tests share them through the
// engine's own tables. SetUp paints layer 1 black, which lets any pixel that is not 0 count as
// drawn.
class Sprites : public SceneTest {
 protected:
  void SetUp() override {
    // An odd width makes the rounding of the half visible: 301 / 2 is 150, which leaves 150
    // columns on either side of the middle one.
    WritePicture("chara/wide.bmp", 301, 400, kSprite);
    WritePicture("chara/other.bmp", 10, 10, 0xFF0000FF);
    Solid(ImageTable[1], 0xFF000000);
  }
  void TearDown() override {
    // The loop variable is a reference so that the table entry itself becomes null. A copy would
    // leave a dangling pointer for the next test.
    for (Image*& atlas : FaceAtlases) {
      delete atlas;
      atlas = nullptr;
    }
    // Only slot 2 has its row index changed here; a test that sets another slot's index has to
    // reset it as well.
    FaceRowIndex[2] = 0;
  }
  // Face atlas of slot 2: 5 columns x 3 rows of 40x43 cells (row 0 of the
  // frame table), cell (c, r) coloured 0x0C0R00 + 1.
  static void MakeAtlas() {
    Image* atlas = Solid(FaceAtlases[2], 0, 200, 129);
    // The added 1 keeps cell (0, 0) from being pure black, which would look like an undrawn layer.
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 5; ++c) atlas->FillRect(c * 40, r * 43, 40, 43, 0xFF000001u | c << 16 | r << 8);
  }
};

TEST_F(Sprites, ASpriteStandsCentredOnItsXWithItsTopAtY) {
  // Each command takes one frame, so the frame count equals the number of commands.
  Run(Join({LoadSprite(2, "wide.bmp"), ShowSprite(2, 5, 400, 120)}), 2);
  EXPECT_EQ(Rgb(Layer(1), 249, 150), 0u);
  EXPECT_EQ(Rgb(Layer(1), 250, 150), kSprite & 0xFFFFFF);  // 400 - 301 / 2
  // 301 columns from 250 end at 550, so 249 and 551 are the first pixels outside.
  EXPECT_EQ(Rgb(Layer(1), 550, 150), kSprite & 0xFFFFFF);
  EXPECT_EQ(Rgb(Layer(1), 551, 150), 0u);
  EXPECT_EQ(Rgb(Layer(1), 300, 119), 0u);
  EXPECT_EQ(Rgb(Layer(1), 300, 120), kSprite & 0xFFFFFF);
  EXPECT_EQ(gScene->spriteX[2], 400);
  EXPECT_EQ(gScene->spriteShown[2], 1);
  EXPECT_EQ(gScene->spriteExtra[2], 5);
  EXPECT_EQ(engine().lastSpriteX, 400);
  EXPECT_EQ(engine().lastSpriteY, 120);
  EXPECT_EQ(BoxCount(), 0u);
}

TEST_F(Sprites, TheLeftEdgeIsASixteenBitValue) {
  EXPECT_EQ(SpriteLeft(400, 301), 250);
  // -32768 - 2 is -32770, which does not fit in sixteen bits and wraps round to 32766.
  EXPECT_EQ(SpriteLeft(-32768, 4), 32766);
  EXPECT_EQ(SpriteLeft(-3, 3), -4);
}

TEST_F(Sprites, LoadingAPictureResetsTheSlotsEntryButLeavesItsDrawing) {
  // The second load reuses slot 2, so the entry's position, shown flag and extra value return to 0
  // while the pixels already on layer 1 stay.
  Run(Join({LoadSprite(2, "wide.bmp"), ShowSprite(2, 5, 400, 0), LoadSprite(2, "other.bmp")}), 3);
  EXPECT_STREQ(gScene->spriteNames[2], "other.bmp");
  EXPECT_EQ(gScene->spriteX[2], 0);
  EXPECT_EQ(gScene->spriteShown[2], 0);
  EXPECT_EQ(gScene->spriteExtra[2], 0);
  EXPECT_EQ(Rgb(Layer(1), 300, 10), kSprite & 0xFFFFFF);
  EXPECT_EQ(SpriteImages[2]->Width(), 10);
}

TEST_F(Sprites, ASlotNeverLoadedShowsNotBaseAndRecordsNothing) {
  Run(ShowSprite(6, 3, 123, 45), 1);
  const auto boxes = game.dialogs().boxes();
  // The count is asserted, not just expected, because reading boxes[0] of an empty list would be
  // undefined.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Not Base");
  EXPECT_EQ(boxes[0].caption, "Error");
  EXPECT_EQ(boxes[0].owner, nullptr);
  EXPECT_EQ(gScene->spriteShown[6], 0);
  EXPECT_EQ(gScene->spriteX[6], 0);
  EXPECT_EQ(engine().lastSpriteX, 123);  // remembered before the check
  EXPECT_EQ(mode(), ModeScript);
}

TEST_F(Sprites, WithoutLayerOneTheSpriteIsRecordedButNotDrawn) {
  delete ImageTable[1];
  // The entry is cleared after the delete because the sprite code tests this pointer to find out
  // whether the layer exists.
  ImageTable[1] = nullptr;
  Run(Join({LoadSprite(2, "wide.bmp"), ShowSprite(2, 1, 400, 0)}), 2);
  const auto boxes = game.dialogs().boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Not cdib[1]");
  EXPECT_EQ(boxes[0].caption, "Error:SetScrCharSet");
  EXPECT_EQ(boxes[0].owner, game.window());
  // The slot is marked as shown before the layer is looked at, so a missing layer costs only the
  // drawing. A slot without a picture fails earlier and records nothing.
  EXPECT_EQ(gScene->spriteShown[2], 1);
  EXPECT_EQ(ImageTable[1], nullptr);
}

TEST_F(Sprites, AFaceCellComesFromItsColumnAndRowAndSitsAtItsRowsOffset) {
  MakeAtlas();
  Run(Join({LoadSprite(2, "wide.bmp"), ShowSprite(2, 0, 400, 100), ShowSpriteFace(2, 7, 500)}), 3);
  // Face 7: column 2, row 1; frame row 0 puts the 40x43 cell at (174, 146)
  // from the sprite's corner (250, 100).
  EXPECT_EQ(Rgb(Layer(1), 250 + 174, 100 + 146), 0x020101u);
  // The cell's last pixel is at +39, +42. One column further right, or one to the left of its
  // first, the sprite itself must show again.
  EXPECT_EQ(Rgb(Layer(1), 250 + 174 + 39, 100 + 146 + 42), 0x020101u);
  EXPECT_EQ(Rgb(Layer(1), 250 + 174 + 40, 100 + 146), kSprite & 0xFFFFFF);
  EXPECT_EQ(Rgb(Layer(1), 250 + 173, 100 + 146), kSprite & 0xFFFFFF);
  // The face number replaces the extra value 0 that ShowSprite had stored, while the position is
  // kept.
  EXPECT_EQ(gScene->spriteExtra[2], 7);
  EXPECT_EQ(gScene->spriteX[2], 400);
  EXPECT_EQ(engine().effectKind, 7);
  EXPECT_EQ(engine().effectTime, 500);
  EXPECT_EQ(engine().slotIndex, 2);
  EXPECT_EQ(mode(), ModeFaceCrossfade);
  EXPECT_EQ(BoxCount(), 0u);
}

TEST_F(Sprites, TheFaceRowIndexPicksTheFrameRow) {
  FaceRowIndex[2] = 28;  // (0, 35, 389, 193)
  // Face 6 is column 1, row 1 of five columns, so its source corner is one whole cell in, (389,
  // 193). The first two numbers of the frame row are the offset on the sprite, the last two the
  // cell's size.
  const FaceCell cell = FaceCellOf(2, 6);
  EXPECT_EQ(cell.dx, 0);
  EXPECT_EQ(cell.dy, 35);
  EXPECT_EQ(cell.sx, 389);
  EXPECT_EQ(cell.sy, 193);
  EXPECT_EQ(cell.width, 389);
  FaceRowIndex[2] = 5;
  EXPECT_EQ(FaceCellOf(2, 0).dx, 107);
  // A width of 0 marks the lack of a cell, so an index outside the table gives an empty result in
  // place of a read past its end.
  FaceRowIndex[2] = 60000;  // outside the table: no cell
  EXPECT_EQ(FaceCellOf(2, 0).width, 0);
}

TEST_F(Sprites, WithoutAnAtlasTheBaseSpriteIsDrawnAndTheCrossfadeStillRuns) {
  // MakeAtlas is not called, so slot 2 has a picture but no faces.
  Run(Join({LoadSprite(2, "wide.bmp"), ShowSprite(2, 0, 400, 0), ShowSpriteFace(2, 7, 0)}), 3);
  const auto boxes = game.dialogs().boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Not FaceFrame");
  EXPECT_EQ(boxes[0].caption, "Error:SetScrCharSet");
  EXPECT_EQ(mode(), ModeFaceCrossfade);
  EXPECT_EQ(gScene->spriteExtra[2], 7);
  game.RunFrames(3);
  EXPECT_EQ(mode(), ModeScript);
}

TEST_F(Sprites, AFaceOnASlotNeverLoadedShowsNotFrameAndStillCrossfades) {
  Run(ShowSpriteFace(3, 1, 0), 1);
  const auto boxes = game.dialogs().boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Not Frame");
  // The slot stays unshown, yet the mode changes, so the script waits for a crossfade even though
  // no face was drawn.
  EXPECT_EQ(gScene->spriteShown[3], 0);
  EXPECT_EQ(mode(), ModeFaceCrossfade);
}

class FaceCrossfade : public Sprites {
 protected:
  // Layer 0 red, layer 1 green with a sprite, the window area of layer 1 blue.
  void Prepare(std::int32_t ms) {
    // Each source has its own colour, so one pixel tells where it came from: red is the old scene,
    // green the new one, blue the window area, and 0x111111 a back buffer not yet drawn to.
    Solid(ImageTable[0], 0xFFFF0000);
    Solid(ImageTable[1], 0xFF00FF00);
    Layer(1)->FillRect(0, 436, 800, 164, 0xFF0000FF);
    Solid(WindowImage, 0, 800, 164);
    Solid(BackBuffer(), 0xFF111111);
    engine().windowShown = 1;
    Run(Join({LoadSprite(2, "other.bmp"), ShowSprite(2, 0, 400, 0), ShowSpriteFace(2, 0, ms)}), 3);
    ASSERT_EQ(mode(), ModeFaceCrossfade);
    // No atlas exists, so the face command has shown a box; it is cleared to let the tests begin
    // without one.
    game.dialogs().Clear();
  }
};

TEST_F(FaceCrossfade, UnderCtrlTheWindowGoesFirstThenTheEndPictureThenTheScript) {
  Prepare(1000);
  gMouse->ctrl = 1;
  // The first frame takes the window away and sets the level to 255 without blending, so only the
  // window area changes on the back buffer.
  game.RunFrame();
  EXPECT_EQ(Rgb(BackBuffer(), 10, 500), 0x0000FFu);  // the snapshot's window area
  EXPECT_EQ(Rgb(BackBuffer(), 10, 10), 0x111111u);   // no crossfade step
  EXPECT_EQ(engine().windowShown, 0);
  EXPECT_EQ(engine().progressLevel, 255);
  // The second frame copies the end picture to the back buffer and to layer 0. The mode changes
  // only in the third.
  game.RunFrame();
  EXPECT_EQ(Rgb(BackBuffer(), 10, 10), 0x00FF00u);
  EXPECT_EQ(Rgb(Layer(0), 10, 10), 0x00FF00u);
  EXPECT_EQ(Rgb(Layer(0), 400, 5), 0x0000FFu);  // the sprite reached the shown scene
  EXPECT_EQ(mode(), ModeFaceCrossfade);
  game.RunFrame();
  EXPECT_EQ(mode(), ModeScript);
  EXPECT_EQ(engine().subState, 0);
  gMouse->ctrl = 0;
}

TEST_F(FaceCrossfade, TheLevelFollowsTheClockUntilTheDurationHasPassed) {
  Prepare(1000);
  game.RunFrame();  // sub-states 0 and 1: level 0 draws nothing
  EXPECT_EQ(Rgb(BackBuffer(), 10, 10), 0x111111u);
  // The frame itself adds the last millisecond, giving 500 of 1000 and a level of 127.
  game.clock().Advance(499);
  game.RunFrame();
  EXPECT_EQ(engine().progressLevel, 500 * 255 / 1000);
  const std::uint32_t mid = Rgb(BackBuffer(), 10, 10);
  // Red and green each stand near half of 255 here; the loose bound of 0x60 leaves room for
  // rounding in the blend.
  EXPECT_GT(mid >> 8 & 0xFF, 0x60u);
  EXPECT_GT(mid >> 16 & 0xFF, 0x60u);
  game.clock().Advance(600);
  game.RunFrame();  // past the duration: the fade ends
  EXPECT_EQ(engine().progressLevel, 255);
  game.RunFrames(2);
  EXPECT_EQ(Rgb(BackBuffer(), 10, 10), 0x00FF00u);
  EXPECT_EQ(mode(), ModeScript);
}

TEST_F(FaceCrossfade, ADurationOfZeroOrLessHasAlreadyPassed) {
  // Prepare repaints the layers and the back buffer, so the second duration cannot pass on the
  // picture left by the first.
  for (std::int32_t ms : {0, -5}) {
    Prepare(ms);
    game.RunFrames(3);
    EXPECT_EQ(mode(), ModeScript) << ms;
    EXPECT_EQ(Rgb(BackBuffer(), 10, 10), 0x00FF00u) << ms;
  }
}

TEST_F(Sprites, TheSpriteSetIsRedrawnFromItsNamesAtTheTop) {
  // SetUp writes no picture under chara/sub, so finding the 10-pixel one means that the directory
  // part of the name was dropped.
  Run(Join({LoadSprite(2, "wide.bmp"), ShowSprite(2, 0, 400, 120), LoadSprite(5, "sub\\other.bmp")}), 3);
  Image* target = nullptr;
  Solid(target, 0xFF000000);
  engine().DrawSpriteSet(target);
  EXPECT_EQ(Rgb(target, 250, 0), kSprite & 0xFFFFFF);  // the table keeps no y
  EXPECT_EQ(Rgb(target, 250, 399), kSprite & 0xFFFFFF);
  // The picture is 400 rows high and now starts at row 0 instead of 120, so row 400 is the first
  // one below it.
  EXPECT_EQ(Rgb(target, 250, 400), 0u);
  // Slot 5 is named but not shown: reloaded by its file name, not drawn.
  ASSERT_NE(SpriteImages[5], nullptr);
  EXPECT_EQ(SpriteImages[5]->Width(), 10);
  EXPECT_EQ(Rgb(target, 0, 0), 0u);
  delete target;
}

}  // namespace
