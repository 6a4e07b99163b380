// The music room: its page, the music on entering, stepping through the
// tracks (wrapping, playing or stopped), play and stop, the rows, the music
// switched off or missing, the hover looks and the ways out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "data/config_data.h"
#include "frame/input_state.h"
#include "graphics/image.h"
#include "platform/clock.h"
#include "screens/music_room.h"
#include "script/script_engine.h"
#include "sound/sound_channel.h"
#include "tests/screens/music_room_fixture.h"

using namespace screens_test;

namespace {

// Screen point inside row k (0 to 4); the rows lie 76 apart, so row 3 is probed and clicked at y =
// 111 + 228 = 339.
plat::POINT RowCentre(int k) { return {400, 111 + 76 * k}; }
constexpr plat::POINT kPrevious{277, 488}, kPlayStop{400, 488}, kNext{523, 488};
// The order is gallery, replay, this room itself, back. The exit cases number them from 1, so
// button 4 is kButtons[3].
constexpr plat::POINT kButtons[4] = {{66, 546}, {196, 546}, {335, 546}, {757, 578}};

// A freed name is a null pointer, so it gets a text of its own that the tests can compare like a
// file name.
std::string BgmName() { return gEngine->bgmName ? gEngine->bgmName.get() : "(none)"; }

// The track the music channel plays, by its length; -1 without a channel,
// -2 for another length.
int PlayingTrack() {
  if (!CurrentBgm) return -1;
  // The lengths are 100 ms apart and the tolerance is under 5 ms, so at most one track matches. A
  // channel with no sound loaded has length 0 and ends up as -2.
  for (int k = 0; k < 5; ++k)
    if (std::abs(CurrentBgm->TotalTime() * 1000 - TrackMs(k)) < 5) return k;
  return -2;
}

// A game that already stands in the music room when its constructor returns, with the entry
// finished and input accepted by the tests' clicks.
class RoomGame : public ScreenGame {
 public:
  // `before` runs once the files are written, before the room is entered.
  template <class Before>
  explicit RoomGame(Before before) {
    // The order matters: `before` may delete one of these files or change the settings, and both
    // must be done before the mode change makes the room start its music.
    WriteMusicRoomFiles(dir());
    before(*this);
    gScene->mode = ModeMusicRoom;
    // The room object does not exist until a frame has run in the new mode, hence the null check.
    // EXPECT is used because ASSERT returns from the function, which a constructor does not allow.
    EXPECT_TRUE(RunUntil([] { return TheMusicRoom && TheMusicRoom->musicState == 2; }, 200));
  }
  RoomGame() : RoomGame([](RoomGame&) {}) {}

  MusicRoom& room() { return *TheMusicRoom; }
  // The hover look is drawn by a frame, so one runs before the caller probes any pixel.
  void MoveTo(plat::POINT p) {
    game().Move(p.x, p.y);
    game().RunFrame();
  }
  void Press(plat::POINT p) { ClickFrame(p.x, p.y); }
  std::uint32_t At(plat::POINT p) { return Shown(p.x, p.y); }
  std::uint32_t Row(int k) { return At(RowCentre(k)); }
};

// The room is entered in the base constructor, so each test body starts with track 0 playing and
// the pointer not yet moved by the test.
class MusicRoomTest : public ::testing::Test, public RoomGame {};

TEST_F(MusicRoomTest, BuildsItsPageAndPlaysTheFirstTrack) {
  EXPECT_EQ(Shown(60, 30), kMusicBase);
  EXPECT_EQ(At(kButtons[2]), kRoomOn.colour) << "the music room's own button is drawn on the page";
  EXPECT_EQ(Row(0), RowPlaying(0));
  for (int k = 1; k < 5; ++k) EXPECT_EQ(Row(k), kMusicBase) << k;
  // While a track plays and the pointer is elsewhere, the button has no piece of its own and the
  // base picture shows through.
  EXPECT_EQ(At(kPlayStop), kMusicBase);
  for (int entry = 1; entry <= 5; ++entry) EXPECT_NE(ImageTable[entry], nullptr) << entry;
  // trackPlaying is a flag, 1 or 0, while currentTrack is an index from 0; the first track playing
  // is therefore 1 and 0.
  EXPECT_EQ(room().trackPlaying, 1);
  EXPECT_EQ(room().currentTrack, 0);
  EXPECT_EQ(PlayingTrack(), 0);
  EXPECT_EQ(BgmName(), "bgm01.ogg");
}

struct EntryCase {
  const char* name;  // the current music's name before, null for none
  bool channel;      // a channel plays before
  bool musicOff;
  bool kept;  // that channel goes on
};

TEST(MusicRoom, EnteringKeepsTheTitleMusicAndReplacesAnyOther) {
  // The first case has the name in capitals and still counts as the title music. In the fourth the
  // music is off, so the bgm03 channel must go and nothing takes its place.
  const EntryCase cases[] = {
      {"BGM01.OGG", true, false, true}, {"bgm01.ogg", true, true, true}, {"bgm03.ogg", true, false, false},
      {"bgm03.ogg", true, true, false}, {nullptr, false, false, false},  {nullptr, false, true, false},
  };
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.name ? c.name : "none") << " off " << c.musicOff);
    BgmChannel* before = nullptr;
    RoomGame g([&](RoomGame&) {
      gConfig.bgmOff = c.musicOff;
      // This channel is given no file, so its length cannot identify it; the kept cases compare
      // the pointer instead.
      if (c.channel) before = CurrentBgm = new BgmChannel();
      if (c.name) SetMusicName(c.name);
    });
    if (c.kept) {
      EXPECT_EQ(CurrentBgm, before);
    } else {
      // A length is checked here, not a changed pointer, because a new channel may be allocated at
      // the address of the deleted one.
      EXPECT_EQ(PlayingTrack(), c.musicOff ? -1 : 0);
    }
    EXPECT_EQ(BgmName(), "bgm01.ogg");
    EXPECT_EQ(g.room().trackPlaying, 1) << "counted as playing all the same";
  }
}

struct StepCase {
  int from;  // the current track before (played by its row)
  bool stopped;
  plat::POINT button;
  int to;
};

TEST(MusicRoom, PreviousAndNextWrapAndPlayOnlyWhileATrackPlays) {
  // The track index wraps over five tracks: next from 4 gives 0 and previous from 0 gives 4,
  // whether playing or stopped.
  const StepCase cases[] = {
      {4, false, kNext, 0},    {0, false, kPrevious, 4}, {4, true, kNext, 0},
      {0, true, kPrevious, 4}, {2, false, kNext, 3},     {2, true, kPrevious, 1},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << (c.stopped ? " stopped " : " playing ") << c.button.x);
    RoomGame g;
    g.Press(RowCentre(c.from));
    ASSERT_EQ(PlayingTrack(), c.from);
    if (c.stopped) g.Press(kPlayStop);
    // The stop has already filled slot 0, so a filled slot alone would prove nothing about the
    // next click. A channel that is not fading must be a new one.
    if (c.stopped) SeSlots[0]->FadeOut(5000);  // marks the stop's click sound
    g.Press(c.button);
    EXPECT_EQ(g.room().currentTrack, c.to);
    if (c.stopped) {
      ASSERT_NE(SeSlots[0], nullptr);
      EXPECT_FALSE(SeSlots[0]->fadingOut()) << "a new click sound";
      EXPECT_EQ(PlayingTrack(), -1) << "nothing starts";
      EXPECT_EQ(g.Row(c.to), RowStopped(c.to));
    } else {
      // The slot has been empty since the game began, so this covers the row click above as well
      // as the button.
      EXPECT_EQ(SeSlots[0], nullptr) << "the music answers, no click sound";
      EXPECT_EQ(PlayingTrack(), c.to);
      EXPECT_EQ(BgmName(), MusicTrackTable[c.to]);
      EXPECT_EQ(g.Row(c.to), RowPlaying(c.to));
    }
    EXPECT_EQ(g.Row(c.from), kMusicBase) << "the old row restored";
    if (!c.stopped) continue;
    // Play starts the selected track from its beginning.
    g.Press(kPlayStop);
    // No row was clicked since the step, so the track can only come from the selection that the
    // button moved while stopped.
    EXPECT_EQ(PlayingTrack(), c.to);
    EXPECT_EQ(g.room().trackPlaying, 1);
    EXPECT_EQ(g.Row(c.to), RowPlaying(c.to));
  }
}

// Goes through the looks of the play button: lit while playing, lit while stopped, and stopped
// without hover. The row keeps its selection throughout and only changes between its playing and
// stopped look.
TEST_F(MusicRoomTest, StopDeletesTheChannelAndFreesTheNameAndPlayStartsAgain) {
  MoveTo(kPlayStop);
  EXPECT_EQ(At(kPlayStop), kPlayLit.colour);
  Press(kPlayStop);
  EXPECT_EQ(CurrentBgm, nullptr);
  EXPECT_EQ(BgmName(), "(none)");
  EXPECT_EQ(room().trackPlaying, 0);
  EXPECT_NE(SeSlots[0], nullptr);
  EXPECT_EQ(At(kPlayStop), kPlayLitStopped.colour);
  EXPECT_EQ(Row(0), RowStopped(0));
  MoveTo({400, 300});
  EXPECT_EQ(At(kPlayStop), kPlayStopped.colour) << "the stopped look, not hovered";
  MoveTo(kPlayStop);
  EXPECT_EQ(At(kPlayStop), kPlayLitStopped.colour);
  Press(kPlayStop);
  EXPECT_EQ(PlayingTrack(), 0);
  EXPECT_EQ(BgmName(), "bgm01.ogg");
  EXPECT_EQ(At(kPlayStop), kPlayLit.colour);
  EXPECT_EQ(Row(0), RowPlaying(0));
}

// A track plays on past its end; a click on its row starts it again.
TEST_F(MusicRoomTest, ARowPlaysItsTrackLoopingAndAgainFromItsStart) {
  gConfig.bgmVolume = 100;
  Press(RowCentre(2));
  EXPECT_EQ(PlayingTrack(), 2);
  EXPECT_EQ(BgmName(), "bgm03.ogg");
  EXPECT_EQ(room().currentTrack, 2);
  EXPECT_EQ(Row(2), RowPlaying(2));
  EXPECT_EQ(Row(0), kMusicBase);
  game().audio().StartCapture();
  // Track 2 lasts 500 ms, so this advances 1500 ms, three rounds of it.
  game().clock().Advance(3 * TrackMs(2));
  const std::vector<std::int16_t> heard = game().audio().TakeCapture();
  // Also keeps the start index below from wrapping, since the subtraction is unsigned.
  ASSERT_GT(heard.size(), 44100u / 5 * 2);
  int peak = 0;
  // Only the last fifth of a second is examined: 44100 / 5 * 2 = 17640 interleaved stereo samples,
  // from about 1300 to 1500 ms. A track that did not loop would have been silent since about 500
  // ms.
  for (std::size_t i = heard.size() - 44100 / 5 * 2; i < heard.size(); ++i)
    peak = std::max(peak, std::abs(static_cast<int>(heard[i])));
  EXPECT_GT(peak, 1000) << "still playing in its third round";
  CurrentBgm->FadeOut(5000);  // marks this channel
  Press(RowCentre(2));
  // Stops the test here if there is no channel, since the next line dereferences it.
  ASSERT_EQ(PlayingTrack(), 2);
  EXPECT_FALSE(CurrentBgm->fadingOut()) << "started again";
}

// With the music off the selection and the playing flag change, and no
// channel is ever made; a missing file plays silent and counts as playing.
TEST(MusicRoom, WithTheMusicOffOrAMissingFileNothingIsHeard) {
  // The setting is made before entering, because the room would otherwise have started a channel
  // already.
  RoomGame off([](RoomGame&) { gConfig.bgmOff = 1; });
  off.Press(RowCentre(3));
  EXPECT_EQ(off.room().currentTrack, 3);
  EXPECT_EQ(off.Row(3), RowPlaying(3));
  off.Press(kPlayStop);
  EXPECT_EQ(off.room().trackPlaying, 0);
  EXPECT_EQ(BgmName(), "(none)");
  // The selection goes 3, 4, 3 through the steps below: next while stopped, then play, then
  // previous while the flag says playing. None of them may make a channel.
  off.Press(kNext);
  EXPECT_EQ(off.room().currentTrack, 4);
  off.Press(kPlayStop);
  EXPECT_EQ(off.room().trackPlaying, 1);
  off.Press(kPrevious);
  EXPECT_EQ(off.room().currentTrack, 3);
  EXPECT_EQ(CurrentBgm, nullptr);
  EXPECT_EQ(BgmName(), "(none)") << "nothing played, nothing named";
}

TEST(MusicRoom, AMissingTrackPlaysSilentAndCountsAsPlaying) {
  // Index 3 is bgm04.ogg; the file is removed from this game's directory after the fixture wrote
  // it.
  RoomGame g([](RoomGame& r) { std::filesystem::remove(r.dir().path() / "bgm" / "bgm04.ogg"); });
  g.Press(RowCentre(3));
  ASSERT_NE(CurrentBgm, nullptr);
  // Checked directly, since PlayingTrack would give -2 for a length of 0.
  EXPECT_EQ(CurrentBgm->TotalTime(), 0.0);
  EXPECT_EQ(BgmName(), "bgm04.ogg");
  EXPECT_EQ(g.room().trackPlaying, 1);
  EXPECT_EQ(g.Row(3), RowPlaying(3));
}

// Each move checks both sides: the place just left is restored to the base picture, and the new
// one is lit. The current row is the exception and keeps its playing look.
TEST_F(MusicRoomTest, HoverLooksComeAndGo) {
  MoveTo(RowCentre(1));
  // A hovered row that is not the current one takes the stopped picture, even though music is
  // playing.
  EXPECT_EQ(Row(1), RowStopped(1));
  MoveTo(RowCentre(0));
  EXPECT_EQ(Row(1), kMusicBase);
  EXPECT_EQ(Row(0), RowPlaying(0)) << "the current row keeps its look";
  MoveTo(kButtons[0]);
  EXPECT_EQ(Row(0), RowPlaying(0));
  EXPECT_EQ(At(kButtons[0]), kGalleryLit.colour);
  MoveTo(kButtons[2]);
  EXPECT_EQ(room().hoverButton, 0) << "this room's own button never counts";
  EXPECT_EQ(At(kButtons[0]), kMusicBase);
  MoveTo(kButtons[1]);
  EXPECT_EQ(At(kButtons[1]), kReplayLit.colour);
  MoveTo(kButtons[3]);
  EXPECT_EQ(At(kButtons[1]), kMusicBase);
  EXPECT_EQ(At(kButtons[3]), kBackLit.colour);
  MoveTo(kPrevious);
  EXPECT_EQ(At(kButtons[3]), kMusicBase);
  EXPECT_EQ(At(kPrevious), kPreviousLit.colour);
  MoveTo(kNext);
  EXPECT_EQ(At(kPrevious), kMusicBase);
  EXPECT_EQ(At(kNext), kNextLit.colour);
}

struct ExitCase {
  // There is no case for 3, the room's own button.
  int button;  // 1..4, 0 for the right click
  SceneMode mode;
  int ms;  // from the click to the mode change
};

TEST(MusicRoom, WaysOutKeepTheMusic) {
  const ExitCase cases[] = {{1, ModeCgGallery, 0}, {2, ModeSceneReplay, 0}, {4, ModeTitle, 1000}, {0, ModeTitle, 500}};
  for (const ExitCase& c : cases) {
    SCOPED_TRACE(c.button);
    RoomGame g;
    g.Press(RowCentre(3));
    // Remembered to show that the same channel object survives the exit, not just that the same
    // track is heard afterwards.
    BgmChannel* music = CurrentBgm;
    if (c.button != 0) {
      g.Press(kButtons[c.button - 1]);
      EXPECT_NE(SeSlots[0], nullptr) << "the click sound";
    } else {
      g.game().Move(10, 10);
      g.game().ButtonDown(plat::WM_RBUTTONDOWN, 10, 10);
      g.game().RunFrame();
      g.game().ButtonUp(plat::WM_RBUTTONUP, 10, 10);
    }
    // The click's frame has already moved the virtual clock on by 9 ms, so that is taken back to
    // count from its start.
    const std::uint32_t clicked = plat::timeGetTime() - 9;  // the click's frame
    ASSERT_TRUE(g.RunUntil([] { return gScene->mode != ModeMusicRoom; }));
    const std::uint32_t took = plat::timeGetTime() - clicked;
    EXPECT_EQ(gScene->mode, c.mode);
    EXPECT_GE(took, static_cast<std::uint32_t>(c.ms));
    // The 30 ms of slack allow for a few 9 ms frames, as the mode can change only on a frame.
    EXPECT_LT(took, static_cast<std::uint32_t>(c.ms + 30));
    EXPECT_EQ(CurrentBgm, music);
    EXPECT_EQ(BgmName(), "bgm04.ogg");
    const bool left = c.mode == ModeTitle;
    // The room's pictures are released on the way to the title but stay loaded when the gallery or
    // the replay list follows.
    for (int entry = 1; entry <= 5; ++entry) EXPECT_EQ(ImageTable[entry] == nullptr, left) << entry;
  }
}

}  // namespace
