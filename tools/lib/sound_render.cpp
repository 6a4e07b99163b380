/*
 * Turns a sound file into samples by playing it on fakes: a voice channel feeds the null audio
 * device while the clock is stepped by hand. Capture starts just before playback and is handed
 * over only if the channel stopped in time. A separate helper puts a WAV header in front of such
 * samples.
 */
#include "tools/lib/sound_render.h"

#include <cstring>

#include "platform/fake/fake_clock.h"
#include "platform/fake/fake_timers.h"
#include "platform/fake/null_audio.h"
#include "sound/sound_channel.h"
#include "sound/sound_device.h"

namespace tool {

std::optional<std::vector<std::int16_t>> RenderThroughChannel(const std::string& gamePath, int extraLoops,
                                                              std::uint32_t maxMs) {
  plat::ScopedFakeClock clock;
  plat::ScopedVirtualTimers timers(*clock);
  plat::ScopedNullAudio audio(&*clock);
  ResetSoundDevice();
  static int ownerToken;
  InitDirectSound(reinterpret_cast<plat::HWND>(&ownerToken));
  std::optional<std::vector<std::int16_t>> result;
  {
    // The inner scope destroys the channel before the global device is reset and the fakes are
    // removed.
    VoiceChannel channel;
    if (channel.Open(gamePath.c_str())) {
      channel.SetVolume(100);
      audio->StartCapture();
      channel.StartPlayback(extraLoops);
      std::uint32_t waited = 0;
      // Whole steps of 5 are taken, so a maxMs of 12 allows three.
      while (!channel.IsStopped() && waited < maxMs) {
        clock->Advance(5, 5);
        waited += 5;
      }
      if (channel.IsStopped()) result = audio->TakeCapture();
    }
  }
  ResetSoundDevice();
  return result;
}

std::vector<std::uint8_t> MakeWav(const std::vector<std::int16_t>& pcm) {
  const auto dataBytes = static_cast<std::uint32_t>(pcm.size() * 2);
  std::vector<std::uint8_t> out(44 + static_cast<std::size_t>(dataBytes));
  auto put = [&](std::size_t at, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  std::memcpy(&out[0], "RIFF", 4);
  put(4, 36 + dataBytes, 4);
  std::memcpy(&out[8], "WAVEfmt ", 8);
  put(16, 16, 4);
  put(20, 1, 2);  // PCM
  put(22, 2, 2);  // stereo
  put(24, 44100, 4);
  put(28, 44100 * 4, 4);
  put(32, 4, 2);
  put(34, 16, 2);
  std::memcpy(&out[36], "data", 4);
  put(40, dataBytes, 4);
  // With no samples the vector ends at byte 44, and out[44] would be out of range.
  if (dataBytes) std::memcpy(&out[44], pcm.data(), dataBytes);  // little-endian host
  return out;
}

}  // namespace tool
