// The platform pieces under the sound code: the mixer's buffers, events and
// the timer services.
#include <array>
#include <atomic>
#include <thread>

#include "platform/audio.h"
#include "platform/fake/fake_timers.h"
#include "platform/fake/null_audio.h"
#include "platform/threads.h"
#include "platform/timers.h"
#include "tests/sound/pcm_format.h"

#include <gtest/gtest.h>

namespace {

using plat::DWORD;

using sound_test::Pcm;

// Drives the mixer by hand: a test makes a buffer, fills it, plays it and asks for an exact number
// of output frames, so cursor positions and samples can be worked out beforehand. Nothing here
// waits for a real sound device.
class MixerTest : public ::testing::Test {
 protected:
  MixerTest() : audio(&clock) {
    plat::InstallAudioBackend(&audio);
    device = plat::OpenAudioDevice();
  }
  // The device is let go before the backend it was opened from is uninstalled.
  ~MixerTest() override {
    device.reset();
    plat::InstallAudioBackend(nullptr);
  }
  std::unique_ptr<plat::SoundBuffer> Make(const plat::PcmWaveFormat& f, DWORD bytes) {
    plat::DSBUFFERDESC d;
    d.dwFlags = 0x8188;
    d.dwBufferBytes = bytes;
    d.lpwfxFormat = &f;
    std::unique_ptr<plat::SoundBuffer> b;
    // A refused format or size comes back as null, which lets tests treat the pointer as a yes or
    // no.
    return device->CreateSoundBuffer(d, &b) ? std::move(b) : nullptr;
  }
  // Fills the whole buffer with one 16-bit value.
  static void Fill(plat::SoundBuffer& b, DWORD bytes, std::int16_t v) {
    void* p;
    DWORD n;
    ASSERT_TRUE(b.Lock(0, bytes, &p, &n, nullptr, nullptr));
    // The lock gives a length in bytes, and a 16-bit sample takes two.
    std::fill_n(static_cast<std::int16_t*>(p), n / 2, v);
    ASSERT_TRUE(b.Unlock(p, n, nullptr, 0));
  }
  std::vector<std::int16_t> Mix(std::size_t frames) {
    // Not zero, so that a sample the mixer leaves unwritten shows.
    std::vector<std::int16_t> out(frames * 2, 0x5A5A);
    device->Mix(out.data(), frames);
    return out;
  }
  static DWORD Cursor(plat::SoundBuffer& b) {
    DWORD play = 0;
    b.GetCurrentPosition(&play, nullptr);
    return play;
  }

  // The order matters: audio is built with the clock's address, so the clock has to be constructed
  // first and destroyed last.
  plat::FakeClock clock;
  plat::NullAudio audio;
  std::shared_ptr<plat::AudioDevice> device;
};

TEST_F(MixerTest, FormatsTheDeviceAccepts) {
  EXPECT_TRUE(Make(Pcm(2, 44100), 400));
  // The smallest case: at 8-bit mono one byte is a whole frame, and 100 Hz is the lowest rate, as
  // 99 is refused below. The next line takes the highest, 200000.
  EXPECT_TRUE(Make(Pcm(1, 100, 8), 1));
  EXPECT_TRUE(Make(Pcm(2, 200000), 8));
  plat::PcmWaveFormat tag = Pcm(2, 44100), align = Pcm(2, 44100), avg = Pcm(2, 44100);
  // Each copy spoils one field: a format tag other than PCM, a block of 2 bytes where 16-bit
  // stereo needs 4, and a byte rate that is off by one.
  tag.wFormatTag = 3;
  align.nBlockAlign = 2;
  avg.nAvgBytesPerSec += 1;
  for (const auto& f : {tag, align, avg, Pcm(0, 44100), Pcm(3, 44100), Pcm(2, 44100, 24), Pcm(2, 99), Pcm(2, 200001)})
    EXPECT_FALSE(Make(f, 400)) << f.nChannels << " " << f.nSamplesPerSec << " " << f.wBitsPerSample;
  EXPECT_FALSE(Make(Pcm(2, 44100), 0));
  EXPECT_FALSE(Make(Pcm(2, 44100), 402));  // not whole frames
  EXPECT_FALSE(Make(Pcm(2, 44100), plat::DSBSIZE_MAX + 4));

  plat::DSBUFFERDESC primary;
  primary.dwFlags = plat::DSBCAPS_PRIMARYBUFFER;
  std::unique_ptr<plat::SoundBuffer> p;
  ASSERT_TRUE(device->CreateSoundBuffer(primary, &p));
  EXPECT_TRUE(p->SetFormat(Pcm(2, 44100)));
  EXPECT_EQ(p->QueryNotify(), nullptr);
  // The same request succeeded without a size; a primary buffer may not be given one.
  primary.dwBufferBytes = 4;
  EXPECT_FALSE(device->CreateSoundBuffer(primary, &p));
}

TEST_F(MixerTest, VolumeBoundsAndGain) {
  auto b = Make(Pcm(2, 44100), 400);
  plat::LONG v = 1;
  ASSERT_TRUE(b->GetVolume(&v));
  EXPECT_EQ(v, 0);
  // Volumes run from -10000 to 0 in hundredths of a decibel, so one step past either end is
  // refused.
  EXPECT_FALSE(b->SetVolume(1));
  EXPECT_FALSE(b->SetVolume(-10001));
  EXPECT_TRUE(b->SetVolume(-602));
  EXPECT_TRUE(b->GetVolume(&v));
  EXPECT_EQ(v, -602);
  EXPECT_EQ(plat::GainFromHundredthsDb(0), 65536);
  EXPECT_EQ(plat::GainFromHundredthsDb(-10000), 0);
  // -6.02 dB is a factor of about one half, and full gain is 65536, hence 32768. The sample value
  // 10000 accordingly comes out near 5000 below.
  EXPECT_NEAR(plat::GainFromHundredthsDb(-602), 32768, 20);

  Fill(*b, 400, 10000);
  b->Play(plat::DSBPLAY_LOOPING);
  auto half = Mix(10);
  EXPECT_NEAR(half[0], 5000, 5);
  b->SetVolume(-10000);
  EXPECT_EQ(Mix(10)[0], 0);
  b->SetVolume(0);
  EXPECT_EQ(Mix(10)[0], 10000);  // 0 dB is exact
}

TEST_F(MixerTest, CursorWrapsAndNotificationsFireWhenPassed) {
  auto b = Make(Pcm(2, 44100), 400);  // 100 frames
  auto at40 = std::make_shared<plat::Event>(), last = std::make_shared<plat::Event>();
  // Positions are byte offsets. At 4 bytes a frame, 40 is the start of frame 10, and 399 is the
  // last byte of frame 99.
  plat::DSBPOSITIONNOTIFY n[] = {{40, at40}, {399, last}};
  ASSERT_TRUE(b->QueryNotify()->SetNotificationPositions(2, n));
  ASSERT_TRUE(b->Play(plat::DSBPLAY_LOOPING));
  EXPECT_FALSE(b->QueryNotify()->SetNotificationPositions(2, n));  // only while stopped

  // Nine frames bring the cursor to byte 36, short of the mark; the tenth brings it to 40.
  Mix(9);
  EXPECT_FALSE(at40->IsSet());
  Mix(1);
  EXPECT_TRUE(at40->IsSet());
  at40->Reset();
  // 10 + 89 frames put the cursor at byte 396. Byte 399 lies inside the frame still to be played,
  // so its event must wait for one more.
  Mix(89);
  EXPECT_EQ(Cursor(*b), 396u);
  EXPECT_FALSE(last->IsSet());
  Mix(1);  // the wrap passes the ring's last byte
  EXPECT_TRUE(last->IsSet());
  EXPECT_EQ(Cursor(*b), 0u);

  // Two passes in one move merge into one signal of the auto-reset event.
  Mix(250);
  // A successful wait also resets the event, so the second one finds nothing however often the
  // mark was passed.
  EXPECT_EQ(plat::WaitForEvent(*at40, 0), plat::WAIT_OBJECT_0);
  EXPECT_EQ(plat::WaitForEvent(*at40, 0), plat::WAIT_TIMEOUT);

  // Stopped: the cursor stays and nothing fires.
  ASSERT_TRUE(b->Stop());
  DWORD c = Cursor(*b);
  // The long move above passed the ring's end and set this event, which would otherwise be
  // mistaken for a signal after the stop.
  last->Reset();
  Mix(500);
  EXPECT_EQ(Cursor(*b), c);
  EXPECT_FALSE(at40->IsSet() || last->IsSet());
}

TEST_F(MixerTest, NothingPlayingMixesSilence) {
  const std::vector<std::int16_t> silence(2 * 64, 0);
  EXPECT_EQ(Mix(64), silence);  // no buffer at all
  auto b = Make(Pcm(2, 44100), 400);
  Fill(*b, 400, 1000);
  EXPECT_EQ(Mix(64), silence);  // made, never played
  ASSERT_TRUE(b->Play(plat::DSBPLAY_LOOPING));
  EXPECT_EQ(Mix(64)[0], 1000);
  ASSERT_TRUE(b->Stop());
  EXPECT_EQ(Mix(64), silence);
}

TEST_F(MixerTest, LockedRegionPlaysAsSilence) {
  auto b = Make(Pcm(2, 44100), 400);
  Fill(*b, 400, 1000);
  void* p;
  DWORD n;
  ASSERT_TRUE(b->Lock(0, 200, &p, &n, nullptr, nullptr));
  ASSERT_TRUE(b->Play(plat::DSBPLAY_LOOPING));
  // The 200 locked bytes are frames 0 to 49. The output has two samples a frame, so index 2 * 49
  // is the last silent frame and 2 * 50 the first one heard.
  auto out = Mix(100);
  EXPECT_EQ(out[2 * 49], 0);
  EXPECT_EQ(out[2 * 50], 1000);
  ASSERT_TRUE(b->Unlock(p, n, nullptr, 0));
  // The 100 frames mixed above went once round the ring, so this is frame 0 again, now unlocked
  // and heard.
  EXPECT_EQ(Mix(1)[0], 1000);
  // A lock across the end comes in two parts.
  void* p2;
  DWORD n2;
  // 360 + 80 is 440, which is 40 past the end of the 400-byte ring: 40 bytes lie before the end
  // and 40 at the start.
  ASSERT_TRUE(b->Lock(360, 80, &p, &n, &p2, &n2));
  EXPECT_EQ(n, 40u);
  EXPECT_EQ(n2, 40u);
  EXPECT_FALSE(b->Lock(0, 4, &p, &n, nullptr, nullptr));  // one region at a time
  ASSERT_TRUE(b->Unlock(p, n, p2, n2));
}

TEST_F(MixerTest, RatesChannelsAndBitsReachTheStereoStream) {
  auto slow = Make(Pcm(1, 22050), 200);  // 100 mono frames at half rate
  Fill(*slow, 200, 2000);
  slow->Play(0);  // once
  auto out = Mix(150);
  // 150 output frames at 44100 Hz use up 75 frames at 22050 Hz, and a 16-bit mono frame has 2
  // bytes.
  EXPECT_EQ(Cursor(*slow), 150u);  // 75 frames moved
  EXPECT_EQ(out[0], 2000);
  EXPECT_EQ(out[1], 2000);  // mono on both sides
  // The 25 frames left last for 50 output frames, so 60 runs past the end of a buffer that does
  // not loop.
  Mix(60);
  DWORD status = 1;
  slow->GetStatus(&status);
  EXPECT_EQ(status, 0u);  // ended and stopped

  auto eight = Make(Pcm(2, 44100, 8), 100);
  void* p;
  DWORD n;
  eight->Lock(0, 100, &p, &n, nullptr, nullptr);
  std::fill_n(static_cast<std::uint8_t*>(p), n, 0x90);
  eight->Unlock(p, n, nullptr, 0);
  eight->Play(plat::DSBPLAY_LOOPING);
  // 8-bit samples are unsigned with silence at 0x80. 0x90 is therefore 0x10 above silence and is
  // shifted up to 16 bits. The first buffer has ended and adds nothing.
  EXPECT_EQ(Mix(1)[0], 0x10 << 8);
}

TEST(EventTest, WaitForAnyTakesTheFirstSetAndTimesOut) {
  plat::Event stop, notify;
  plat::Event* both[] = {&stop, &notify};
  notify.Set();
  stop.Set();
  // With both set the lower index wins, and the wait takes that event alone. The other is still
  // set for the next call.
  EXPECT_EQ(plat::WaitForAnyEvent(both, 2, 0), plat::WAIT_OBJECT_0);
  EXPECT_EQ(plat::WaitForAnyEvent(both, 2, 0), plat::WAIT_OBJECT_0 + 1);
  EXPECT_EQ(plat::WaitForAnyEvent(both, 2, 5), plat::WAIT_TIMEOUT);
  EXPECT_EQ(plat::WaitForAnyEvent(nullptr, 0, 0), plat::WAIT_FAILED);
  std::thread setter([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    notify.Set();
  });
  // There is no timeout here, so the wait has to be woken by the other thread's Set.
  EXPECT_EQ(plat::WaitForAnyEvent(both, 2, plat::INFINITE), plat::WAIT_OBJECT_0 + 1);
  setter.join();
}

// A wait reports the epoch at which it took the signal, whatever happens to
// the event after it; a restart drops a pending signal and moves the epoch on.
TEST(EventTest, WaitsReportTheEpochOfTheirTake) {
  plat::Event e;
  std::uint32_t epoch = 99;
  e.Set();
  // An event that was never restarted is at epoch 0; the starting value 99 shows that the wait
  // wrote the result.
  ASSERT_EQ(plat::WaitForAnyEvent(std::array{&e}.data(), 1, 0, &epoch), plat::WAIT_OBJECT_0);
  EXPECT_EQ(epoch, 0u);
  e.Set();
  e.Restart();
  EXPECT_EQ(e.Epoch(), 1u);
  EXPECT_EQ(plat::WaitForEvent(e, 0), plat::WAIT_TIMEOUT);
  std::uint32_t inlineEpoch = 99;
  e.SetInlineHandler([&](std::uint32_t taken) { inlineEpoch = taken; });
  e.Set();
  // The signal is taken in epoch 1 and the restart then moves the event to 2. The handler must
  // still be given 1, so that its work can be recognised as belonging to the time before the
  // restart.
  ASSERT_TRUE(e.TakeInline(&epoch));
  e.Restart();
  e.RunInlineHandler(epoch);
  EXPECT_EQ(inlineEpoch, 1u);  // taken before the second restart
  EXPECT_EQ(e.Epoch(), 2u);
  EXPECT_FALSE(e.TakeInline(&epoch));
}

// The user value carries the address of a counter, which has to outlive the timer.
void CountTick(plat::UINT, plat::UINT, plat::DWORD_PTR user, plat::DWORD_PTR, plat::DWORD_PTR) {
  ++*reinterpret_cast<std::atomic<int>*>(user);
}

TEST(TimerTest, VirtualTicksFallDueAndLateOnesCoalesce) {
  // Starts 16 ms before the 32-bit clock wraps, so the later due times fall beyond zero: the first
  // tick is due before the wrap and the second, at 20 ms, after it.
  plat::FakeClock clock(0xFFFFFFF0u);
  plat::VirtualTimerService timers(clock);
  std::atomic<int> ticks{0}, once{0};
  plat::UINT id = timers.SetEvent(10, 20, &CountTick, reinterpret_cast<plat::DWORD_PTR>(&ticks), plat::TIME_PERIODIC);
  timers.SetEvent(15, 20, &CountTick, reinterpret_cast<plat::DWORD_PTR>(&once), plat::TIME_ONESHOT);
  ASSERT_NE(id, 0u);
  clock.Advance(9);
  EXPECT_EQ(ticks, 0);
  clock.Advance(1);
  EXPECT_EQ(ticks, 1);
  clock.Advance(100, 100);  // one late tick, not ten
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(once, 1);
  EXPECT_EQ(timers.KillEvent(id), plat::TIMERR_NOERROR);
  EXPECT_EQ(timers.KillEvent(id), plat::TIMERR_NOCANDO);
  clock.Advance(50);
  EXPECT_EQ(ticks, 2);
  // A timer that cannot be created is reported as id 0. The null user value is harmless here
  // because the callback never runs.
  timers.SetFailCreate(true);
  EXPECT_EQ(timers.SetEvent(10, 20, &CountTick, 0, plat::TIME_PERIODIC), 0u);
}

// A callback that is slow on purpose. It raises inside once it has begun and done as its last act
// 40 ms later, which gives the test time to kill the timer in between. The fields are atomic
// because two threads use them.
struct SlowTick {
  std::atomic<bool> inside{false}, done{false};
  std::atomic<plat::UINT> selfKill{0};
  static void Proc(plat::UINT id, plat::UINT, plat::DWORD_PTR user, plat::DWORD_PTR, plat::DWORD_PTR) {
    auto* s = reinterpret_cast<SlowTick*>(user);
    if (s->selfKill == id) plat::timeKillEvent(id);  // from inside: no wait
    s->inside = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    s->done = true;
  }
};

// On the real timer thread: a kill from another thread returns only after
// the callback in flight, even one that has killed its own timer.
TEST(TimerTest, KillWaitsForTheCallbackInFlight) {
  for (bool selfKill : {false, true}) {
    SlowTick s;
    plat::UINT id =
        plat::timeSetEvent(5, 1, &SlowTick::Proc, reinterpret_cast<plat::DWORD_PTR>(&s), plat::TIME_PERIODIC);
    ASSERT_NE(id, 0u);
    // The id is known only after the timer exists, so it is handed to the callback through this
    // field.
    if (selfKill) s.selfKill = id;
    while (!s.inside) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The callback writes to s, a local of this loop pass. If the kill came back early, s would be
    // gone while the callback still used it.
    plat::timeKillEvent(id);
    EXPECT_TRUE(s.done) << selfKill;
  }
}

}  // namespace
