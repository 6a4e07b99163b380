// Channels replaced, restarted and faded at random points while the device
// pumps in real time, the workers refill and the real timer thread steps the
// fades. Bounded in time; run under ThreadSanitizer in CI.
#include <chrono>
#include <random>
#include <thread>

#include "platform/fake/fake_dialogs.h"
#include "platform/fake/fake_files.h"
#include "platform/fake/null_audio.h"
#include "sound/sound_channel.h"
#include "sound/sound_device.h"
#include "tests/sound/sound_fixture.h"

namespace sound_test {
namespace {

class SoundStress : public ::testing::Test {
 protected:
  SoundStress() : audio(nullptr, 2), root(dir.str()) {
    ResetSoundDevice();
    ResetPathStateForTesting();
    dir.Write("bgm/m.ogg", AsString(OggFixture(44100, 2, 44100)));
    dir.Write("se/s.ogg", AsString(OggFixture(2205, 2, 44100)));
    dir.Write("se/t.ogg", AsString(OggFixture(11025, 1, 22050)));
    dir.Write("voice/v.ogg", AsString(OggFixture(8000, 1, 22050)));
    EXPECT_TRUE(InitDirectSound(TestWindow()));
  }
  ~SoundStress() override {
    delete CurrentBgm;
    CurrentBgm = nullptr;
    for (auto*& s : SeSlots) {
      delete s;
      s = nullptr;
    }
    for (auto*& v : VoiceSlots) {
      delete v;
      v = nullptr;
    }
    ResetSoundDevice();
  }

  plat::ScopedNullAudio audio;  // real time, worker threads
  plat::ScopedFakeDialogs dialogs;
  testing_support::TempDir dir;
  plat::ScopedGameRoot root;
};

template <class C>
void Fade(C* c, std::mt19937& rng) {
  if (!c) return;
  unsigned ms = rng() % 400;
  switch (rng() % 3) {
    case 0: c->FadeIn(ms); break;
    case 1: c->FadeOut(ms); break;
    default: c->StopFade(); break;
  }
}

TEST_F(SoundStress, ChannelsReplacedFadedAndRestartedWhilePlaying) {
  std::mt19937 rng(20240601);
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2500);
  int ops = 0;
  while (std::chrono::steady_clock::now() < until) {
    ++ops;
    int slot = static_cast<int>(rng() % 4);
    switch (rng() % 9) {
      case 0: {  // new music, as the script does
        if (CurrentBgm) CurrentBgm->StopFade();
        delete CurrentBgm;
        CurrentBgm = new BgmChannel;
        CurrentBgm->OpenByName(TestWindow(), "m.ogg");
        CurrentBgm->SetVolume(0);
        CurrentBgm->Play(rng() % 2);
        CurrentBgm->FadeIn(rng() % 300);
        break;
      }
      case 1: {  // a new effect; sometimes the old one is left fading
        if (SeSlots[slot] && rng() % 2) SeSlots[slot]->StopFade();
        delete SeSlots[slot];
        SeSlots[slot] = new SeChannel;
        SeSlots[slot]->OpenByName(rng() % 2 ? "s.ogg" : "t.ogg");
        SeSlots[slot]->Play(rng() % 3 == 0);
        break;
      }
      case 2: {
        if (VoiceSlots[slot]) VoiceSlots[slot]->Stop();
        delete VoiceSlots[slot];
        VoiceSlots[slot] = new VoiceChannel;
        VoiceSlots[slot]->OpenByName("v.ogg");
        VoiceSlots[slot]->Play(false);
        break;
      }
      case 3: Fade(CurrentBgm, rng); break;
      case 4: Fade(SeSlots[slot], rng); break;
      case 5:  // replay a prepared channel from its start
        if (SeSlots[slot]) SeSlots[slot]->StartPlayback(static_cast<int>(rng() % 3) - 1);
        break;
      case 6:
        SeChannel::SetCurrentVolume(static_cast<int>(rng() % 101));
        if (SeSlots[slot]) SeSlots[slot]->SetVolume(static_cast<int>(rng() % 101));
        break;
      case 7:
        if (VoiceSlots[slot]) (void)VoiceSlots[slot]->IsStopped();
        if (SeSlots[slot]) SeSlots[slot]->Stop();
        break;
      default: std::this_thread::sleep_for(std::chrono::microseconds(rng() % 3000)); break;
    }
  }
  EXPECT_GT(ops, 100);
  EXPECT_TRUE(dialogs->boxes().empty());
}

TEST_F(SoundStress, VoicesEndByThemselves) {
  // Twenty voices at once, three times over: each reports its end well
  // within its length plus the ring.
  for (int round = 0; round < 3; ++round) {
    for (auto*& v : VoiceSlots) {
      delete v;
      v = new VoiceChannel;
      ASSERT_TRUE(v->OpenByName("v.ogg"));
      ASSERT_TRUE(v->Play(false));
    }
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    auto allStopped = [] {
      for (auto* v : VoiceSlots)
        if (!v->IsStopped()) return false;
      return true;
    };
    while (!allStopped() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(allStopped()) << round;
  }
}

}  // namespace
}  // namespace sound_test
