/*
 * Tests volume, fades and failed opens of the music, effect and voice channels on virtual time.
 * Run moves the clock in 1 ms steps and due timer ticks execute on the thread that calls it, so a
 * test can put a tick on a thread of its own. Results are read back from the buffer in hundredths
 * of a decibel, from -10000 for silence to 0 for full volume. Probe can hold a tick inside its
 * volume call and GateTimers inside KillEvent, which lets the two race tests stop or start a fade
 * at that exact moment.
 */
#include "sound/sound_channel.h"

#include <atomic>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>

#include "platform/text.h"
#include "sound/stream_buffer.h"
#include "tests/sound/sound_fixture.h"

namespace sound_test {
namespace {

// A channel of class C whose buffer volume and state the test can read, and
// whose volume changes can be held at a gate.
template <class C>
struct Probe : C {
  long Volume() {
    // Attenuations are never above 0, so 1 stands for no buffer or a failed read.
    long v = 1;
    return this->buffer && this->buffer->GetVolume(&v) ? v : 1;
  }
  bool Playing() { return this->buffer && this->buffer->IsPlaying(); }
  bool ApplyVolume(int level) override {
    // Checked without the mutex, hence atomic. While the gate is closed, the caller reports its
    // arrival through entered and waits before the volume reaches the buffer.
    if (gate) {
      std::unique_lock lock(m);
      entered = true;
      cv.notify_all();
      cv.wait(lock, [&] { return !gate; });
    }
    return C::ApplyVolume(level);
  }
  void Open() { ASSERT_TRUE(C::Open(path.c_str())); }
  std::string path;
  std::atomic<bool> gate{false};
  bool entered = false;
  std::mutex m;
  std::condition_variable cv;
};

class SoundChannelTest : public SoundWorld {
 protected:
  explicit SoundChannelTest(std::uint32_t start = 0) : SoundWorld(start) {
    // These levels are static and outlive a channel, so each test puts them back to 50, which is
    // -602 on the buffer.
    BgmChannel::CurrentVolume = BgmChannel::FadeTarget = 50;
    SeChannel::CurrentVolume = SeChannel::FadeTarget = 50;
    VoiceChannel::CurrentVolume = 50;
    EXPECT_TRUE(OpenDevice());
  }
  template <class C>
  void OpenProbe(Probe<C>& p, const char* name = "bgm/a.ogg", int frames = 44100 * 4) {
    p.path = PutOgg(name, frames);
    p.Open();
  }
  std::uint64_t NextTick() { return timers_->NextDue(); }
  // What NextDue reports when no timer is pending.
  static constexpr std::uint64_t kNoTick = std::numeric_limits<std::uint64_t>::max();
};

TEST_F(SoundChannelTest, VolumeTable) {
  // Entries follow 2000 * log10(level / 100), cut toward zero: level 50 gives -602.06 and so -602,
  // level 3 gives -3045.76 and so -3045. Level 0 has no logarithm and is set to -10000.
  const long table[101] = {-10000, -4000, -3397, -3045, -2795, -2602, -2443, -2309, -2193, -2091, -2000, -1917, -1841,
                           -1772,  -1707, -1647, -1591, -1539, -1489, -1442, -1397, -1355, -1315, -1276, -1239, -1204,
                           -1170,  -1137, -1105, -1075, -1045, -1017, -989,  -962,  -937,  -911,  -887,  -863,  -840,
                           -817,   -795,  -774,  -753,  -733,  -713,  -693,  -674,  -655,  -637,  -619,  -602,  -584,
                           -567,   -551,  -535,  -519,  -503,  -488,  -473,  -458,  -443,  -429,  -415,  -401,  -387,
                           -374,   -360,  -347,  -334,  -322,  -309,  -297,  -285,  -273,  -261,  -249,  -238,  -227,
                           -215,   -204,  -193,  -183,  -172,  -161,  -151,  -141,  -131,  -120,  -111,  -101,  -91,
                           -81,    -72,   -63,   -53,   -44,   -35,   -26,   -17,   -8,    0};
  for (int level = 0; level <= 100; ++level) EXPECT_EQ(SoundChannel::Attenuation(level), table[level]) << level;

  // Above 100 the buffer refuses the value and keeps its volume.
  Probe<VoiceChannel> voice;
  OpenProbe(voice, "voice/a.ogg");
  EXPECT_EQ(voice.Volume(), 0);  // a new buffer plays at 0 dB
  voice.SetVolume(101);
  EXPECT_EQ(voice.Volume(), 0);
  voice.SetVolume(25);
  EXPECT_EQ(voice.Volume(), -1204);
  // Repeated from -1204 because a new buffer is already at 0, where a refused value and one
  // clamped to full volume look the same.
  voice.SetVolume(101);
  EXPECT_EQ(voice.Volume(), -1204);
}

TEST_F(SoundChannelTest, InstantFadesStartNoTimer) {
  Probe<BgmChannel> bgm;
  OpenProbe(bgm);
  ASSERT_TRUE(bgm.Play(true));
  BgmChannel::FadeTarget = 75;
  // Both lengths lie below the 100 ms from which a fade gets a timer. FadeIn returns true here
  // since the fade is over when it returns, and it stores FadeTarget as the current level: 75 is
  // -249.
  for (unsigned ms : {0u, 99u}) {
    EXPECT_TRUE(bgm.FadeOut(ms));
    EXPECT_EQ(bgm.Volume(), -10000);
    EXPECT_TRUE(bgm.FadeIn(ms));
    EXPECT_EQ(bgm.Volume(), -249);
    EXPECT_EQ(BgmChannel::CurrentVolume, 75);
    EXPECT_EQ(bgm.timerId(), 0u);
    EXPECT_FALSE(bgm.fadingIn() || bgm.fadingOut());
  }
  EXPECT_FALSE(bgm.FadeIn(100));
  // The period is a hundredth of the fade: 100 ms gives 1 ms, 1000 ms gives 10.
  EXPECT_EQ(NextTick(), timers_->now() + 1);  // a 1 ms period
  bgm.StopFade();
  EXPECT_EQ(NextTick(), kNoTick);

  // A timer that cannot be made leaves the fade at its first step.
  timers_->SetFailCreate(true);
  BgmChannel::CurrentVolume = 50;
  EXPECT_TRUE(bgm.FadeOut(1000));
  // The first step applies the starting level, 50, in place of the -249 left by the fades above.
  // With no ticks to follow, neither the volume nor the fading flag changes again.
  EXPECT_EQ(bgm.Volume(), -602);
  Run(2000);
  EXPECT_EQ(bgm.Volume(), -602);
  EXPECT_TRUE(bgm.fadingOut());
}

TEST_F(SoundChannelTest, FadeOutLeavesTheChannelPlayingSilent) {
  Probe<BgmChannel> bgm;
  OpenProbe(bgm);
  ASSERT_TRUE(bgm.Play(true));
  bgm.FadeOut(1000);
  Run(500);
  EXPECT_EQ(bgm.Volume(), -1204);  // 25 of 50 gone
  // 1100 ms in total leaves room for the ticks after the nominal end, which finish the fade and
  // kill the timer.
  Run(600);
  EXPECT_EQ(bgm.Volume(), -10000);
  EXPECT_TRUE(bgm.Playing());
  // A fade out lowers only the buffer's volume; the shared level stays.
  EXPECT_EQ(BgmChannel::CurrentVolume, 50);
  EXPECT_EQ(bgm.timerId(), 0u);
}

TEST_F(SoundChannelTest, EffectLevelIsSharedByEverySlot) {
  Probe<SeChannel> a, b;
  OpenProbe(a, "se/a.ogg", 4410);
  OpenProbe(b, "se/b.ogg", 4410);
  a.SetVolume(30);
  ASSERT_TRUE(b.Play(false));
  // b was opened before the change and still gets level 30, since the level belongs to the class
  // and not to a.
  EXPECT_EQ(b.Volume(), -1045);
}

TEST_F(SoundChannelTest, MissingFileOrDeviceFailsWithoutABox) {
  VoiceChannel missing;
  EXPECT_FALSE(missing.OpenByName("none.ogg"));
  EXPECT_TRUE(missing.IsStopped());
  // A channel that failed to open counts as stopped: Play fails and Stop succeeds.
  EXPECT_FALSE(missing.Play(false));
  EXPECT_TRUE(missing.Stop());

  ReleaseDirectSound();
  VoiceChannel noDevice;
  PutOgg("voice/a.ogg", 4410);
  // The file exists this time, so the released device is what makes the open fail.
  EXPECT_FALSE(noDevice.OpenByName("a.ogg"));
  EXPECT_TRUE(noDevice.IsStopped());
  EXPECT_TRUE(dialogs->boxes().empty());
}

TEST_F(SoundChannelTest, BufferFailureShowsOneBoxWithThePath) {
  PutOgg("voice/a.ogg", 4410);
  audio->InjectFault(plat::AudioFault::kCreateBuffer);
  VoiceChannel voice;
  EXPECT_FALSE(voice.OpenByName("a.ogg"));
  EXPECT_FALSE(voice.OpenByName("a.ogg"));  // the decoder is already open
  EXPECT_TRUE(voice.IsStopped());
  auto boxes = dialogs->boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, plat::Utf8ToCp932("\"c:\\game\\voice\\a.ogg\"のSoundBufferを作れなかった"));
  EXPECT_EQ(boxes[0].caption, "Error:OggOpen");
  // The box belongs to the window that was handed to InitDirectSound.
  EXPECT_EQ(boxes[0].owner, TestWindow());
}

TEST_F(SoundChannelTest, LongPathInTheBoxIsCutAtACharacterBoundary) {
  // The 260-byte text would end on the lead byte of the 75th double-byte
  // character: it is cut before it.
  std::string dirName(100, 'd');
  std::string utf8, cp932;
  for (int i = 0; i < 80; ++i) utf8 += "音";
  cp932 = plat::Utf8ToCp932(utf8);
  dir.Write(dirName + "/" + utf8, AsString(OggFixture(4410, 2, 44100)));
  // One file, two spellings: the host name is UTF-8, the game path CP932.
  std::string path = "c:\\game\\" + dirName + "\\" + cp932;
  audio->InjectFault(plat::AudioFault::kCreateBuffer);
  VoiceChannel voice;
  EXPECT_FALSE(voice.Open(path.c_str()));
  auto boxes = dialogs->boxes();
  ASSERT_EQ(boxes.size(), 1u);
  std::string expected(1, '"');
  // The quote and the 109 path bytes before the name make 110, and 74 double-byte characters bring
  // that to 258. The 75th would start at byte 259, so the text is the quote plus 257 path bytes,
  // with no closing quote or message.
  expected.append(path, 0, 257);
  EXPECT_EQ(boxes[0].text, expected);
  EXPECT_EQ(boxes[0].text.size(), 258u);
}

TEST_F(SoundChannelTest, FadingEffectDestroyedWithoutStopFadeGetsNoMoreTicks) {
  auto* se = new SeChannel;
  PutOgg("se/a.ogg", 44100);
  ASSERT_TRUE(se->OpenByName("a.ogg"));
  ASSERT_TRUE(se->Play(true));
  se->FadeOut(1000);
  // Proves that a timer is pending; without one the deletion below would show nothing.
  ASSERT_NE(NextTick(), kNoTick);
  delete se;  // as the message display does with slot 1
  EXPECT_EQ(NextTick(), kNoTick);
  Run(100);  // ASan sees any tick on the freed channel
}

TEST_F(SoundChannelTest, StopFadeWaitsForATickInProgress) {
  Probe<SeChannel> se;
  OpenProbe(se, "se/a.ogg");
  ASSERT_TRUE(se.Play(true));
  se.FadeIn(1000);
  // Closed only after Play and FadeIn have returned: a volume call from this thread would wait
  // here with nobody to open the gate.
  se.gate = true;  // the next tick blocks in its volume call
  // 10 ms is one period of a 1000 ms fade, so this reaches the first tick.
  std::thread ticker([&] { Run(10); });
  {
    std::unique_lock lock(se.m);
    se.cv.wait(lock, [&] { return se.entered; });
  }
  std::atomic<bool> stopped{false};
  std::thread stopper([&] {
    se.StopFade();
    stopped = true;
  });
  // Gives StopFade time to return early if it did not wait for the tick.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(stopped);
  {
    std::lock_guard lock(se.m);
    // Changed under the mutex, so the waiting tick cannot miss the notification between its check
    // and its sleep.
    se.gate = false;
    se.cv.notify_all();
  }
  stopper.join();
  ticker.join();
  EXPECT_TRUE(stopped);
  EXPECT_EQ(se.timerId(), 0u);
}

// The last tick of a finished fade kills its own timer; a new fade started on
// the main thread in the middle of that must keep its own timer.
class GateTimers final : public plat::TimerService {
 public:
  explicit GateTimers(plat::TimerService& inner) : inner_(inner) {}
  plat::UINT SetEvent(plat::UINT d, plat::UINT r, plat::LPTIMECALLBACK cb, plat::DWORD_PTR u, plat::UINT f) override {
    return inner_.SetEvent(d, r, cb, u, f);
  }
  plat::UINT KillEvent(plat::UINT id) override {
    // The kill goes through before the hold, which leaves the timer dead while the channel's field
    // still has its id.
    plat::UINT result = inner_.KillEvent(id);
    // Only the ticker thread is held, and only once; kills from the thread that starts the new
    // fade pass straight through.
    if (armed && std::this_thread::get_id() == ticker) {
      std::unique_lock lock(m);
      armed = false;
      held = true;
      cv.notify_all();
      // The time limit lets the tick go on even if nobody releases it.
      cv.wait_for(lock, std::chrono::milliseconds(200), [&] { return released; });
    }
    return result;
  }
  plat::TimerService& inner_;
  // A default id matches no running thread, so nothing is held until the ticker stores its own.
  std::thread::id ticker;
  std::atomic<bool> armed{false};
  bool held = false, released = false;
  std::mutex m;
  std::condition_variable cv;
};

class FadeTimingTest : public SoundChannelTest {
 protected:
  // The start lies 256 ms before the 32-bit wrap, so a 1000 ms fade crosses it about a quarter of
  // the way in.
  FadeTimingTest() : SoundChannelTest(0xFFFFFF00u) {}  // the clock wraps during the fade
};

TEST_F(FadeTimingTest, FadeInFollowsTheClockAndEndsOneTickLate) {
  Probe<BgmChannel> bgm;
  OpenProbe(bgm);
  BgmChannel::SetCurrentVolume(0);
  ASSERT_TRUE(bgm.Play(true));
  EXPECT_FALSE(bgm.FadeIn(1000));
  EXPECT_EQ(bgm.Volume(), -10000);
  EXPECT_EQ(NextTick(), timers_->now() + 10);
  // Half of the way from 0 to the target of 50 is level 25, or -1204.
  Run(500);
  EXPECT_EQ(bgm.Volume(), -1204);
  Run(500);
  EXPECT_EQ(bgm.Volume(), -602);
  // The target is reached at 1000 ms, yet the fade still counts as running at 1010. By 1020 the
  // flag is down and the level stored, and by 1030 a further tick has killed the timer.
  Run(10);
  EXPECT_TRUE(bgm.fadingIn());
  Run(10);
  EXPECT_FALSE(bgm.fadingIn());
  EXPECT_EQ(BgmChannel::CurrentVolume, 50);
  EXPECT_NE(bgm.timerId(), 0u);
  Run(10);
  EXPECT_EQ(bgm.timerId(), 0u);
  EXPECT_EQ(NextTick(), kNoTick);
}

TEST_F(FadeTimingTest, FinishingTickDoesNotWipeANewerFade) {
  // Wraps the world's virtual timers, so Run still drives the ticks while KillEvent passes through
  // the gate.
  GateTimers gate(*timers_.operator->());
  plat::InstallTimerService(&gate);
  Probe<BgmChannel> bgm;
  OpenProbe(bgm);
  ASSERT_TRUE(bgm.Play(true));
  bgm.FadeIn(100);
  // With a 1 ms period the fade is marked as ended by 102 ms, so the Run(1) below brings the
  // killing tick.
  Run(102);  // the end is marked; the next tick kills the timer
  ASSERT_FALSE(bgm.fadingIn());
  gate.armed = true;
  std::thread ticker([&] {
    gate.ticker = std::this_thread::get_id();
    Run(1);
  });
  {
    std::unique_lock lock(gate.m);
    gate.cv.wait(lock, [&] { return gate.held; });
  }
  // The old tick has killed its timer and not yet cleared the field.
  std::thread starter([&] {
    BgmChannel::FadeTarget = 20;
    bgm.FadeIn(1000);
  });
  // Lets the starter get into FadeIn while the old tick is held; well under the 200 ms limit of
  // the gate.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  {
    std::lock_guard lock(gate.m);
    gate.released = true;
    gate.cv.notify_all();
  }
  starter.join();
  ticker.join();
  // Zero here would mean that the old tick cleared the id of the new timer.
  EXPECT_NE(bgm.timerId(), 0u);
  EXPECT_TRUE(bgm.fadingIn());
  Run(1100);
  EXPECT_EQ(BgmChannel::CurrentVolume, 20);
  EXPECT_EQ(bgm.Volume(), -1397);
  // The gate is local to this test, so the world's timers are put back before it is destroyed.
  plat::InstallTimerService(timers_.operator->());
}

}  // namespace
}  // namespace sound_test
