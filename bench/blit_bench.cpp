// The basic blits of the MMX set on 800x600 against memcpy and pixman's OVER
// on the same buffers, the crossfade against memcpy, and reading an 800x600
// 24-bit BMP against SDL_LoadBMP of the same file.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "bench/support/ratio.h"
#include "graphics/image.h"
#include "graphics/transition.h"
#include "tools/lib/bmp_writer.h"
#include "tools/lib/file_io.h"

namespace {

constexpr int kW = 800, kH = 600;

// Fixed seeds give the same pixels in each run. All 32 bits are random, alpha included, so the
// blends meet transparent, opaque and partial pixels mixed together.
std::unique_ptr<Image> RandomImage(std::uint32_t seed) {
  auto image = std::make_unique<Image>();
  image->Create(nullptr, kW, kH, 32);
  std::mt19937 rng(seed);
  for (int y = 0; y < kH; ++y) {
    std::uint32_t* row = image->GetSurface()->Row(y);
    for (int x = 0; x < kW; ++x) row[x] = static_cast<std::uint32_t>(rng());
  }
  return image;
}

// Member order matters: pSrc and pDst are made from src and dst, so the images must be declared,
// and thus built, first. The pixman images work on the Image pixels themselves and do not own
// them; the destructor body lets them go before the unique_ptrs free that memory.
struct Buffers {
  std::unique_ptr<Image> src = RandomImage(1);
  std::unique_ptr<Image> dst = RandomImage(2);
  std::unique_ptr<Image> old = RandomImage(3);
  pixman_image_t* pSrc = Wrap(*src);
  pixman_image_t* pDst = Wrap(*dst);
  pixman_image_t* mask = nullptr;
  Buffers() {
    // Pixman colour channels are 16 bits wide, so 0x8000 of 0xFFFF is half opacity.
    const pixman_color_t half{0, 0, 0, 0x8000};
    mask = pixman_image_create_solid_fill(&half);
  }
  ~Buffers() {
    pixman_image_unref(pSrc);
    pixman_image_unref(pDst);
    pixman_image_unref(mask);
  }
  static pixman_image_t* Wrap(Image& image) {
    return pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, reinterpret_cast<std::uint32_t*>(image.PixelAddress(0, 0)),
                                    image.Pitch());
  }
};

// One set for the whole program: a benchmark that writes dst leaves its result there for the next
// one.
Buffers& B() {
  static Buffers buffers;
  return buffers;
}

void BM_Memcpy(benchmark::State& state) {
  for (auto _ : state) {
    // Copies 800 x 600 x 4 = 1,920,000 bytes as one block, which relies on the rows lying directly
    // one after another, 3,200 bytes apart.
    std::memcpy(B().dst->PixelAddress(0, 0), B().src->PixelAddress(0, 0), std::size_t{kW} * kH * 4);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Memcpy);

void BM_Copy(benchmark::State& state) {
  for (auto _ : state) {
    Image::Copy(B().dst.get(), 0, 0, B().src.get(), 0, 0, kW, kH);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Copy);

void BM_PixmanOver(benchmark::State& state) {
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, B().pSrc, nullptr, B().pDst, 0, 0, 0, 0, 0, 0, kW, kH);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PixmanOver);

void BM_PixmanOverHalf(benchmark::State& state) {
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, B().pSrc, B().mask, B().pDst, 0, 0, 0, 0, 0, 0, kW, kH);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PixmanOverHalf);

void BM_BlendAlpha(benchmark::State& state) {
  for (auto _ : state) {
    Image::BlendAlpha(B().dst.get(), 0, 0, B().src.get(), 0, 0, kW, kH);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BlendAlpha);

void BM_BlendFactor(benchmark::State& state) {
  for (auto _ : state) {
    // The two factors add up to 0xFF in each channel, 0x7F + 0x80; the pixman counterpart is the
    // half-opacity mask of BM_PixmanOverHalf.
    B().dst->GetSurface()->BlendFactor(B().src.get(), 0, 0, 0x7F7F7F, 0x808080, nullptr, nullptr, nullptr);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BlendFactor);

void BM_BlendAlphaFactor(benchmark::State& state) {
  for (auto _ : state) {
    Image::BlendAlphaFaded(B().dst.get(), 0, 0, B().src.get(), 0, 0, kW, kH, 128);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BlendAlphaFactor);

void BM_Crossfade(benchmark::State& state) {
  for (auto _ : state) {
    RunTransition(39, B().dst.get(), B().src.get(), B().old.get(), 0, 0, 0, 0, kW, kH, 128, 0);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Crossfade);

// The picture file, in a directory that becomes the current one (the game's
// c:\game) so that Image::LoadFile finds it by name; removed at exit.
struct PictureFile {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("velmora_blit_bench_" + std::to_string(getpid()));
  PictureFile() {
    std::filesystem::create_directories(dir);
    std::vector<std::uint32_t> pixels(std::size_t{kW} * kH);
    std::mt19937 rng(9);
    for (auto& p : pixels) p = static_cast<std::uint32_t>(rng());
    tool::WriteHostFile((dir / "picture.bmp").string(), tool::WriteBmpRgb(kW, kH, pixels, 24));
    // The current directory belongs to the whole process, so from here on other relative paths
    // resolve in dir too.
    std::filesystem::current_path(dir);
  }
  ~PictureFile() {
    // The error_code forms keep a failed file operation from throwing out of the destructor. The
    // process steps out of dir before dir is removed.
    std::error_code ec;
    std::filesystem::current_path(dir.parent_path(), ec);
    std::filesystem::remove_all(dir, ec);
  }
};

const std::filesystem::path& PictureDir() {
  static const PictureFile file;
  return file.dir;
}

void BM_SdlLoadBmp(benchmark::State& state) {
  // Calling PictureDir here writes the file before timing starts. SDL gets the full path and does
  // not depend on the current directory.
  const std::string path = (PictureDir() / "picture.bmp").string();
  for (auto _ : state) {
    SDL_Surface* surface = SDL_LoadBMP(path.c_str());
    if (!surface) state.SkipWithError("SDL_LoadBMP failed");
    benchmark::DoNotOptimize(surface);
    SDL_FreeSurface(surface);
  }
}
BENCHMARK(BM_SdlLoadBmp);

void BM_LoadFile(benchmark::State& state) {
  // Called for its effect alone. It is needed here as well as in BM_SdlLoadBmp, because a filter
  // can run this benchmark by itself, and the bare name below is found through the directory
  // change.
  PictureDir();
  Image image;
  for (auto _ : state) {
    if (image.LoadFile("picture.bmp", 0) != 0) state.SkipWithError("LoadFile failed");
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_LoadFile);

// Runs during static initialisation, before main. The strings must match the registered function
// names exactly, baseline first and ours second.
const bool registered = [] {
  bench::AddRatio("copy_vs_memcpy", "BM_Memcpy", "BM_Copy");
  bench::AddRatio("alpha_blend_vs_pixman_over", "BM_PixmanOver", "BM_BlendAlpha");
  bench::AddRatio("factor_blend_vs_pixman_over_mask", "BM_PixmanOverHalf", "BM_BlendFactor");
  bench::AddRatio("alpha_factor_blend_vs_pixman_over_mask", "BM_PixmanOverHalf", "BM_BlendAlphaFactor");
  bench::AddRatio("crossfade_vs_memcpy", "BM_Memcpy", "BM_Crossfade");
  bench::AddRatio("bmp_read_vs_sdl_loadbmp", "BM_SdlLoadBmp", "BM_LoadFile");
  return true;
}();

}  // namespace

VELMORA_BENCH_MAIN()
