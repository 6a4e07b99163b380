// The Ogg target's mutator: Ogg pages taken apart, changed and put back
// together; a page whose contents were changed is written again with its
// segment table and CRC worked out anew, so that the change reaches the
// Vorbis decoder instead of failing the page check.
#pragma once
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace fuzz {

using Bytes = std::vector<std::uint8_t>;

struct OggPage {
  std::uint8_t version = 0;
  std::uint8_t type = 0;  // 1 continued, 2 first, 4 last
  std::uint64_t granule = 0;
  std::uint32_t serial = 0;
  std::uint32_t sequence = 0;
  std::uint32_t crc = 0;  // as read; written only when a page keeps a stale one
  Bytes body;
  // The body's pieces as the segment table cuts it, their sizes in order: a
  // piece ends a packet, except a last piece that `open` marks as going on in
  // the next page.
  std::vector<std::size_t> pieces;
  bool open = false;
};

// A page's segment table holds at most this many values.
constexpr std::size_t kMaxSegments = 255;

// How many whole pages ParseOggPages finds in `data`.
std::size_t CountOggPages(const std::uint8_t* data, std::size_t size);

// The whole pages from the start of `data` (bytes before "OggS" and after
// the last whole page are dropped): `count` of them at most, after the first
// `skip`.
std::vector<OggPage> ParseOggPages(const std::uint8_t* data, std::size_t size, std::size_t skip = 0,
                                   std::size_t count = std::numeric_limits<std::size_t>::max());

// The segment values that carry the page's pieces (an open last piece is
// rounded down to whole segments), written to `table`, and how many there
// are, at most kMaxSegments: pieces that do not fit are cut, from the body too.
std::size_t Lacing(OggPage* page, std::uint8_t (&table)[kMaxSegments]);

// The pages as a stream, each with its segment table and its CRC computed;
// `staleCrc` (an index, or -1) keeps that page's CRC as read.
Bytes WriteOggPages(std::vector<OggPage>& pages, int staleCrc = -1);

// libFuzzer's custom mutator and crossover for Ogg streams: page contents,
// header fields and whole pages changed; pages of one stream up to a point,
// then pages of the other from a point.
std::size_t MutateOggStream(std::uint8_t* data, std::size_t size, std::size_t maxSize, unsigned int seed);
std::size_t CrossOggStreams(const std::uint8_t* data1, std::size_t size1, const std::uint8_t* data2, std::size_t size2,
                            std::uint8_t* out, std::size_t maxOutSize, unsigned int seed);

}  // namespace fuzz
