/*
 * Encodes 16-bit samples to Ogg Vorbis in memory and decodes such streams back with libvorbisfile.
 * EncodeOggVorbis writes the header packets, then feeds the samples in chunks and calls Drain
 * after each, so that finished packets move into pages and AppendPage adds those to the result.
 * DecodeWithVorbisfile lets the library read a byte vector through the Mem callbacks, which share
 * one MemorySource as their file position. Samples are interleaved by channel throughout.
 */
#include "tools/lib/ogg_writer.h"

#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

namespace tool {
namespace {

void AppendPage(std::vector<std::uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

// Moves every finished packet of the encoder into pages.
void Drain(vorbis_dsp_state& vd, vorbis_block& vb, ogg_stream_state& os, std::vector<std::uint8_t>& out) {
  ogg_packet packet;
  ogg_page page;
  while (vorbis_analysis_blockout(&vd, &vb) == 1) {
    // No packet is taken here: the bitrate manager receives the block and hands its packets out in
    // the loop below.
    vorbis_analysis(&vb, nullptr);
    vorbis_bitrate_addblock(&vb);
    while (vorbis_bitrate_flushpacket(&vd, &packet)) {
      ogg_stream_packetin(&os, &packet);
      while (ogg_stream_pageout(&os, &page)) AppendPage(out, page);
    }
  }
}

}  // namespace

std::vector<std::uint8_t> EncodeOggVorbis(const std::vector<std::int16_t>& pcm, int channels, int rate, float quality,
                                          int serial) {
  std::vector<std::uint8_t> out;
  // Bad parameters, here or refused by the encoder's setup, give an empty vector.
  if (channels < 1 || rate < 1) return out;
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
    vorbis_info_clear(&vi);
    return out;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, serial);

  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codebooks);
  // Flushing forces out the page holding the headers, because Vorbis audio has to begin on a fresh
  // page.
  ogg_page page;
  while (ogg_stream_flush(&os, &page)) AppendPage(out, page);

  // Values left over after the last whole frame are dropped.
  const std::size_t frames = pcm.size() / static_cast<std::size_t>(channels);
  const std::size_t chunk = 4096;
  for (std::size_t at = 0; at < frames; at += chunk) {
    std::size_t n = std::min(chunk, frames - at);
    float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
    for (std::size_t i = 0; i < n; ++i)
      for (int c = 0; c < channels; ++c) buf[c][i] = pcm[(at + i) * channels + c] / 32768.0f;
    vorbis_analysis_wrote(&vd, static_cast<int>(n));
    Drain(vd, vb, os, out);
  }
  // Zero samples tell the encoder that the input has ended. It then releases the blocks it still
  // holds, and the last packet is marked as the end of the stream.
  vorbis_analysis_wrote(&vd, 0);
  Drain(vd, vb, os, out);
  while (ogg_stream_flush(&os, &page)) AppendPage(out, page);

  // Cleared in reverse order of setup: the block refers to the DSP state, and that to `vi`, which
  // therefore goes last.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

std::vector<std::int16_t> MakeTone(int frames, int channels, int rate, int amplitude) {
  std::vector<std::int16_t> pcm(static_cast<std::size_t>(std::max(frames, 0)) * std::max(channels, 0));
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c) {
      // Each channel gets its own pitch, so swapped channels can be noticed: 440 Hz for the first,
      // 770 Hz for the second.
      double hz = 440.0 * (c + 1) * 0.75 + 110.0;
      pcm[static_cast<std::size_t>(i) * channels + c] =
          static_cast<std::int16_t>(amplitude * std::sin(2 * std::numbers::pi * hz * i / rate));
    }
  return pcm;
}

namespace {

struct MemorySource {
  const std::vector<std::uint8_t>* bytes;
  std::size_t pos = 0;
};

size_t MemRead(void* dst, size_t size, size_t count, void* src) {
  auto* m = static_cast<MemorySource*>(src);
  std::size_t n = std::min(size * count, m->bytes->size() - m->pos);
  std::memcpy(dst, m->bytes->data() + m->pos, n);
  m->pos += n;
  // The library takes a read of 0 bytes with errno set as an error, so a stale value would turn
  // the end of the data into a failure.
  errno = 0;
  return n;
}
int MemSeek(void* src, ogg_int64_t off, int whence) {
  auto* m = static_cast<MemorySource*>(src);
  std::int64_t base = whence == SEEK_SET   ? 0
                      : whence == SEEK_CUR ? static_cast<std::int64_t>(m->pos)
                                           : static_cast<std::int64_t>(m->bytes->size());
  std::int64_t to = base + off;
  // The position just past the last byte is allowed, as the library seeks to the end to learn the
  // length.
  if (to < 0 || to > static_cast<std::int64_t>(m->bytes->size())) return -1;
  m->pos = static_cast<std::size_t>(to);
  return 0;
}
long MemTell(void* src) { return static_cast<long>(static_cast<MemorySource*>(src)->pos); }

}  // namespace

DecodedOgg DecodeWithVorbisfile(const std::vector<std::uint8_t>& ogg) {
  DecodedOgg result;
  MemorySource src{&ogg};
  OggVorbis_File vf;
  // There is no close callback, since the bytes stay with the caller.
  ov_callbacks cb = {MemRead, MemSeek, nullptr, MemTell};
  if (ov_open_callbacks(&src, &vf, nullptr, 0, cb) < 0) return result;
  // -1 means the current stream, which right after opening is the first of a chained file; for
  // ov_pcm_total it means all of them together.
  vorbis_info* vi = ov_info(&vf, -1);
  result.channels = vi->channels;
  result.rate = vi->rate;
  result.totalSamples = ov_pcm_total(&vf, -1);
  char buf[8192];
  for (;;) {
    // Asks for little-endian, 16-bit, signed samples.
    long r = ov_read(&vf, buf, sizeof buf, 0, 2, 1, nullptr);
    if (r <= 0) break;
    result.pcm.insert(result.pcm.end(), buf, buf + r);
  }
  ov_clear(&vf);
  result.ok = true;
  return result;
}

}  // namespace tool
