// Plays one sound through a channel on the null device and the virtual clock,
// as the game would, and keeps what the mixer produced: for the sound command,
// the tests and the benchmarks.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tool {

// Opens the data path `gamePath` (resolved as the game resolves it: a plain
// file or an archive entry under c:\game) in a voice channel at level 100,
// plays it once plus `extraLoops` passes and returns the mixed 44,100 Hz
// stereo samples from the start until the channel stops (the silence up to
// the stop included). Null when the channel cannot open the file, or when it
// has not stopped within `maxMs` of virtual time.
std::optional<std::vector<std::int16_t>> RenderThroughChannel(const std::string& gamePath, int extraLoops,
                                                              std::uint32_t maxMs);

// A 44,100 Hz 16-bit stereo WAV file image of `pcm`.
std::vector<std::uint8_t> MakeWav(const std::vector<std::int16_t>& pcm);

}  // namespace tool
