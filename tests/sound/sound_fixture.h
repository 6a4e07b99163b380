// The sound tests' world: virtual clock, virtual timers, null device,
// recorded boxes and c:\game on a temporary directory; plus cached Ogg
// fixtures made by our encoder and their reference decodes.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "data/paths.h"
#include "platform/fake/fake_clock.h"
#include "platform/fake/fake_dialogs.h"
#include "platform/fake/fake_files.h"
#include "platform/fake/fake_timers.h"
#include "platform/fake/null_audio.h"
#include "sound/sound_device.h"
#include "tests/harness/util/temp_dir.h"
#include "tools/lib/ogg_writer.h"

namespace sound_test {

using Bytes = std::vector<std::uint8_t>;

// An Ogg file of `frames` frames of tone, encoded once per process.
inline const Bytes& OggFixture(int frames, int channels, int rate) {
  static std::map<std::tuple<int, int, int>, Bytes> cache;
  auto key = std::make_tuple(frames, channels, rate);
  auto it = cache.find(key);
  if (it == cache.end())
    it = cache.emplace(key, tool::EncodeOggVorbis(tool::MakeTone(frames, channels, rate), channels, rate)).first;
  return it->second;
}

inline const tool::DecodedOgg& Reference(int frames, int channels, int rate) {
  static std::map<std::tuple<int, int, int>, tool::DecodedOgg> cache;
  auto key = std::make_tuple(frames, channels, rate);
  auto it = cache.find(key);
  if (it == cache.end()) it = cache.emplace(key, tool::DecodeWithVorbisfile(OggFixture(frames, channels, rate))).first;
  return it->second;
}

inline std::string AsString(const Bytes& b) { return std::string(b.begin(), b.end()); }

inline plat::HWND TestWindow() {
  static int token;
  return reinterpret_cast<plat::HWND>(&token);
}

// Samples of the capture as bytes, for comparing with ov_read's output.
inline Bytes CaptureBytes(const std::vector<std::int16_t>& pcm, std::size_t fromByte, std::size_t count) {
  Bytes out(count);
  std::memcpy(out.data(), reinterpret_cast<const std::uint8_t*>(pcm.data()) + fromByte, count);
  return out;
}

inline bool AllZero(const std::vector<std::int16_t>& pcm, std::size_t fromSample) {
  for (std::size_t i = fromSample; i < pcm.size(); ++i)
    if (pcm[i] != 0) return false;
  return true;
}

class SoundWorld : public ::testing::Test {
 protected:
  explicit SoundWorld(std::uint32_t start = 0) : clock(start), timers_(*clock), audio(&*clock), root_(dir.str()) {
    ResetSoundDevice();
    ResetPathStateForTesting();
  }
  ~SoundWorld() override { ResetSoundDevice(); }

  bool OpenDevice() { return InitDirectSound(TestWindow()); }
  // Writes a fixture under c:\game and returns its virtual path.
  std::string PutOgg(const std::string& relative, int frames, int channels = 2, int rate = 44100) {
    dir.Write(relative, AsString(OggFixture(frames, channels, rate)));
    return GamePath(relative);
  }
  static std::string GamePath(std::string relative) {
    for (char& c : relative)
      if (c == '/') c = '\\';
    return "c:\\game\\" + relative;
  }
  // Moves virtual time `ms` in 1 ms steps.
  void Run(std::uint32_t ms) { clock->Advance(ms, 1); }

  plat::ScopedFakeClock clock;
  plat::ScopedVirtualTimers timers_;
  plat::ScopedNullAudio audio;
  plat::ScopedFakeDialogs dialogs;
  testing_support::TempDir dir;

 private:
  plat::ScopedGameRoot root_;
};

}  // namespace sound_test
