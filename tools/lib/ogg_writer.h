// Ogg Vorbis fixtures: our own encoder over libvorbisenc, and the reference
// decode (a bare vorbisfile ov_read loop) that the decoder is checked against.
#pragma once
#include <cstdint>
#include <vector>

namespace tool {

// Encodes interleaved 16-bit PCM (frames x channels samples); empty on
// failure. Quality -0.1..1.0 (vorbisenc's VBR scale). Streams of different
// serial numbers can be chained by putting one after the other.
std::vector<std::uint8_t> EncodeOggVorbis(const std::vector<std::int16_t>& pcm, int channels, int rate,
                                          float quality = 0.4f, int serial = 0x56656C6D);

// A test signal: a tone per channel (different pitches) over `frames` frames.
std::vector<std::int16_t> MakeTone(int frames, int channels, int rate, int amplitude = 12000);

struct DecodedOgg {
  bool ok = false;
  int channels = 0;
  long rate = 0;
  std::int64_t totalSamples = -1;
  std::vector<std::uint8_t> pcm;  // 16-bit signed little-endian, as ov_read gives it
};

// Decodes an in-memory Ogg Vorbis stream with a plain ov_read loop.
DecodedOgg DecodeWithVorbisfile(const std::vector<std::uint8_t>& ogg);

}  // namespace tool
