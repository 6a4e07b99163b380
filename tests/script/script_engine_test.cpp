// The play-state object: its state right after start-up, what Release frees,
// a restart, and the single menu backdrop.
#include "graphics/image.h"
#include "graphics/pixel_ops.h"
#include "tests/script/script_fixture.h"

using namespace testing_support;

namespace {

using EngineObject = ScriptTest;

// Checks which global pictures and engine fields exist after start-up, and what Release and
// Restart do to them. Each test gets its own harness, dirties the state through a script or by
// direct assignment, calls the engine and reads the globals back. Values are first moved away from
// their defaults, so that a reset can be told from a field nobody touched.
TEST_F(EngineObject, StartsAsAFreshGame) {
  EXPECT_EQ(engine().day, 6);
  EXPECT_EQ(engine().weather, 1);
  EXPECT_EQ(engine().windowStyle, 0);
  EXPECT_EQ(engine().skipMode, 0);
  EXPECT_EQ(engine().ScriptSize(), 0u);
  EXPECT_EQ(engine().message, nullptr);
  EXPECT_EQ(MenuBackdrop, nullptr);
  const RECT r = engine().particleArea;
  EXPECT_EQ(r.right, 800);
  EXPECT_EQ(r.bottom, 600);
  EXPECT_NE(GlobalPixelOps, nullptr);
  // No picture exists in the empty game directory: the images are there,
  // empty, and draw nothing.
  ASSERT_NE(WindowImage, nullptr);
  EXPECT_EQ(WindowImage->Width(), 0);
  ASSERT_NE(WorkSurface, nullptr);
  EXPECT_EQ(WorkSurface->Width(), 800);
}

TEST_F(EngineObject, ReleaseAfterAnInitWithMissingPicturesNullsEverything) {
  // The message and the backdrop are null after start-up, so both are created first; otherwise
  // their null checks would prove nothing.
  Run(Cmd(0, 4, 0, 1, {}, "x"), 1);
  TakeMenuBackdrop();
  engine().Release();
  for (Image* image : {WindowImage, WindowComposite, WindowButtonsImage, WindowButtonsLitImage, ClickWaitImage,
                       ChoiceWaitImage, ChoiceBaseImage, ChoiceLitImage, GaijiImage, PageImage, WorkSurface,
                       MenuBackdrop, ImageTable[65], ImageTable[66]})
    EXPECT_EQ(image, nullptr);
  EXPECT_EQ(GlobalPixelOps, nullptr);
  EXPECT_EQ(engine().message, nullptr);
  EXPECT_EQ(engine().ScriptSize(), 0u);
  engine().Release();  // twice is harmless
}

TEST_F(EngineObject, ReleaseDropsTheSpriteSlotAndOverlayPictures) {
  // The tables take ownership: the test deletes none of these pictures and leaves that to Release.
  for (Image** table : {SpriteImages, FaceAtlases, EffectImages}) table[3] = new Image();
  OverlayPicture = new Image();
  MovingOverlayImage = new Image();
  engine().Release();
  for (int i = 0; i < kSpriteSlots; ++i) {
    EXPECT_EQ(SpriteImages[i], nullptr);
    EXPECT_EQ(FaceAtlases[i], nullptr);
  }
  for (Image* slot : EffectImages) EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(OverlayPicture, nullptr);
  EXPECT_EQ(MovingOverlayImage, nullptr);
}

TEST_F(EngineObject, RestartGivesInitsStateAndKeepsTheClearedWorkPicture) {
  Run(Cmd(0, 4, 0, 1, {}, "x"), 1);
  engine().day = 2;
  engine().vars[5] = 9;
  SpriteImages[3] = new Image();
  // The address is kept to show that Restart reuses this picture, and the fill to show that it
  // wipes it.
  Image* work = WorkSurface;
  work->FillRect(0, 0, 800, 600, 0x00FF00FF);
  EXPECT_EQ(&engine(), engine().Restart());
  EXPECT_EQ(engine().day, 6);
  EXPECT_EQ(engine().weather, 1);
  EXPECT_EQ(engine().vars[5], 0);
  EXPECT_EQ(engine().ScriptSize(), 0u);
  EXPECT_EQ(engine().message, nullptr);
  EXPECT_EQ(SpriteImages[3], nullptr);
  EXPECT_NE(GlobalPixelOps, nullptr);
  ASSERT_NE(WindowImage, nullptr);
  EXPECT_EQ(WorkSurface, work);
  // Two opposite corners stand for the whole picture, and the full 32 bits are compared, so alpha
  // must be zero too.
  for (auto [x, y] : {std::pair{0, 0}, std::pair{799, 599}})
    EXPECT_EQ(*reinterpret_cast<const std::uint32_t*>(work->PixelAddress(x, y)), 0u) << x << "," << y;
}

TEST_F(EngineObject, ThereIsNeverMoreThanOneBackdrop) {
  TakeMenuBackdrop();
  Image* first = MenuBackdrop;
  ASSERT_NE(first, nullptr);
  // The pointers are not compared, since a new picture may be given the address of a freed one.
  TakeMenuBackdrop();
  EXPECT_NE(MenuBackdrop, nullptr);
  EXPECT_EQ(MenuBackdrop->Width(), 800);
  EXPECT_EQ(MenuBackdrop->Height(), 600);
}

TEST_F(EngineObject, SetMessageOwnsACopy) {
  char text[] = "hello";
  // The returned size counts the terminator: 5 + 1 for hello, and 1 for an empty text, which is
  // still stored as a non-null string.
  EXPECT_EQ(engine().SetMessage(text), 6);
  text[0] = 'j';
  EXPECT_STREQ(engine().message.get(), "hello");
  EXPECT_EQ(engine().SetMessage(""), 1);
  EXPECT_STREQ(engine().message.get(), "");
}

TEST_F(EngineObject, LoadScriptKeepsTheNameWithinItsField) {
  std::string longName(200, 'a');
  longName[126] = '\x82';  // a lead byte whose character would not fit
  longName[127] = '\xA0';
  engine().LoadScript(longName.c_str());
  // The cut falls before the lead byte at index 126, so 126 bytes remain and no half character
  // ends the name. It is stored even though no such script exists.
  EXPECT_EQ(std::string(gScene->scriptName), longName.substr(0, 126));
}

}  // namespace
