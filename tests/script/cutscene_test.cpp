// The fixed cut-scene on the virtual clock: its music and names, the closing
// state a skip goes to, the first card's panning panel and the second's
// plates, and the states it is in over time.
#include <cstring>

#include "data/config_data.h"
#include "sound/sound_channel.h"
#include "tests/script/play_fixture.h"
#include "tools/lib/ogg_writer.h"

using namespace testing_support;

namespace {

class Cutscene : public PlayTest {
 protected:
  void WriteMusic() { WriteFile("bgm/bgm046b.ogg", tool::EncodeOggVorbis(tool::MakeTone(22050, 2, 22050), 2, 22050)); }
  void Enter() { Run(Cmd(3, 4, ModeCutscene), 1); }
  // Runs frames `stepMs` of virtual time apart until the state is reached.
  void RunToState(int state, std::uint32_t stepMs = 100) {
    for (int i = 0; i < 2000 && engine().subState != state && mode() == ModeCutscene; ++i) {
      game.clock().Advance(stepMs, 10);
      game.RunFrame();
    }
    ASSERT_EQ(engine().subState, state);
  }
  static std::string MusicName() { return gEngine->bgmName ? gEngine->bgmName.get() : ""; }
  static std::uint8_t ConfigByte(std::size_t offset) { return reinterpret_cast<const std::uint8_t*>(&gConfig)[offset]; }

  // Everything the closing state leaves.
  void ExpectClosed() {
    EXPECT_EQ(mode(), ModeScript);
    EXPECT_EQ(engine().subState, 0);
    EXPECT_EQ(CurrentBgm, nullptr);
    EXPECT_EQ(MusicName(), "bgm046.ogg");
    EXPECT_EQ(gConfig.cgSeen[0], 1);
    for (std::size_t offset = 0x348; offset <= 0x364; ++offset)
      EXPECT_EQ(ConfigByte(offset), (offset - 0x348) % 4 == 0 ? 1 : 0) << std::hex << offset;
    ASSERT_NE(ImageTable[0], nullptr);
    EXPECT_EQ(ImageTable[0]->Width(), 800);
    EXPECT_EQ(LayerAt(0, 400, 300), 0u);
    for (int layer = 1; layer < 64; ++layer) EXPECT_EQ(ImageTable[layer], nullptr) << layer;
  }
};

TEST_F(Cutscene, ARightClickInTheOpeningWaitClosesAtOnce) {
  WriteMusic();
  SolidLayer(5, kRed);
  Enter();
  game.RunFrame();
  EXPECT_EQ(engine().subState, 100);
  ASSERT_NE(CurrentBgm, nullptr);
  EXPECT_EQ(MusicName(), "bgm046b.ogg");
  EXPECT_EQ(ImageTable[5], nullptr);
  game.ButtonDown(plat::WM_RBUTTONDOWN);
  game.RunFrame();
  game.ButtonUp(plat::WM_RBUTTONUP);
  EXPECT_EQ(gMouse->right, 0);
  ExpectClosed();
}

TEST_F(Cutscene, WithMusicOffNothingPlaysButTheNamesAreSet) {
  WriteMusic();
  gConfig.bgmOff = 1;
  Enter();
  game.RunFrame();
  EXPECT_EQ(CurrentBgm, nullptr);
  EXPECT_EQ(MusicName(), "bgm046b.ogg");
  HoldCtrl();
  game.RunFrame();
  EXPECT_EQ(gMouse->ctrl, 0);
  ExpectClosed();
  gConfig.bgmOff = 0;
}

TEST_F(Cutscene, CardAPansItsPictureIntoThePanel) {
  // Single bright pixels where the panel's corner should read from at 1000
  // ms, 2000 ms and the end.
  WritePicture("bmp/f002a.bmp", 1100, 900, [](int x, int y) {
    return (x == 58 && y == 521) || (x == 116 && y == 427) || (x == 348 && y == 50) ? kWhite : 0u;
  });
  Enter();
  RunToState(11);
  AdvanceTo(engine().panTime, 1000);
  game.RunFrame();
  EXPECT_TRUE(Near(Back(40, 50), 0x7F7F7F, 2));  // half faded in
  EXPECT_EQ(Back(41, 50), 0u);
  AdvanceTo(engine().panTime, 2000);
  game.RunFrame();
  EXPECT_TRUE(Near(Back(40, 50), kWhite, 2));  // fully in from 2000 ms on
  EXPECT_EQ(Back(40, 51), 0u);
  AdvanceTo(engine().panTime, 6000);
  game.RunFrame();
  EXPECT_EQ(engine().subState, 12);
  EXPECT_TRUE(Near(LayerAt(0, 40, 50), kWhite, 2));
  EXPECT_TRUE(Near(Back(40, 50), kWhite, 2));
}

TEST_F(Cutscene, CardBsPlatesUnfoldAboveAndBelowItsLine) {
  WriteSolid("bmp/f002b_3.bmp", 138, 45, kRed);
  WriteSolid("bmp/f002b_4.bmp", 138, 45, kGreen);
  Enter();
  RunToState(20);
  EXPECT_EQ(LayerAt(0, 530, 268), kRed);
  EXPECT_EQ(LayerAt(0, 667, 312), kRed);
  EXPECT_NE(LayerAt(0, 530, 267), kRed);
  EXPECT_EQ(LayerAt(0, 530, 319), kGreen);
  EXPECT_EQ(LayerAt(0, 667, 363), kGreen);
  EXPECT_NE(LayerAt(0, 530, 364), kGreen);
  EXPECT_EQ(LayerAt(0, 530, 316), 0u);  // the line's row, without a line picture
}

TEST_F(Cutscene, RunsItsTimelineToTheEnd) {
  WriteMusic();
  WritePicture("bmp/f002a.bmp", 1100, 900, [](int x, int y) { return Code(x, y); });
  Enter();
  struct Point {
    std::uint32_t at;  // ms after the cut-scene began
    int state;
  };
  const Point points[] = {{1000, 100}, {5000, 3}, {12000, 7}, {18000, 11}, {24000, 14}, {30000, 17}};
  game.RunFrame();
  const std::uint32_t begun = game.clock().Now();
  for (const Point& p : points) {
    while (game.clock().Now() - begun < p.at) {
      game.clock().Advance(41, 10);
      game.RunFrame();
    }
    EXPECT_EQ(engine().subState, p.state) << p.at;
  }
  EXPECT_NE(CurrentBgm, nullptr);
  EXPECT_GT(FramesUntilScript(2000, 91), 1000);
  ExpectClosed();
}

}  // namespace
