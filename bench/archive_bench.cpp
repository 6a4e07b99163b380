// Archive decoding against the libraries that do the same job: range +
// Burrows-Wheeler against libbz2 (default 900k blocks), LZSS against zlib's
// inflate, on one typical entry (an 800x600 24-bit picture); and OpenPacked
// on a 5,000-entry archive against reading its index entry by entry.
#include <benchmark/benchmark.h>
#include <bzlib.h>
#include <zlib.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <random>

#include "bench/support/ratio.h"
#include "data/memory_file.h"
#include "data/pack_stages.h"
#include "platform/fake/fake_files.h"
#include "tools/lib/file_io.h"
#include "tools/lib/pack_writer.h"
#include "tools/lib/stage_encoders.h"

namespace {

using tool::Bytes;

// A picture with smooth shading, flat shapes, edges and some sensor-like
// noise, as the game's backgrounds are.
const Bytes& Picture() {
  // Built on the first call and shared after that by the decoding benchmarks. The generator has a
  // fixed seed, so the bytes are the same from run to run.
  static const Bytes picture = [] {
    constexpr int kW = 800, kH = 600;
    Bytes out(kW * kH * 3);
    std::mt19937 rng(5);
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        int dx = x - 400, dy = y - 300;
        bool disc = dx * dx + dy * dy < 150 * 150;
        bool band = (y / 40) % 3 == 0 && x > 600;
        int noise = static_cast<int>(rng() % 5) - 2;
        std::uint8_t* p = &out[(y * kW + x) * 3];
        // The mask applies to the shading arm alone and wraps it into a byte: at x = 0 a noise of
        // -2 gives 254, and at x = 799 the shade 254 plus 2 gives 0. The picture's edges therefore
        // carry isolated jumps between dark and bright.
        p[0] = static_cast<std::uint8_t>(disc ? 200 : band ? 30 : (x * 255 / kW + noise) & 0xFF);
        p[1] = static_cast<std::uint8_t>(disc ? 180 : band ? 30 : (y * 255 / kH + noise) & 0xFF);
        p[2] = static_cast<std::uint8_t>(disc ? 40 : band ? 90 : ((x + y) / 6 + noise) & 0xFF);
      }
    }
    return out;
  }();
  return picture;
}

Bytes Stored(std::uint32_t flags) {
  std::uint32_t applied = flags;
  return tool::EncodeStages(Picture(), &applied);
}

void DecodeOurs(benchmark::State& state, std::uint32_t flags) {
  const Bytes stored = Stored(flags);
  for (auto _ : state) {
    // The stages get a pointer to the buffer and change what it describes, so each pass starts
    // from a fresh copy of the stored bytes. The allocation, this copy and the free are inside the
    // timed loop and count as part of the decoding.
    PackBuffer buffer{PackAlloc(static_cast<std::uint32_t>(stored.size())), static_cast<std::uint32_t>(stored.size())};
    std::memcpy(buffer.data, stored.data(), stored.size());
    StageResult result = RunPackStages(flags, &buffer);
    // A good decode must also give back the full 1,440,000 bytes. SkipWithError returns here, so
    // the rest of the body still runs and the buffer is freed after a failure too.
    if (!result.ok() || buffer.size != Picture().size()) state.SkipWithError(result.reason);
    benchmark::DoNotOptimize(buffer.data);
    PackFree(buffer.data);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(Picture().size()));
}

void BM_RangeBwt(benchmark::State& state) { DecodeOurs(state, PackFlagRange | PackFlagBwt); }
void BM_Lzss(benchmark::State& state) { DecodeOurs(state, PackFlagLzss); }
// The two halves of BM_RangeBwt, for finding where its time goes.
void BM_RangeOnly(benchmark::State& state) { DecodeOurs(state, PackFlagRange); }
// Each half decodes a picture encoded for its own flag alone, so at least one of the two stages
// sees other data than in BM_RangeBwt, and the two times need not add up to that one.
void BM_BwtOnly(benchmark::State& state) { DecodeOurs(state, PackFlagBwt); }

void BM_Bzip2(benchmark::State& state) {
  Bytes raw = Picture();
  // The room bzip2 asks for, one percent plus 600 bytes over the input: 1,440,000 + 14,400 + 600 =
  // 1,455,000.
  unsigned int packedSize = static_cast<unsigned int>(raw.size() + raw.size() / 100 + 600);
  Bytes packed(packedSize);
  // packedSize goes in as the capacity and comes back as the packed length, which the decompress
  // calls below rely on.
  BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(packed.data()), &packedSize, reinterpret_cast<char*>(raw.data()),
                           static_cast<unsigned int>(raw.size()), 9, 0, 0);
  Bytes out(raw.size());
  for (auto _ : state) {
    // Reset on each pass, because the call reads it as the room in out and then overwrites it with
    // the decoded length.
    unsigned int outSize = static_cast<unsigned int>(out.size());
    if (BZ2_bzBuffToBuffDecompress(reinterpret_cast<char*>(out.data()), &outSize,
                                   reinterpret_cast<char*>(packed.data()), packedSize, 0, 0) != BZ_OK)
      state.SkipWithError("bzip2 failed");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(raw.size()));
}

void BM_Inflate(benchmark::State& state) {
  const Bytes& raw = Picture();
  uLongf packedSize = compressBound(raw.size());
  Bytes packed(packedSize);
  compress(packed.data(), &packedSize, raw.data(), raw.size());
  Bytes out(raw.size());
  for (auto _ : state) {
    uLongf outSize = out.size();
    if (uncompress(out.data(), &outSize, packed.data(), packedSize) != Z_OK) state.SkipWithError("inflate failed");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(raw.size()));
}

// A game directory whose bmp.dat holds 5,000 entries; the one asked for is
// the last.
class BigArchive {
 public:
  BigArchive() {
    root_ = std::filesystem::temp_directory_path() / ("velmora-archive-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root_ / "game");
    std::vector<tool::PackItem> items;
    for (int i = 0; i < 5000; ++i) {
      tool::PackItem item;
      item.name.append("f").append(std::to_string(i)).append(".bmp");
      // Entries carry just 16 bytes, so the index outweighs the data: 5,000 x 48 = 240,000 bytes
      // against 80,000.
      item.stored = Bytes(16, static_cast<std::uint8_t>(i));
      items.push_back(item);
    }
    tool::WriteHostFile((root_ / "game" / "bmp.dat").string(), tool::WritePackArchive(items));
    plat::detail::SetGameRootOverride((root_ / "game").string());
  }
  ~BigArchive() {
    plat::detail::SetGameRootOverride("");
    std::filesystem::remove_all(root_);
  }

 private:
  std::filesystem::path root_;
};

void BM_OpenPacked5000(benchmark::State& state) {
  BigArchive archive;
  for (auto _ : state) {
    PackEntry entry{};
    plat::HANDLE file = OpenPacked("bmp\\f4999.bmp", &entry);
    if (!file) state.SkipWithError("not found");
    plat::CloseHandle(file);
  }
}

// The same look-up reading one 48-byte index entry per call.
void BM_EntryByEntry5000(benchmark::State& state) {
  BigArchive archive;
  for (auto _ : state) {
    plat::HANDLE file = plat::CreateFileForRead("c:\\game\\bmp.dat");
    std::uint8_t header[16];
    plat::DWORD got = 0;
    plat::ReadFile(file, header, 16, &got);
    std::int32_t count;
    std::memcpy(&count, header + 12, 4);
    PackEntry entry{};
    for (std::int32_t i = 0; i < count; ++i) {
      // Each read moves the file pointer on by one entry, so the loop walks the index in order and
      // needs 5,000 reads to reach the last name. Leaving by break keeps the match in entry for
      // the seek below.
      plat::ReadFile(file, &entry, sizeof entry, &got);
      if (std::strcmp(entry.name, "f4999.bmp") == 0) break;
    }
    plat::SetFilePointer(file, entry.offset, plat::FILE_BEGIN);
    plat::CloseHandle(file);
  }
}

BENCHMARK(BM_RangeBwt)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Bzip2)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RangeOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BwtOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lzss)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Inflate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPacked5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EntryByEntry5000)->Unit(benchmark::kMicrosecond);

const bool kRatios = [] {
  // MinTime appends its value to the benchmark's name, so this pair is named with /min_time:2.000;
  // a change to the 2.0 above has to be made here too. The library's benchmark comes first, ours
  // second.
  bench::AddRatio("range_bwt_vs_bzip2", "BM_Bzip2/min_time:2.000", "BM_RangeBwt/min_time:2.000");
  bench::AddRatio("lzss_vs_inflate", "BM_Inflate", "BM_Lzss");
  bench::AddRatio("open_packed_5000_vs_entry_by_entry", "BM_EntryByEntry5000", "BM_OpenPacked5000");
  return true;
}();

}  // namespace

VELMORA_BENCH_MAIN();
