// The Ogg decoder on arbitrary streams served from memory: open, decode
// (bounded), seek, decode again. Nothing may read outside its buffers or loop
// without end. The mutator changes pages as pages (packet bytes, header
// fields, whole pages) and writes each with its segment table and CRC worked
// out again, so that changed streams get past the page check into the
// decoder and our callbacks; now and then a page keeps a stale CRC.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <random>
#include <vector>

#include "fuzz/ogg_pages.h"
#include "platform/fake/fake_files.h"
#include "sound/ogg_file.h"

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace {

constexpr char kPath[] = "c:\\game\\voice\\fuzz.ogg";
// Blocks decoded from the start (each 4,096 bytes or less).
constexpr int kReads = 16;

using fuzz::Bytes;
using fuzz::OggPage;
using Random = std::minstd_rand;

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
  const auto end = static_cast<std::ptrdiff_t>(at + size);
  page.body.insert(page.body.begin() + end, room, 0);
  const std::size_t n = LLVMFuzzerMutate(page.body.data() + at, size, size + room);
  page.body.erase(page.body.begin() + static_cast<std::ptrdiff_t>(at + n), page.body.begin() + end +
                  static_cast<std::ptrdiff_t>(room));
  page.pieces[which] = n;
}

void MutateHeader(Random& rng, OggPage& page, const std::vector<OggPage>& pages) {
  switch (Pick(rng, 6)) {
    case 0: page.granule = Pick(rng, 4) == 0 ? ~std::uint64_t{0} : page.granule + Pick(rng, 4097) - 2048; break;
    case 1: page.granule = std::uniform_int_distribution<std::uint64_t>()(rng) >> Pick(rng, 64); break;
    case 2: page.type ^= static_cast<std::uint8_t>(1u << Pick(rng, 3)); break;
    case 3:  // another page's stream, or a new one
      page.serial = Pick(rng, 2) ? pages[Pick(rng, pages.size())].serial : static_cast<std::uint32_t>(rng());
      break;
    case 4: page.sequence += static_cast<std::uint32_t>(Pick(rng, 5)) - 2; break;
    default: page.open = !page.open; break;  // a packet now ends here, or runs on
  }
}

void MutateStructure(Random& rng, std::vector<OggPage>& pages) {
  const std::size_t i = Pick(rng, pages.size());
  const std::size_t j = Pick(rng, pages.size());
  switch (Pick(rng, 4)) {
    case 0:
      if (pages.size() > 1) pages.erase(pages.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    case 1: pages.insert(pages.begin() + static_cast<std::ptrdiff_t>(j), pages[i]); break;
    case 2: std::swap(pages[i], pages[j]); break;
    default: pages.resize(i + 1); break;  // the stream ends early
  }
}

void MutatePages(Random& rng, std::vector<OggPage>& pages) {
  for (std::size_t n = 1 + Pick(rng, 3); n > 0; --n) {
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
    std::uint8_t lacing[fuzz::kMaxSegments];
    const std::size_t size = 27 + fuzz::Lacing(&pages[keep], lacing) + pages[keep].body.size();
    if (keep > 0 && total + size > maxSize) break;
    total += size;
  }
  pages.resize(keep);
  const int stale = Pick(rng, 32) == 0 ? static_cast<int>(Pick(rng, pages.size())) : -1;
  Bytes bytes = fuzz::WriteOggPages(pages, stale);
  if (bytes.size() > maxSize) bytes.resize(maxSize);
  std::copy(bytes.begin(), bytes.end(), out);
  return bytes.size();
}

}  // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed) {
  Random rng(seed);
  std::vector<OggPage> pages;
  // Bytes without pages, and now and then any stream, are mutated as bytes;
  // whatever pages result get their CRCs.
  if (fuzz::CountOggPages(data, size) == 0 || Pick(rng, 16) == 0) {
    size = LLVMFuzzerMutate(data, size, maxSize);
    pages = fuzz::ParseOggPages(data, size);
    if (pages.empty()) return size;
  } else {
    pages = fuzz::ParseOggPages(data, size);
    MutatePages(rng, pages);
  }
  return Emit(rng, pages, data, maxSize);
}

// Pages of one stream up to a point, then pages of the other from a point.
extern "C" std::size_t LLVMFuzzerCustomCrossOver(const std::uint8_t* data1, std::size_t size1,
                                                 const std::uint8_t* data2, std::size_t size2, std::uint8_t* out,
                                                 std::size_t maxOutSize, unsigned int seed) {
  Random rng(seed);
  const std::size_t pages1 = fuzz::CountOggPages(data1, size1);
  const std::size_t pages2 = fuzz::CountOggPages(data2, size2);
  if (pages1 == 0 || pages2 == 0) return 0;
  // Only the pages that are kept are taken apart.
  const std::size_t keep = 1 + Pick(rng, pages1);
  const std::size_t from = Pick(rng, pages2);
  std::vector<OggPage> pages = fuzz::ParseOggPages(data1, size1, 0, keep);
  std::vector<OggPage> tail = fuzz::ParseOggPages(data2, size2, from);
  pages.reserve(pages.size() + tail.size());
  std::move(tail.begin(), tail.end(), std::back_inserter(pages));
  return Emit(rng, pages, out, maxOutSize);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static plat::ScopedMemoryDisk disk;
  disk->Put(kPath, data, size);
  OggFile ogg;
  if (ogg.Open(kPath)) {
    plat::PcmWaveFormat format = ogg.GetFormat();
    static std::uint8_t block[4096];
    const unsigned whole = 4096 - 4096 % (format.nBlockAlign ? format.nBlockAlign : 1);
    unsigned got = 0;
    for (int i = 0; i < kReads && !ogg.IsEof(); ++i) ogg.Read(block, whole, &got);
    if (ogg.Seek(static_cast<unsigned>(ogg.GetTotalSamples()) / 2)) ogg.Read(block, sizeof block, &got);
    ogg.Seek(0);
    ogg.Read(block, sizeof block, &got);
    (void)ogg.Tell();
    (void)ogg.GetTotalTime();
    ogg.Close();
  }
  disk->Clear();
  return 0;
}
