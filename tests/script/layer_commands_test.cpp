// The layer commands: what each draws into which layer, the backups 65 and 66
// they keep, the names and values they record for a save, the gallery mark,
// and out-of-range operands that skip the effect while the script goes on.
#include <cstring>

#include "data/config_data.h"
#include "tests/script/scene_fixture.h"

using namespace testing_support;

namespace {

// Scripts joined from command bytes are run for a given number of frames, and the layers, the
// recorded names and the engine values are then compared. Each background file has its own solid
// colour, so one pixel tells which picture a layer holds. A background loaded into layer 1 is also
// kept in backup 65, the scene without sprites; sprites and tints change layer 1 alone, and
// clearing sprites rebuilds it from that backup. Most tests rely on this order: load layer 1
// first, then draw on it, then compare it with the backups.
constexpr std::uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

class LayerCommands : public SceneTest {
 protected:
  void SetUp() override {
    WritePicture("bmp/a.bmp", 800, 600, kRed);
    WritePicture("bmp/b.bmp", 800, 600, kGreen);
    WritePicture("bmp/sub/c.bmp", 800, 600, kBlue);
    WritePicture("chara/s.bmp", 100, 200, 0xFF123456);
  }
  // A sprite drawn on slot `slot` at x 400, so the table has an entry.
  Bytes Sprite(int slot) { return Join({LoadSprite(slot, "s.bmp"), ShowSprite(slot, 9, 400, 0)}); }
};

TEST_F(LayerCommands, ABackgroundOnLayerOneRecordsItsFileNameAndRefreshesBothBackups) {
  // Nonzero values are planted here so that the zeros expected below prove that the load reset
  // them.
  engine().tintColour = 5;
  engine().overlayLayerOn = 1;
  engine().layerFilter = 2;
  Run(Join({Sprite(3), LoadBackground(1, "sub\\c.bmp")}), 3);
  EXPECT_STREQ(gScene->layerNames[1], "c.bmp");  // recorded without its directory, loaded with it
  EXPECT_EQ(Rgb(Layer(1), 0, 0), 0x0000FFu);
  EXPECT_EQ(Rgb(Layer(65), 799, 599), 0x0000FFu);
  EXPECT_EQ(Rgb(Layer(66), 0, 0), 0x0000FFu);
  // The backups are two separate images, so one can be refreshed while the other keeps its
  // picture.
  EXPECT_NE(Layer(65), Layer(66));
  EXPECT_EQ(gScene->spriteShown[3], 0);
  EXPECT_EQ(gScene->spriteX[3], 0);
  EXPECT_EQ(gScene->spriteExtra[3], 0);
  EXPECT_EQ(engine().tintColour, 0);
  EXPECT_EQ(engine().overlayLayerOn, 0);
  EXPECT_EQ(engine().layerFilter, 0);
  EXPECT_EQ(engine().resetLoadFlag, 0);
  EXPECT_EQ(mode(), ModeScript);
}

TEST_F(LayerCommands, ABackgroundOnAnotherLayerLeavesTheBackups) {
  Run(Join({LoadBackground(1, "a.bmp"), LoadBackground(2, "b.bmp"), LoadBackground(0, "missing.bmp")}), 3);
  EXPECT_EQ(Rgb(Layer(2), 0, 0), 0x00FF00u);
  // Red from the first load is still in backup 65 after the green picture went to layer 2.
  EXPECT_EQ(Rgb(Layer(65), 0, 0), 0xFF0000u);
  EXPECT_STREQ(gScene->layerNames[2], "b.bmp");
  // A picture that cannot be read leaves an image without pixels, silently.
  ASSERT_NE(Layer(0), nullptr);
  EXPECT_EQ(Layer(0)->Width(), 0);
  // The name is recorded whether or not the file could be read.
  EXPECT_STREQ(gScene->layerNames[0], "missing.bmp");
  EXPECT_EQ(BoxCount(), 0u);
}

TEST_F(LayerCommands, OnlyOpFifteenMarksTheGalleryByTheNameAsWrittenWithoutCase) {
  for (const char* name : {"E001B.BMP", "e020b.bmp", "e001a", "bmp\\e001a.bmp", "e001c.bmp"})
    WritePicture(std::string("bmp/") + name, 8, 8, kRed);
  struct Case {
    int op;
    const char* name;
    int flag;  // -1: no flag
  };
  const Case cases[] = {
      {15, "E001B.BMP", 0 * 4 + 1}, {15, "e020b.bmp", 33 * 4 + 1}, {15, "e001a", -1},
      {15, "bmp\\e001a.bmp", -1},   {16, "e001c.bmp", -1},
  };
  for (const Case& c : cases) {
    // Marks are cleared for each case, because the sum below must count one command's effect
    // alone.
    std::memset(gConfig.cgSeen, 0, sizeof gConfig.cgSeen);
    const std::string name = c.name;
    Run(c.op == 15 ? LoadBackground(2, name) : LoadBackgroundReset(2, name), 1);
    // A sum of 1 together with the expected flag being set proves that no other picture was
    // marked. For e020b.bmp that flag is 33 * 4 + 1 = 133.
    int set = 0;
    for (std::uint8_t flag : gConfig.cgSeen) set += flag;
    EXPECT_EQ(set, c.flag < 0 ? 0 : 1) << c.name;
    if (c.flag >= 0) {
      EXPECT_EQ(gConfig.cgSeen[c.flag], 1) << c.name;
    }
  }
}

TEST_F(LayerCommands, TheResetLoadDropsTheSlotPicturesAndRefreshesOnlyBackup66) {
  Run(LoadBackground(1, "a.bmp"), 1);
  // The pointer is kept as well as the colour checked, so even a new image with the same content
  // in backup 65 would be noticed.
  Image* clean = Layer(65);
  for (Image*& slot : EffectImages) Solid(slot, kRed, 4, 4);
  engine().particleKind = 0;
  // The script is stored and started by hand instead of through Run, which leaves room to plant
  // particleArea between the start and the first frame.
  StoreScript("t.s", Join({LoadBackgroundReset(1, "b.bmp"), LoadBackgroundReset(2, "a.bmp")}));
  Start("t.s");
  engine().particleArea = RECT{1, 2, 3, 4};  // as a slot motion leaves it
  game.RunFrame();
  EXPECT_EQ(Layer(65), clean);
  EXPECT_EQ(Rgb(Layer(65), 0, 0), 0xFF0000u);
  EXPECT_EQ(Rgb(Layer(66), 0, 0), 0x00FF00u);
  EXPECT_EQ(Rgb(Layer(1), 0, 0), 0x00FF00u);
  for (Image* slot : EffectImages) EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(engine().resetLoadFlag, 1);
  EXPECT_STREQ(gScene->layerNames[1], "b.bmp");
  EXPECT_EQ(engine().particleArea.right, 3);  // left alone without a particle kind
  // The second load runs in the next frame, now with a particle kind set, and this time the area
  // is widened to the whole screen.
  engine().particleKind = 4;
  engine().particleArea = RECT{1, 2, 3, 4};
  gScene->mode = ModeScript;
  game.RunFrame();
  EXPECT_EQ(engine().particleArea.right, 800);
  EXPECT_EQ(engine().particleArea.bottom, 600);
}

TEST_F(LayerCommands, ClearingSpritesRebuildsLayerOneAndKeepsTableEntriesTenToFourteen) {
  for (Image*& slot : EffectImages) Solid(slot, kRed, 4, 4);
  // Six commands take six frames: one load, two for each sprite and the clearing.
  Run(Join({LoadBackground(1, "a.bmp"), Sprite(3), Sprite(12), ClearSprites(0)}), 6);
  EXPECT_EQ(Rgb(Layer(1), 400, 10), 0xFF0000u);  // the sprite's pixels are gone
  EXPECT_EQ(gScene->spriteShown[3], 0);
  EXPECT_EQ(gScene->spriteX[3], 0);
  EXPECT_EQ(gScene->spriteExtra[3], 0);
  // Entry 12 still says its sprite is shown, although layer 1 was rebuilt from the backup without
  // any sprite pixels.
  EXPECT_EQ(gScene->spriteShown[12], 1);
  EXPECT_EQ(gScene->spriteX[12], 400);
  EXPECT_EQ(gScene->spriteExtra[12], 9);
  EXPECT_STREQ(gScene->spriteNames[3], "s.bmp");  // the names stay
  for (Image* slot : EffectImages) EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(engine().particleArea.right, 800);
}

TEST_F(LayerCommands, ClearingSpritesWithReloadChangesTheShownSceneButNotLayerOne) {
  Run(Join({LoadBackground(1, "a.bmp"), Sprite(0)}), 3);
  // Changing the recorded name makes the source of the reload visible: green can only come from
  // b.bmp, while the picture loaded earlier was red.
  std::strcpy(gScene->layerNames[1], "b.bmp");  // the recorded name is what is reloaded
  Run(ClearSprites(1), 1);
  EXPECT_EQ(Rgb(Layer(65), 0, 0), 0x00FF00u);
  EXPECT_EQ(Rgb(Layer(0), 0, 0), 0x00FF00u);
  EXPECT_EQ(Rgb(BackBuffer(), 0, 0), 0x00FF00u);
  // Layer 1 still has the old background and the sprite's pixels, so after a reload it no longer
  // matches the shown scene.
  EXPECT_EQ(Rgb(Layer(1), 0, 0), 0xFF0000u);
  EXPECT_EQ(Rgb(Layer(1), 400, 10), 0x123456u);
  EXPECT_EQ(gScene->spriteShown[0], 0);
}

TEST_F(LayerCommands, ClearingSpritesWithoutABackupCopiesNothing) {
  // Layer 1 is painted directly instead of by a command, which leaves backup 65 null; both forms
  // of the command must cope with that and leave layer 1 as it is.
  Solid(ImageTable[1], kBlue);
  Run(ClearSprites(1), 1);
  Run(ClearSprites(0), 1);
  EXPECT_EQ(Layer(65), nullptr);
  EXPECT_EQ(Rgb(Layer(1), 0, 0), 0x0000FFu);
  EXPECT_EQ(Rgb(Layer(0), 0, 0), 0u);
}

TEST_F(LayerCommands, AFillRecordsItsMarkerAndColourAndBacksUpLayerOne) {
  Run(LoadBackground(1, "a.bmp"), 1);
  Run(FillLayer(1, 0x80112233), 1);
  // The raw pixel is read because Rgb drops the alpha byte, and the fill has to store 0x80 there
  // unblended.
  EXPECT_EQ(*reinterpret_cast<std::uint32_t*>(Layer(1)->PixelAddress(799, 599)), 0x80112233u);
  EXPECT_EQ(Rgb(Layer(65), 0, 0), 0x112233u);
  EXPECT_EQ(Rgb(Layer(66), 0, 0), 0xFF0000u);  // left as it was
  // A filled layer has no file name, so the single character 1 takes its place in the record, and
  // fillColour holds what is needed to repeat the fill.
  EXPECT_EQ(gScene->layerNames[1][0], '\x01');
  EXPECT_EQ(gScene->layerNames[1][1], '\0');
  EXPECT_EQ(engine().fillColour, static_cast<std::int32_t>(0x80112233));
  // Opaque white is white, not the surface's fill colour.
  Run(FillLayer(3, 0xFFFFFFFF), 1);
  EXPECT_EQ(*reinterpret_cast<std::uint32_t*>(Layer(3)->PixelAddress(5, 5)), 0xFFFFFFFFu);
  EXPECT_EQ(Layer(3)->Width(), 800);
  // The colour is kept in a signed field, where 0xFFFFFFFF reads as -1.
  EXPECT_EQ(engine().fillColour, -1);
}

TEST_F(LayerCommands, ATintBlendsLayerOneOnlyAndRecordsItsColourEvenAtOpacityZero) {
  Run(FillLayer(1, 0xFF000000), 1);
  // At opacity 0 the picture does not change, but the colour is still recorded, packed as opacity,
  // red, green and blue from the top byte down.
  Run(TintLayer(0, 255, 255, 255), 1);
  EXPECT_EQ(Rgb(Layer(1), 0, 0), 0u);
  EXPECT_EQ(engine().tintColour, 0x00FFFFFF);
  engine().overlayLayerOn = 1;
  // Over black the first term is 0, which leaves 255 * 128 / 256 = 127 for red and 64 * 128 / 256
  // = 32 for blue.
  Run(TintLayer(128, 255, 0, 64), 1);
  // dst * (255 - o) / 256 + colour * o / 256, each term floored.
  EXPECT_EQ(Rgb(Layer(1), 10, 10), (255u * 128 / 256) << 16 | (64u * 128 / 256));
  EXPECT_EQ(engine().tintColour, static_cast<std::int32_t>(0x80FF0040));
  EXPECT_EQ(engine().overlayLayerOn, 0);
  EXPECT_EQ(Rgb(Layer(65), 10, 10), 0u);  // the backup stays untinted
}

TEST_F(LayerCommands, ATintWithoutLayerOneDoesNothing) {
  Run(TintLayer(200, 1, 2, 3), 1);
  // Without layer 1 not even the colour is recorded, unlike a tint at opacity 0.
  EXPECT_EQ(engine().tintColour, 0);
  EXPECT_EQ(mode(), ModeScript);
}

TEST_F(LayerCommands, RectangleCopiesAreOpaqueAndDrawNothingFromOutsideTheirSource) {
  // The source has alpha 0, so a blended copy would leave the red target unchanged; seeing its
  // colour there proves an opaque copy.
  Solid(ImageTable[2], 0x00ABCDEF, 100, 100);
  Solid(ImageTable[3], kRed);
  // The second rectangle reaches to 60 + 50 = 110 in a source 100 wide, and is dropped whole
  // rather than cut down to the 40 columns that exist.
  Run(Join({CopyRect(3, 10, 20, 2, 0, 0, 50, 40), CopyRect(3, 200, 200, 2, 60, 60, 50, 50),
            CopyRect(64, 0, 0, 2, 0, 0, 8, 8)}),
      3);
  EXPECT_EQ(Rgb(Layer(3), 10, 20), 0xABCDEFu);
  // The copy starts at (10, 20) and is 50x40, so its last pixel is (59, 59) and x 60 is already
  // outside.
  EXPECT_EQ(Rgb(Layer(3), 59, 59), 0xABCDEFu);
  EXPECT_EQ(Rgb(Layer(3), 60, 20), 0xFF0000u);
  EXPECT_EQ(Rgb(Layer(3), 210, 210), 0xFF0000u);  // the rectangle leaves its 100x100 source
  EXPECT_EQ(Rgb(BackBuffer(), 7, 7), 0xABCDEFu);  // the back buffer may be a destination
}

TEST_F(LayerCommands, BlankLayersTakeTheirSizeAndStayEmptyBeyondTheCaps) {
  Run(Join({CreateLayer(5, 320, 240), CreateLayer(6, -1, -1)}), 2);
  EXPECT_EQ(Layer(5)->Width(), 320);
  EXPECT_EQ(Layer(5)->Height(), 240);
  EXPECT_EQ(Rgb(Layer(5), 319, 239), 0u);
  // The refused size still leaves an image object in the layer, just one without pixels.
  ASSERT_NE(Layer(6), nullptr);
  EXPECT_EQ(Layer(6)->Width(), 0);  // 65535 x 65535 is refused
  EXPECT_EQ(gScene->layerNames[5][0], 0);
}

TEST_F(LayerCommands, TheOverlayLayerIsACopyOfTheCleanBackground) {
  engine().tintColour = 7;
  Run(Join({LoadBackground(1, "a.bmp"), Sprite(0), OverlayLayer(4)}), 4);
  EXPECT_EQ(Rgb(Layer(1), 400, 10), 0x123456u);
  // The sprite is in layer 1 but not in the copy, which shows that the copy comes from backup 65.
  EXPECT_EQ(Rgb(Layer(4), 400, 10), 0xFF0000u);
  EXPECT_EQ(engine().overlayLayerOn, 1);
  // The overlay layer and the tint exclude each other: making the layer clears the tint colour,
  // just as a tint switches overlayLayerOn off.
  EXPECT_EQ(engine().tintColour, 0);
  // Made from itself, backup 65 is replaced first and comes out blank.
  Run(OverlayLayer(65), 1);
  EXPECT_EQ(Rgb(Layer(65), 0, 0), 0u);
}

// What a save reads back after a scene was built.
TEST_F(LayerCommands, TheSceneStateHoldsWhatASaveRecords) {
  // Nine commands are given nine frames. The tint has to come after the load into layer 1, since
  // it does nothing while that layer is empty.
  Run(Join({LoadBackground(0, "sub\\c.bmp"), FillLayer(2, 0x00102030), LoadBackgroundReset(1, "b.bmp"),
            LoadSprite(4, "chara2\\s.bmp"), ShowSprite(4, 77, 321, 45), TintLayer(10, 1, 2, 3), Cmd(63, 4, 0, 6),
            Cmd(52, 4, 0, 3), SetDay(2)}),
      9);
  EXPECT_STREQ(gScene->layerNames[0], "c.bmp");
  EXPECT_STREQ(gScene->layerNames[1], "b.bmp");
  EXPECT_STREQ(gScene->layerNames[2], "\x01");
  EXPECT_STREQ(gScene->spriteNames[4], "chara2\\s.bmp");  // as written
  EXPECT_EQ(gScene->spriteX[4], 321);
  EXPECT_EQ(gScene->spriteShown[4], 1);
  EXPECT_EQ(gScene->spriteExtra[4], 77);
  EXPECT_EQ(engine().fillColour, 0x00102030);
  // Opacity 10 and the colour 1, 2, 3 are packed one byte each, giving 0x0A010203.
  EXPECT_EQ(engine().tintColour, 0x0A010203);
  EXPECT_EQ(engine().overlayLayerOn, 0);
  EXPECT_EQ(engine().resetLoadFlag, 1);
  EXPECT_EQ(engine().layerFilter, 0);
  EXPECT_EQ(engine().particleKind, 6);
  EXPECT_EQ(engine().weather, 3);
  EXPECT_EQ(engine().day, 2);
}

// Operands outside their tables: the effect is skipped, no box is shown and
// the next command runs.
TEST_F(LayerCommands, OutOfRangeOperandsSkipTheEffect) {
  // Layer 1 gets a valid picture, both as a source for the copies and as a witness: it must still
  // be red after all the commands.
  Run(LoadBackground(1, "a.bmp"), 1);
  const std::string longName(255, 'x');
  const Bytes commands[] = {
      LoadBackground(64, "a.bmp"),
      LoadBackground(67, "a.bmp"),
      LoadBackground(255, "a.bmp"),
      LoadBackgroundReset(64, "a.bmp"),
      LoadBackgroundReset(200, "b.bmp"),
      FillLayer(64, kRed),
      FillLayer(99, 0),
      CreateLayer(64, 10, 10),
      CreateLayer(67, 10, 10),
      OverlayLayer(64),
      OverlayLayer(255),
      CopyRect(67, 0, 0, 1, 0, 0, 10, 10),
      CopyRect(1, 0, 0, 200, 0, 0, 10, 10),
      CopyRect(1, -32768, -32768, 65, 32767, 32767, -32768, 32767),
      LoadSprite(15, "s.bmp"),
      LoadSprite(255, "s.bmp"),
      ShowSprite(15, 0, 0, 0),
      ShowSpriteFace(15, 0, 100),
      ShowSpriteFace(200, 255, -1),
      LoadBackground(9, longName),
      LoadSprite(14, longName),
  };
  // Index 64 is the back buffer, so the pointer is kept to show that no load, fill or creation
  // replaced it.
  Image* const screen = BackBuffer();
  for (const Bytes& command : commands) {
    // The second command sets variable 7 to 1. It gets there only if the skipped command was
    // stepped over by its full length and did not stop the script.
    Run(Join({command, Cmd(4, 8, 7, 0, I32s({1}))}), 2);
    EXPECT_EQ(engine().vars[7], 1) << "op " << int(command[0]);
    // Cleared so that the next command cannot pass on the value left by this one.
    engine().vars[7] = 0;
    EXPECT_EQ(mode(), ModeScript) << "op " << int(command[0]);
  }
  EXPECT_EQ(BackBuffer(), screen);
  EXPECT_EQ(BackBuffer()->Width(), 800);
  EXPECT_EQ(Rgb(BackBuffer(), 0, 0), 0u);
  EXPECT_EQ(Rgb(Layer(1), 0, 0), 0xFF0000u);
  EXPECT_EQ(gScene->spriteShown[14], 0);
  // A name of 255 characters is cut to 127 plus the terminator in both tables.
  EXPECT_EQ(std::strlen(gScene->layerNames[9]), 127u);
  EXPECT_EQ(std::strlen(gScene->spriteNames[14]), 127u);
  EXPECT_EQ(BoxCount(), 0u);
}

}  // namespace
