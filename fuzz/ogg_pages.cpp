#include "fuzz/ogg_pages.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <cstring>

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
  while (size - *at >= kHeaderSize) {
    const std::uint8_t* h = data + *at;
    if (std::memcmp(h, "OggS", 4) != 0) {
      ++*at;  // resynchronise on the next capture pattern
      continue;
    }
    const std::size_t segments = h[26];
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

std::vector<OggPage> ParseOggPages(const std::uint8_t* data, std::size_t size, std::size_t skip,
                                   std::size_t count) {
  const std::size_t found = CountOggPages(data, size);
  std::vector<OggPage> pages;
  pages.reserve(std::min(found - std::min(skip, found), count));
  std::size_t at = 0;
  for (std::size_t i = 0; pages.size() < count; ++i) {
    const std::uint8_t* h = NextPage(data, size, &at);
    if (!h) break;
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
    if (!continues && room == 0) {
      pieces.resize(i);
      cut = true;
      break;
    }
    // An open piece fills whole segments; a closed one ends with a short one.
    const std::size_t n = continues ? std::min(pieces[i] / 255, room) * 255 : std::min(pieces[i], room * 255 - 1);
    if (n != pieces[i]) {  // the piece loses its tail
      page->body.erase(page->body.begin() + static_cast<std::ptrdiff_t>(kept + n),
                       page->body.begin() + static_cast<std::ptrdiff_t>(kept + pieces[i]));
      pieces[i] = n;
    }
    kept += n;
    std::memset(table + used, 255, n / 255);
    used += n / 255;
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
    ogg_page og{out.data() + start, static_cast<long>(bodyAt - start), out.data() + bodyAt,
                static_cast<long>(out.size() - bodyAt)};
    ogg_page_checksum_set(&og);
    if (static_cast<int>(p) == staleCrc) PutLe(out.data() + start + 22, page.crc, 4);
  }
  return out;
}

}  // namespace fuzz
