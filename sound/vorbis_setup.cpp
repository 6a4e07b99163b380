#include "sound/vorbis_setup.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Vorbis packs fields from the least significant bit of each byte on.
class BitReader {
 public:
  BitReader(const std::uint8_t* data, std::size_t size) : data_(data), bits_(std::uint64_t{size} * 8) {}
  std::uint32_t Read(int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i, ++pos_)
      if (pos_ < bits_) v |= static_cast<std::uint32_t>((data_[pos_ >> 3] >> (pos_ & 7)) & 1) << i;
    return v;
  }
  void Skip(std::uint64_t n) { pos_ = n > bits_ - std::min(pos_, bits_) ? bits_ + 1 : pos_ + n; }
  bool Past() const { return pos_ > bits_; }

 private:
  const std::uint8_t* data_;
  std::uint64_t bits_;
  std::uint64_t pos_ = 0;
};

int ILog(std::uint32_t v) {
  int n = 0;
  for (; v; v >>= 1) ++n;
  return n;
}

// base^dim, or limit + 1 once it passes limit (base, limit < 2^25).
std::uint64_t PowCapped(std::uint64_t base, std::uint32_t dim, std::uint64_t limit) {
  std::uint64_t acc = 1;
  for (std::uint32_t i = 0; i < dim; ++i)
    if ((acc *= base) > limit) return limit + 1;
  return acc;
}

// The greatest r with r^dim <= entries (dim >= 1).
std::uint64_t Lookup1Values(std::uint32_t entries, std::uint32_t dim) {
  if (entries < 1) return 0;
  auto r = static_cast<std::uint64_t>(std::floor(std::pow(static_cast<double>(entries), 1.0 / dim)));
  while (r > 1 && PowCapped(r, dim, entries) > entries) --r;
  while (PowCapped(r + 1, dim, entries) <= entries) ++r;
  return r;
}

// Reads past one codebook's lengths; false when they cannot be read.
bool SkipLengths(BitReader& bits, std::uint32_t entries) {
  if (bits.Read(1)) {  // ordered: runs of growing lengths
    bits.Read(5);
    for (std::uint32_t at = 0; at < entries && !bits.Past();) {
      std::uint32_t run = bits.Read(ILog(entries - at));
      if (run > entries - at) return false;
      at += run;
    }
  } else if (bits.Read(1)) {  // sparse: a flag before each length
    for (std::uint32_t i = 0; i < entries && !bits.Past(); ++i)
      if (bits.Read(1)) bits.Read(5);
  } else {
    bits.Skip(std::uint64_t{entries} * 5);
  }
  return !bits.Past();
}

bool IsVorbisHeader(const std::uint8_t* p, std::size_t size, std::uint8_t type) {
  return size >= 7 && p[0] == type && std::memcmp(p + 1, "vorbis", 6) == 0;
}

}  // namespace

bool VorbisCodebooksUsable(const std::uint8_t* packet, std::size_t size) {
  if (!IsVorbisHeader(packet, size, 5)) return true;
  BitReader bits(packet + 7, size - 7);
  const std::uint32_t count = bits.Read(8) + 1;
  for (std::uint32_t book = 0; book < count; ++book) {
    if (bits.Read(24) != 0x564342) return true;  // the library refuses this one
    const std::uint32_t dim = bits.Read(16);
    const std::uint32_t entries = bits.Read(24);
    if (bits.Past()) return true;
    if (dim == 0) return false;
    if (!SkipLengths(bits, entries)) return true;
    const std::uint32_t lookup = bits.Read(4);
    if (lookup > 2) return true;
    if (lookup == 0) continue;
    bits.Skip(64);  // minimum and delta
    const std::uint32_t valueBits = bits.Read(4) + 1;
    bits.Read(1);
    const std::uint64_t values = lookup == 1 ? Lookup1Values(entries, dim) : std::uint64_t{entries} * dim;
    bits.Skip(values * valueBits);
    if (bits.Past()) return true;
  }
  return true;
}

bool OggSetupsUsable(void* source, const ov_callbacks& io, bool allLinks) {
  const long resume = io.tell_func(source);
  if (resume < 0 || io.seek_func(source, 0, SEEK_SET) != 0) return false;
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 0);
  bool usable = true;
  bool previousFirst = false;  // the last page began a logical stream
  bool chosen = false;         // this link's Vorbis stream is known
  bool tracking = false;       // and its headers are being read
  int links = 0;
  int packets = 0;
  for (;;) {
    ogg_page page;
    const int got = ogg_sync_pageout(&sync, &page);
    if (got == 0) {
      char* buffer = ogg_sync_buffer(&sync, 4096);
      const std::size_t n = buffer ? io.read_func(buffer, 1, 4096, source) : 0;
      if (n == 0) break;
      ogg_sync_wrote(&sync, static_cast<long>(n));
      continue;
    }
    if (got < 0) continue;
    const bool first = ogg_page_bos(&page);
    if (first && !previousFirst) {  // a link begins
      if (++links > 1 && !allLinks) break;
      chosen = tracking = false;
    }
    previousFirst = first;
    // The library decodes the first Vorbis stream that a link begins.
    if (first && !chosen && IsVorbisHeader(page.body, static_cast<std::size_t>(page.body_len), 1)) {
      ogg_stream_reset_serialno(&stream, ogg_page_serialno(&page));
      chosen = tracking = true;
      packets = 0;
    }
    if (!tracking || ogg_page_serialno(&page) != stream.serialno) continue;
    ogg_stream_pagein(&stream, &page);
    ogg_packet packet;
    while (tracking && ogg_stream_packetout(&stream, &packet) == 1) {
      if (++packets < 3) continue;
      usable = VorbisCodebooksUsable(packet.packet, static_cast<std::size_t>(packet.bytes));
      tracking = false;
    }
    if (!usable || (!allLinks && chosen && !tracking)) break;
  }
  ogg_stream_clear(&stream);
  ogg_sync_clear(&sync);
  return io.seek_func(source, resume, SEEK_SET) == 0 && usable;
}

bool SetUpEveryLink(OggVorbis_File* vf) {
  std::vector<ogg_int64_t> starts(static_cast<std::size_t>(std::max(vf->links, 0)));
  for (std::size_t link = 1; link < starts.size(); ++link)
    starts[link] = starts[link - 1] + ov_pcm_total(vf, static_cast<int>(link - 1));
  for (std::size_t link = starts.size(); link-- > 0;) {
    if (ov_pcm_seek(vf, starts[link]) != 0 || vf->ready_state != INITSET ||
        vf->current_link != static_cast<int>(link))
      return false;
  }
  return !starts.empty();
}
