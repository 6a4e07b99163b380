// Movies: an 800x600 MPEG-1 movie played through the movie window (decoding,
// conversion to the window's pixels, and showing every picture in the
// window) against FFmpeg's decoder alone decoding the same pictures.
#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "bench/support/ratio.h"
#include "platform/fake/fake_clock.h"
#include "platform/fake/fake_files.h"
#include "platform/fake/fake_window.h"
#include "platform/ffmpeg/ffmpeg_movie.h"
#include "platform/window.h"
#include "sound/movie_window.h"
#include "tools/lib/movie_writer.h"

namespace {

constexpr int kFrames = 100;  // 4 s at 25 pictures a second

// A game directory with the movie, the virtual clock and a window to show it in.
struct World {
  World() {
    dir = std::filesystem::temp_directory_path() / ("velmora-movie-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    tool::MovieSpec spec;
    spec.width = 800;
    spec.height = 600;
    spec.frames = kFrames;
    spec.videoBitRate = 4000000;
    // Moving gradients: every block changes, as in a real movie.
    spec.paint = [](int n, std::uint32_t* rgb, int w, int h) {
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          rgb[y * w + x] = static_cast<std::uint32_t>(((x + 4 * n) & 0xFF) << 16 | ((y + 2 * n) & 0xFF) << 8 |
                                                      (((x ^ y) + n) & 0xFF));
    };
    ok = tool::WriteMovie((dir / "movie.mpg").string(), spec);
    root = std::make_unique<plat::ScopedGameRoot>(dir.string());
    plat::InstallWindowSystem(&windows);
    plat::InstallClock(&clock);
    plat::InstallFfmpegMovies();
    plat::WNDCLASSEX cls;
    cls.lpfnWndProc = plat::DefWindowProc;
    cls.lpszClassName = "bench";
    plat::RegisterClassEx(&cls);
    window = plat::CreateWindowEx(0, "bench", "bench", 0, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
  }
  ~World() {
    plat::InstallMovieOpener(nullptr);
    plat::InstallClock(nullptr);
    plat::InstallWindowSystem(nullptr);
    root.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::filesystem::path dir;
  bool ok = false;
  plat::FakeClock clock;
  plat::FakeWindowSystem windows;
  std::unique_ptr<plat::ScopedGameRoot> root;
  plat::HWND window = nullptr;
};

World& TheWorld() {
  static World world;
  return world;
}

// Every picture of the file with a bare libavformat/libavcodec loop, one
// decoding thread as the movie window uses.
void BM_FfmpegDecodeOnly(benchmark::State& state) {
  World& w = TheWorld();
  std::string path = (w.dir / "movie.mpg").string();
  int pictures = 0;
  for (auto _ : state) {
    AVFormatContext* format = nullptr;
    if (!w.ok || avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0 ||
        avformat_find_stream_info(format, nullptr) < 0) {
      state.SkipWithError("open");
      return;
    }
    const AVCodec* codec = nullptr;
    int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    AVCodecContext* c = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(c, format->streams[index]->codecpar);
    c->thread_count = 1;
    avcodec_open2(c, codec, nullptr);
    AVPacket* p = av_packet_alloc();
    AVFrame* f = av_frame_alloc();
    pictures = 0;
    auto drain = [&] {
      while (avcodec_receive_frame(c, f) == 0) ++pictures;
    };
    while (av_read_frame(format, p) >= 0) {
      if (p->stream_index == index && avcodec_send_packet(c, p) >= 0) drain();
      av_packet_unref(p);
    }
    avcodec_send_packet(c, nullptr);
    drain();
    av_frame_free(&f);
    av_packet_free(&p);
    avcodec_free_context(&c);
    avformat_close_input(&format);
    benchmark::DoNotOptimize(pictures);
  }
  state.counters["pictures"] = pictures;
}

// The same file through the movie window: opened, played on the virtual
// clock, each picture shown in the window as the player's polls do.
void BM_MoviePresent(benchmark::State& state) {
  World& w = TheWorld();
  int shown = 0;
  for (auto _ : state) {
    auto movie = MovieWindow::Create(w.window, "c:\\game\\movie.mpg");
    if (!movie) {
      state.SkipWithError("open");
      return;
    }
    movie->PlayFrom(0);
    shown = 0;
    while (movie->GetPosition() < movie->GetLength()) {
      movie->Repaint();
      ++shown;
      w.clock.Advance(40, 40);
    }
    movie->Close();
    w.windows.presents.clear();
    benchmark::DoNotOptimize(shown);
  }
  state.counters["pictures"] = shown;
}

BENCHMARK(BM_FfmpegDecodeOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoviePresent)->Unit(benchmark::kMillisecond);

const bool registered = [] {
  bench::AddRatio("movie_present_vs_decode", "BM_FfmpegDecodeOnly", "BM_MoviePresent");
  return true;
}();

}  // namespace

VELMORA_BENCH_MAIN()
