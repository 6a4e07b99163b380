// One capture through SDL's disk audio driver: what reached the driver is the
// decoded file, bit for bit at level 100, with silence around it.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/sdl/sdl_audio.h"
#include "sound/sound_channel.h"
#include "tests/sound/sound_fixture.h"

namespace sound_test {
namespace {

TEST(SdlAudioIntegration, DiskDriverReceivesTheDecodedStream) {
  testing_support::TempDir dir;
  plat::ScopedGameRoot root(dir.str());
  plat::ScopedFakeDialogs dialogs;
  ResetPathStateForTesting();
  ResetSoundDevice();
  std::string raw = (dir.path() / "out.raw").string();
  // SDL reads these variables when its audio starts, so they are set before the backend is
  // installed and the device opened.
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "5", 1);  // faster than real time
  plat::InstallSdlAudio();
  if (!InitDirectSound(TestWindow())) {
    // GTEST_SKIP returns from the test, so the backend is removed first.
    plat::InstallAudioBackend(nullptr);
    GTEST_SKIP() << "SDL's disk audio driver is not available";
  }
  dir.Write("voice/a.ogg", AsString(OggFixture(44100, 2, 44100)));
  {
    // The inner scope destroys the channel before the device is released below.
    VoiceChannel voice;
    ASSERT_TRUE(voice.OpenByName("a.ogg"));
    voice.SetVolume(100);
    ASSERT_TRUE(voice.Play(false));
    // Waits at most about 5 seconds for a one-second clip, so a stalled driver fails the test
    // instead of hanging it.
    for (int i = 0; i < 1000 && !voice.IsStopped(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(voice.IsStopped());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // some silence after the stop
  }
  ReleaseDirectSound();
  plat::InstallAudioBackend(nullptr);
  ResetSoundDevice();

  // Read only after the release, when the driver no longer writes to the file.
  std::ifstream in(raw, std::ios::binary);
  Bytes got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const Bytes& ref = Reference(44100, 2, 44100).pcm;
  auto firstSound = [](const Bytes& b) {
    std::size_t i = 0;
    while (i < b.size() && b[i] == 0) ++i;
    // Rounds down to a whole 4-byte stereo frame, as a sample's low byte may be zero: a first
    // non-zero byte at 6 gives 4.
    return i & ~std::size_t{3};
  };
  std::size_t refStart = firstSound(ref), gotStart = firstSound(got);
  ASSERT_GE(gotStart, refStart);
  // The decode may itself begin with zeros, so the two first sounds are lined up. With the
  // reference's at 8 and the capture's at 4104, the stream starts at 4096. The check above keeps
  // this unsigned difference from wrapping.
  std::size_t at = gotStart - refStart;
  ASSERT_GE(got.size(), at + ref.size());
  EXPECT_TRUE(std::equal(ref.begin(), ref.end(), got.begin() + static_cast<std::ptrdiff_t>(at)));
  EXPECT_TRUE(std::all_of(got.begin() + static_cast<std::ptrdiff_t>(at + ref.size()), got.end(),
                          [](std::uint8_t b) { return b == 0; }));
  EXPECT_TRUE(dialogs->boxes().empty());
}

}  // namespace
}  // namespace sound_test
