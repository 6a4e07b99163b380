#include "sound/vorbis_setup.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// Vorbis packs fields from the least significant bit of each byte on.
class BitReader {
 public:
  BitReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size), bits_(std::uint64_t{size} * 8) {}
  // Up to 32 bits; those past the end read as 0.
  std::uint32_t Read(int n) {
    const std::size_t byte = static_cast<std::size_t>(std::min(pos_, bits_) >> 3);
    std::uint64_t window = 0;
    if (byte + 8 <= size_ && std::endian::native == std::endian::little) {
      std::memcpy(&window, data_ + byte, 8);
    } else {
      for (std::size_t i = 0; i < 5 && byte + i < size_; ++i) window |= std::uint64_t{data_[byte + i]} << (8 * i);
    }
    const auto v = static_cast<std::uint32_t>((window >> (pos_ & 7)) & ((std::uint64_t{1} << n) - 1));
    pos_ += static_cast<std::uint64_t>(n);
    return v;
  }
  void Skip(std::uint64_t n) { pos_ = n > bits_ - std::min(pos_, bits_) ? bits_ + 1 : pos_ + n; }
  // Past `count` one-bit flags, each set one followed by `extra` bits; stops
  // once past the end. The position is kept in a local: this runs once per
  // codebook entry.
  void SkipFlagged(std::uint32_t count, std::uint64_t extra) {
    std::uint64_t pos = pos_;
    const std::uint64_t end = bits_;
    for (std::uint32_t i = 0; i < count && pos <= end; ++i) {
      const bool set = pos < end && (data_[pos >> 3] >> (pos & 7) & 1);
      ++pos;
      if (set) pos = extra > end - pos ? end + 1 : pos + extra;
    }
    pos_ = pos;
  }
  bool Past() const { return pos_ > bits_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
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
    bits.SkipFlagged(entries, 5);
  } else {
    bits.Skip(std::uint64_t{entries} * 5);
  }
  return !bits.Past();
}

bool IsVorbisHeader(const std::uint8_t* p, std::size_t size, std::uint8_t type) {
  return size >= 7 && p[0] == type && std::memcmp(p + 1, "vorbis", 6) == 0;
}

}  // namespace

CodebookScan ScanVorbisCodebooks(const std::uint8_t* packet, std::size_t size) {
  CodebookScan scan;
  if (!IsVorbisHeader(packet, size, 5)) return scan;
  BitReader bits(packet + 7, size - 7);
  scan.listed = bits.Read(8) + 1;
  for (; scan.read < scan.listed; ++scan.read) {
    if (bits.Read(24) != 0x564342) break;  // the library refuses this one
    const std::uint32_t dim = bits.Read(16);
    const std::uint32_t entries = bits.Read(24);
    if (bits.Past()) break;
    if (dim == 0) {
      scan.flat = true;
      break;
    }
    if (!SkipLengths(bits, entries)) break;
    const std::uint32_t lookup = bits.Read(4);
    if (lookup > 2) break;
    if (lookup == 0) continue;
    bits.Skip(64);  // minimum and delta
    const std::uint32_t valueBits = bits.Read(4) + 1;
    bits.Read(1);
    const std::uint64_t values = lookup == 1 ? Lookup1Values(entries, dim) : std::uint64_t{entries} * dim;
    bits.Skip(values * valueBits);
    if (bits.Past()) break;
  }
  return scan;
}

namespace {

// The three headers of one Vorbis stream, each handed to the library's own
// header reader on a scratch record, the setup's codebooks scanned as well.
class HeaderCheck {
 public:
  HeaderCheck() { Reset(); }
  ~HeaderCheck() { Clear(); }
  HeaderCheck(const HeaderCheck&) = delete;
  HeaderCheck& operator=(const HeaderCheck&) = delete;

  void Reset() {
    Clear();
    vorbis_info_init(&info_);
    vorbis_comment_init(&comment_);
    live_ = true;
    packets_ = 0;
  }
  // False when the packet is refused.
  bool Add(ogg_packet* packet) {
    ++packets_;
    if (vorbis_synthesis_headerin(&info_, &comment_, packet) != 0) return false;
    return packets_ < 3 || !ScanVorbisCodebooks(packet->packet, static_cast<std::size_t>(packet->bytes)).flat;
  }
  bool Done() const { return packets_ >= 3; }

 private:
  void Clear() {
    if (!live_) return;
    vorbis_comment_clear(&comment_);
    vorbis_info_clear(&info_);
    live_ = false;
  }
  vorbis_info info_;
  vorbis_comment comment_;
  bool live_ = false;
  int packets_ = 0;
};

}  // namespace

namespace {

// Pages read through the callbacks from the current position; false at the end.
bool NextPage(ogg_sync_state* sync, void* source, const ov_callbacks& io, ogg_page* page) {
  for (;;) {
    const int got = ogg_sync_pageout(sync, page);
    if (got > 0) return true;
    if (got < 0) continue;
    char* buffer = ogg_sync_buffer(sync, 4096);
    const std::size_t n = buffer ? io.read_func(buffer, 1, 4096, source) : 0;
    if (n == 0) return false;
    ogg_sync_wrote(sync, static_cast<long>(n));
  }
}

// The page and stream states the scans below read with, made once per check
// and reset for each scan.
class PageStates {
 public:
  PageStates() {
    ogg_sync_init(&sync);
    ogg_stream_init(&stream, 0);
  }
  ~PageStates() {
    ogg_stream_clear(&stream);
    ogg_sync_clear(&sync);
  }
  PageStates(const PageStates&) = delete;
  PageStates& operator=(const PageStates&) = delete;
  void Reset() {
    ogg_sync_reset(&sync);
    ogg_stream_reset_serialno(&stream, 0);
  }
  ogg_sync_state sync;
  ogg_stream_state stream;
};

struct LinkScan {
  bool usable = true;
  bool firstDone = false;         // the first link's headers were all read
  std::vector<int> firstSerials;  // the streams the first link begins
};

// The headers of the first link, or of every link with `allLinks`.
LinkScan ScanLinks(PageStates& states, void* source, const ov_callbacks& io, bool allLinks) {
  LinkScan scan;
  if (io.seek_func(source, 0, SEEK_SET) != 0) {
    scan.usable = false;
    return scan;
  }
  states.Reset();
  ogg_sync_state& sync = states.sync;
  ogg_stream_state& stream = states.stream;
  HeaderCheck headers;
  bool previousFirst = false;    // the last page began a logical stream
  bool chosen = false;           // this link's Vorbis stream is known
  std::vector<int> linkSerials;  // the streams this link began
  int links = 0;
  ogg_page page;
  while (NextPage(&sync, source, io, &page)) {
    const bool first = ogg_page_bos(&page);
    const int serial = ogg_page_serialno(&page);
    const bool known = std::find(linkSerials.begin(), linkSerials.end(), serial) != linkSerials.end();
    if (first && !previousFirst) {  // a link begins; the library needs whole headers in each
      if (links > 0 && !allLinks) break;
      if (links > 0 && !(chosen && headers.Done())) {
        scan.usable = false;
        break;
      }
      ++links;
      chosen = false;
      linkSerials.clear();
    } else if (first && known) {  // one stream begun twice: the library refuses the link
      scan.usable = false;
      break;
    }
    previousFirst = first;
    if (first) linkSerials.push_back(serial);
    if (links == 1) scan.firstSerials = linkSerials;
    // The library takes a page of a stream its link did not begin for the
    // start of a link, and fails to open when it has no headers.
    if (allLinks && !first && !known) {
      scan.usable = false;
      break;
    }
    // The library decodes the first Vorbis stream that a link begins.
    if (first && !chosen && IsVorbisHeader(page.body, static_cast<std::size_t>(page.body_len), 1)) {
      ogg_stream_reset_serialno(&stream, ogg_page_serialno(&page));
      headers.Reset();
      chosen = true;
    }
    if (!chosen || headers.Done() || serial != stream.serialno) continue;
    ogg_stream_pagein(&stream, &page);
    ogg_packet packet;
    while (scan.usable && !headers.Done() && ogg_stream_packetout(&stream, &packet) == 1)
      scan.usable = headers.Add(&packet);
    scan.firstDone = scan.firstDone || (links == 1 && headers.Done());
    if (!scan.usable) break;
  }
  if (allLinks && (!chosen || !headers.Done())) scan.usable = false;
  return scan;
}

// The serial number of the last page in the stream's last 64 KiB (a page is
// at most that long), as the library looks for it to tell whether more links
// follow the first.
std::optional<int> LastPageSerial(PageStates& states, void* source, const ov_callbacks& io) {
  if (io.seek_func(source, 0, SEEK_END) != 0) return std::nullopt;
  const long end = io.tell_func(source);
  if (end < 0 || io.seek_func(source, std::max(0L, end - 65536), SEEK_SET) != 0) return std::nullopt;
  states.Reset();
  std::optional<int> serial;
  ogg_page page;
  while (NextPage(&states.sync, source, io, &page)) serial = ogg_page_serialno(&page);
  return serial;
}

}  // namespace

bool OggSetupsUsable(void* source, const ov_callbacks& io) {
  const long resume = io.tell_func(source);
  if (resume < 0) return false;
  PageStates states;
  LinkScan scan = ScanLinks(states, source, io, false);
  if (scan.usable && scan.firstDone) {
    const std::optional<int> last = LastPageSerial(states, source, io);
    const auto& first = scan.firstSerials;
    if (!last || std::find(first.begin(), first.end(), *last) == first.end())
      scan = ScanLinks(states, source, io, true);
  }
  return io.seek_func(source, resume, SEEK_SET) == 0 && scan.usable && scan.firstDone;
}

bool SetUpEveryLink(OggVorbis_File* vf) {
  std::vector<ogg_int64_t> starts(static_cast<std::size_t>(std::max(vf->links, 0)));
  for (std::size_t link = 1; link < starts.size(); ++link)
    starts[link] = starts[link - 1] + ov_pcm_total(vf, static_cast<int>(link - 1));
  for (std::size_t link = starts.size(); link-- > 0;) {
    if (ov_pcm_seek(vf, starts[link]) != 0 || vf->ready_state != INITSET || vf->current_link != static_cast<int>(link))
      return false;
  }
  return !starts.empty();
}
