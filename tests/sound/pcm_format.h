// A PCM format as a buffer's creator fills it in: whole frames of `bits`-bit
// samples over `channels` channels.
#pragma once
#include "platform/audio.h"

namespace sound_test {

inline plat::PcmWaveFormat Pcm(int channels, int rate, int bits = 16) {
  auto align = static_cast<plat::WORD>(channels * bits / 8);
  return {plat::WAVE_FORMAT_PCM,
          static_cast<plat::WORD>(channels),
          static_cast<plat::DWORD>(rate),
          static_cast<plat::DWORD>(rate) * align,
          align,
          static_cast<plat::WORD>(bits)};
}

}  // namespace sound_test
