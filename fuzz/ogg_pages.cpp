/*
 * Takes an Ogg stream apart into page records, changes them and writes them back in a form a
 * demuxer accepts. The parser copies header fields and body out of the input and turns the segment
 * table into piece sizes; the mutators then edit pieces, body and header fields freely, without
 * minding what a table can hold. Lacing settles that afterwards, trimming pieces and body
 * together, and the writer lays out header, table and body before libogg computes the checksum.
 * Both entry points end in Emit, which fits the result to the caller's buffer. Random choices come
 * from a generator seeded by the caller.
 */
#include "fuzz/ogg_pages.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <random>

// Supplied by the libFuzzer runtime. It mutates in place and returns the new size, at most
// maxSize.
extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace fuzz {
namespace {

constexpr std::size_t kHeaderSize = 27;

std::uint64_t Le(const std::uint8_t* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}
void PutLe(std::uint8_t* p, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The header of the next whole page at or after `*at`, which then moves past
// it; null when no whole page follows.
const std::uint8_t* NextPage(const std::uint8_t* data, std::size_t size, std::size_t* at) {
  // `*at` never exceeds `size`, since it moves only past bytes already checked to be there, so
  // this subtraction cannot wrap.
  while (size - *at >= kHeaderSize) {
    const std::uint8_t* h = data + *at;
    if (std::memcmp(h, "OggS", 4) != 0) {
      ++*at;  // resynchronise on the next capture pattern
      continue;
    }
    const std::size_t segments = h[26];
    // A page cut short ends the search: `*at` stays on it, and the bytes behind its capture
    // pattern are not searched for another page.
    if (size - *at < kHeaderSize + segments) return nullptr;
    std::size_t bodySize = 0;
    for (std::size_t i = 0; i < segments; ++i) bodySize += h[kHeaderSize + i];
    if (size - *at < kHeaderSize + segments + bodySize) return nullptr;
    *at += kHeaderSize + segments + bodySize;
    return h;
  }
  return nullptr;
}

void ReadPage(const std::uint8_t* h, OggPage* page) {
  const std::size_t segments = h[26];
  page->version = h[4];
  page->type = h[5];
  page->granule = Le(h + 6, 8);
  page->serial = static_cast<std::uint32_t>(Le(h + 14, 4));
  page->sequence = static_cast<std::uint32_t>(Le(h + 18, 4));
  page->crc = static_cast<std::uint32_t>(Le(h + 22, 4));
  page->pieces.reserve(segments);
  bool inPiece = false;
  std::size_t bodySize = 0;
  // A value of 255 carries the piece on and a smaller one ends it. The table 255, 10, 255 gives
  // pieces of 265 and 255 bytes with `open` set; 255, 0 gives one closed piece of 255.
  for (std::size_t i = 0; i < segments; ++i) {
    const std::uint8_t n = h[kHeaderSize + i];
    if (!inPiece) page->pieces.push_back(0);
    page->pieces.back() += n;
    bodySize += n;
    inPiece = n == 255;
  }
  page->open = inPiece;
  const std::uint8_t* body = h + kHeaderSize + segments;
  page->body.assign(body, body + bodySize);
}

}  // namespace

std::size_t CountOggPages(const std::uint8_t* data, std::size_t size) {
  std::size_t n = 0;
  for (std::size_t at = 0; NextPage(data, size, &at);) ++n;
  return n;
}

std::vector<OggPage> ParseOggPages(const std::uint8_t* data, std::size_t size, std::size_t skip, std::size_t count) {
  const std::size_t found = CountOggPages(data, size);
  std::vector<OggPage> pages;
  // Taking the smaller of `skip` and `found` keeps the difference from wrapping when more pages
  // are skipped than exist.
  pages.reserve(std::min(found - std::min(skip, found), count));
  std::size_t at = 0;
  for (std::size_t i = 0; pages.size() < count; ++i) {
    const std::uint8_t* h = NextPage(data, size, &at);
    if (!h) break;
    // Skipped pages still have to be walked, as a page's length is known only from its own segment
    // table.
    if (i < skip) continue;
    ReadPage(h, &pages.emplace_back());
  }
  return pages;
}

std::size_t Lacing(OggPage* page, std::uint8_t (&table)[kMaxSegments]) {
  std::size_t used = 0;
  std::vector<std::size_t>& pieces = page->pieces;
  std::size_t kept = 0;  // body bytes the kept pieces cover
  bool cut = false;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const bool continues = page->open && i + 1 == pieces.size();
    const std::size_t room = kMaxSegments - used;
    // A closed piece needs at least one value, even when empty, so with the table full it and all
    // pieces after it are dropped. An open last piece may add no values and needs no such check.
    if (!continues && room == 0) {
      pieces.resize(i);
      cut = true;
      break;
    }
    // An open piece fills whole segments; a closed one ends with a short one.
    const std::size_t n = continues ? std::min(pieces[i] / 255, room) * 255 : std::min(pieces[i], room * 255 - 1);
    // With ample room an open piece of 600 bytes keeps 510. A closed piece with one value left
    // keeps at most 254, because 255 would need a terminating 0 after it.
    if (n != pieces[i]) {  // the piece loses its tail
      page->body.erase(page->body.begin() + static_cast<std::ptrdiff_t>(kept + n),
                       page->body.begin() + static_cast<std::ptrdiff_t>(kept + pieces[i]));
      pieces[i] = n;
    }
    kept += n;
    std::memset(table + used, 255, n / 255);
    used += n / 255;
    // The limit of `room * 255 - 1` leaves space for this value. A closed piece of 510 bytes is
    // written as 255, 255, 0.
    if (!continues) table[used++] = static_cast<std::uint8_t>(n % 255);
  }
  if (cut || kept < page->body.size()) page->body.resize(kept);
  return used;
}

Bytes WriteOggPages(std::vector<OggPage>& pages, int staleCrc) {
  std::size_t bound = 0;
  for (const OggPage& page : pages) bound += kHeaderSize + kMaxSegments + page.body.size();
  Bytes out;
  out.reserve(bound);
  std::uint8_t lacing[kMaxSegments];
  for (std::size_t p = 0; p < pages.size(); ++p) {
    OggPage& page = pages[p];
    const std::size_t segments = Lacing(&page, lacing);
    const std::size_t start = out.size();
    // The pointer `h` is good only until the inserts below, so later uses start again from
    // `out.data()`.
    out.resize(start + kHeaderSize);
    std::uint8_t* h = out.data() + start;
    std::memcpy(h, "OggS", 4);
    h[4] = page.version;
    h[5] = page.type;
    PutLe(h + 6, page.granule, 8);
    PutLe(h + 14, page.serial, 4);
    PutLe(h + 18, page.sequence, 4);
    h[26] = static_cast<std::uint8_t>(segments);
    out.insert(out.end(), lacing, lacing + segments);
    const std::size_t bodyAt = out.size();
    out.insert(out.end(), page.body.begin(), page.body.end());
    // Built after the last insert, because libogg writes the checksum through these pointers
    // straight into `out`.
    ogg_page og{out.data() + start, static_cast<long>(bodyAt - start), out.data() + bodyAt,
                static_cast<long>(out.size() - bodyAt)};
    ogg_page_checksum_set(&og);
    if (static_cast<int>(p) == staleCrc) PutLe(out.data() + start + 22, page.crc, 4);
  }
  return out;
}

namespace {

using Random = std::minstd_rand;

// A uniform index from 0 to n - 1. `n` must not be 0, or the upper bound wraps.
std::size_t Pick(Random& rng, std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); }

// libFuzzer's own mutations (dictionary and comparisons included) on one
// packet piece.
void MutatePiece(Random& rng, OggPage& page) {
  if (page.pieces.empty()) page.pieces.push_back(0);
  const std::size_t which = Pick(rng, page.pieces.size());
  std::size_t at = 0;
  for (std::size_t i = 0; i < which; ++i) at += page.pieces[i];
  const std::size_t size = page.pieces[which];
  // Mutated in place, with room to grow opened behind it and closed after.
  const std::size_t room = 64 + size / 4;
  const auto from = static_cast<std::ptrdiff_t>(at);
  // The gap keeps the following pieces out of the mutator's reach. A piece of 100 bytes gets 89
  // more and may come back with up to 189; the erase below removes what is left of the gap, so the
  // following pieces close up again.
  page.body.insert(page.body.begin() + from + static_cast<std::ptrdiff_t>(size), room, 0);
  const std::size_t n = LLVMFuzzerMutate(page.body.data() + at, size, size + room);
  const auto piece = page.body.begin() + from;
  page.body.erase(piece + static_cast<std::ptrdiff_t>(n), piece + static_cast<std::ptrdiff_t>(size + room));
  // Body and piece sizes must agree, since offsets are found by summing the sizes. A piece grown
  // too long for the table is cut later by Lacing.
  page.pieces[which] = n;
}

void MutateHeader(Random& rng, OggPage& page, const std::vector<OggPage>& pages) {
  switch (Pick(rng, 6)) {
    // All ones is Ogg's mark for a page on which no packet ends. Otherwise the position moves by
    // -2048 to 2048, wrapping at the ends.
    case 0: page.granule = Pick(rng, 4) == 0 ? ~std::uint64_t{0} : page.granule + Pick(rng, 4097) - 2048; break;
    // The random shift spreads the values over all magnitudes, where plain 64-bit draws would
    // nearly all be huge.
    case 1: page.granule = std::uniform_int_distribution<std::uint64_t>()(rng) >> Pick(rng, 64); break;
    case 2: page.type ^= static_cast<std::uint8_t>(1u << Pick(rng, 3)); break;
    case 3:  // another page's stream, or a new one
      page.serial = Pick(rng, 2) ? pages[Pick(rng, pages.size())].serial : static_cast<std::uint32_t>(rng());
      break;
    case 4: page.sequence += static_cast<std::uint32_t>(Pick(rng, 5)) - 2; break;
    // Opening a page whose last piece has 300 bytes makes Lacing keep 255 of them.
    default: page.open = !page.open; break;  // a packet now ends here, or runs on
  }
}

void MutateStructure(Random& rng, std::vector<OggPage>& pages) {
  const std::size_t i = Pick(rng, pages.size());
  const std::size_t j = Pick(rng, pages.size());
  switch (Pick(rng, 4)) {
    case 0:
      // The last page is never erased, as the later picks need a non-empty list.
      if (pages.size() > 1) pages.erase(pages.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    case 1: pages.insert(pages.begin() + static_cast<std::ptrdiff_t>(j), pages[i]); break;
    case 2: std::swap(pages[i], pages[j]); break;
    default: pages.resize(i + 1); break;  // the stream ends early
  }
}

void MutatePages(Random& rng, std::vector<OggPage>& pages) {
  for (std::size_t n = 1 + Pick(rng, 3); n > 0; --n) {
    // Fetched anew each round, since a structural change can move or remove pages.
    OggPage& page = pages[Pick(rng, pages.size())];
    switch (Pick(rng, 10)) {
      case 0:
      case 1:
      case 2:
      case 3:
      case 4:
      case 5: MutatePiece(rng, page); break;
      case 6:
      case 7: MutateHeader(rng, page, pages); break;
      default: MutateStructure(rng, pages); break;
    }
  }
}

// Written pages within `maxSize`: later pages go first.
std::size_t Emit(Random& rng, std::vector<OggPage>& pages, std::uint8_t* out, std::size_t maxSize) {
  std::size_t total = 0;
  std::size_t keep = 0;
  for (; keep < pages.size(); ++keep) {
    std::uint8_t lacing[kMaxSegments];
    const std::size_t size = 27 + Lacing(&pages[keep], lacing) + pages[keep].body.size();
    // The first page is kept whatever its size, so that the list is not empty for the pick below;
    // the written bytes are then cut to `maxSize`.
    if (keep > 0 && total + size > maxSize) break;
    total += size;
  }
  pages.resize(keep);
  // About one time in 32, one page keeps the checksum it was read with, so that the mismatch path
  // is exercised too.
  const int stale = Pick(rng, 32) == 0 ? static_cast<int>(Pick(rng, pages.size())) : -1;
  Bytes bytes = WriteOggPages(pages, stale);
  if (bytes.size() > maxSize) bytes.resize(maxSize);
  std::copy(bytes.begin(), bytes.end(), out);
  return bytes.size();
}

}  // namespace

std::size_t MutateOggStream(std::uint8_t* data, std::size_t size, std::size_t maxSize, unsigned int seed) {
  Random rng(seed);
  std::vector<OggPage> pages;
  // Bytes without pages, and now and then any stream, are mutated as bytes;
  // whatever pages result get their CRCs.
  if (CountOggPages(data, size) == 0 || Pick(rng, 16) == 0) {
    size = LLVMFuzzerMutate(data, size, maxSize);
    pages = ParseOggPages(data, size);
    if (pages.empty()) return size;
  } else {
    pages = ParseOggPages(data, size);
    MutatePages(rng, pages);
  }
  // The pages own copies of their bytes, so `data` can be overwritten here.
  return Emit(rng, pages, data, maxSize);
}

std::size_t CrossOggStreams(const std::uint8_t* data1, std::size_t size1, const std::uint8_t* data2, std::size_t size2,
                            std::uint8_t* out, std::size_t maxOutSize, unsigned int seed) {
  Random rng(seed);
  const std::size_t pages1 = CountOggPages(data1, size1);
  const std::size_t pages2 = CountOggPages(data2, size2);
  if (pages1 == 0 || pages2 == 0) return 0;
  // Only the pages that are kept are taken apart.
  const std::size_t keep = 1 + Pick(rng, pages1);
  // With 5 and 3 pages, the first stream gives its first 1 to 5 and the second its last 1 to 3, so
  // both contribute before Emit trims.
  const std::size_t from = Pick(rng, pages2);
  std::vector<OggPage> pages = ParseOggPages(data1, size1, 0, keep);
  std::vector<OggPage> tail = ParseOggPages(data2, size2, from);
  pages.reserve(pages.size() + tail.size());
  std::move(tail.begin(), tail.end(), std::back_inserter(pages));
  return Emit(rng, pages, out, maxOutSize);
}

}  // namespace fuzz
