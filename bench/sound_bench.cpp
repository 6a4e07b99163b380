// Sound: decoding and refilling through a channel against a bare vorbisfile
// loop; mixing 31 playing buffers against SDL_MixAudioFormat; and the time to
// start a channel on a typical music file.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

#include "bench/support/ratio.h"
#include "data/paths.h"
#include "platform/fake/fake_clock.h"
#include "platform/fake/fake_files.h"
#include "platform/fake/null_audio.h"
#include "sound/sound_channel.h"
#include "sound/sound_device.h"
#include "tools/lib/file_io.h"
#include "tools/lib/ogg_writer.h"

namespace {

constexpr std::size_t kPeriodFrames = 1024;  // one audio callback
constexpr double kPeriodSeconds = kPeriodFrames / 44100.0;

// A game directory with the fixtures, and the device on the null backend.
struct World {
  World() {
    dir = std::filesystem::temp_directory_path() / ("velmora-sound-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "bgm");
    tool::WriteHostFile((dir / "bgm" / "long.ogg").string(),
                        tool::EncodeOggVorbis(tool::MakeTone(44100 * 20, 2, 44100), 2, 44100));
    tool::WriteHostFile((dir / "bgm" / "song.ogg").string(),
                        tool::EncodeOggVorbis(tool::MakeTone(44100 * 90, 2, 44100), 2, 44100));
    root = std::make_unique<plat::ScopedGameRoot>(dir.string());
    ResetPathStateForTesting();
    plat::InstallAudioBackend(&audio);
    static int owner;
    InitDirectSound(reinterpret_cast<plat::HWND>(&owner));
  }
  ~World() {
    ResetSoundDevice();
    plat::InstallAudioBackend(nullptr);
    root.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::filesystem::path dir;
  plat::FakeClock clock;          // never advanced: the benchmarks pump by hand
  plat::NullAudio audio{&clock};  // refills run inline after each pump
  std::unique_ptr<plat::ScopedGameRoot> root;
};

World& TheWorld() {
  static World world;
  return world;
}

// --- Decoding and refilling

void BM_BareOvRead(benchmark::State& state) {
  std::string path = (TheWorld().dir / "bgm" / "long.ogg").string();
  std::vector<char> buf(4096);
  std::size_t bytes = 0;
  for (auto _ : state) {
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) {
      state.SkipWithError("ov_fopen");
      return;
    }
    bytes = 0;
    for (long r; (r = ov_read(&vf, buf.data(), static_cast<int>(buf.size()), 0, 2, 1, nullptr)) > 0;) bytes += r;
    ov_clear(&vf);
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
}

// The whole file through a channel: open, the 15 blocks at Play, then a
// refill per boundary as the device moves (silent, so the mixer only moves
// the cursor), until the channel reports its end.
void BM_ChannelDecode(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) {
    VoiceChannel voice;
    voice.Open("c:\\game\\bgm\\long.ogg");
    voice.SetVolume(0);
    voice.StartPlayback(0);
    while (!voice.IsStopped()) w.audio.Pump(8268);  // a quarter block at a time
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(44100) * 20 * 4 * state.iterations());
}

// --- Mixing

struct MixSet {
  std::vector<std::unique_ptr<plat::SoundBuffer>> buffers;
  std::vector<std::vector<std::int16_t>> resampled;  // the same sounds at 44,100 Hz stereo, for SDL
  std::vector<int> sdlVolume;
};

MixSet& Mixes() {
  static MixSet set = [] {
    MixSet s;
    plat::AudioDevice* device = GlobalSoundDevice.device();
    std::mt19937 rng(7);
    // 1 music (44.1 kHz stereo), 10 effects (half at 22,050 Hz), 20 voices
    // (22,050 Hz mono).
    struct Kind {
      int count, channels, rate;
    } kinds[] = {{1, 2, 44100}, {5, 2, 44100}, {5, 2, 22050}, {20, 1, 22050}};
    for (const auto& k : kinds) {
      for (int i = 0; i < k.count; ++i) {
        auto align = static_cast<plat::WORD>(k.channels * 2);
        plat::PcmWaveFormat f{1,
                              static_cast<plat::WORD>(k.channels),
                              static_cast<plat::DWORD>(k.rate),
                              static_cast<plat::DWORD>(k.rate) * align,
                              align,
                              16};
        plat::DSBUFFERDESC desc;
        desc.dwFlags = 0x8188;
        desc.dwBufferBytes = 16 * 8268 * align;
        desc.lpwfxFormat = &f;
        std::unique_ptr<plat::SoundBuffer> b;
        device->CreateSoundBuffer(desc, &b);
        void* p;
        plat::DWORD n;
        b->Lock(0, desc.dwBufferBytes, &p, &n, nullptr, nullptr);
        auto* samples = static_cast<std::int16_t*>(p);
        for (plat::DWORD j = 0; j < n / 2; ++j) samples[j] = static_cast<std::int16_t>(rng() % 20000 - 10000);
        std::vector<std::int16_t> up(kPeriodFrames * 2);
        for (std::size_t j = 0; j < kPeriodFrames; ++j) {
          std::size_t src = k.rate == 44100 ? j : j / 2;
          up[2 * j] = samples[src * k.channels];
          up[2 * j + 1] = samples[src * k.channels + (k.channels - 1)];
        }
        b->Unlock(p, n, nullptr, 0);
        b->SetVolume(-static_cast<plat::LONG>(rng() % 1200));
        b->Play(plat::DSBPLAY_LOOPING);
        s.buffers.push_back(std::move(b));
        s.resampled.push_back(std::move(up));
        s.sdlVolume.push_back(static_cast<int>(64 + rng() % 64));
      }
    }
    return s;
  }();
  return set;
}

void BM_SdlMix31(benchmark::State& state) {
  MixSet& set = Mixes();
  std::vector<std::int16_t> out(kPeriodFrames * 2);
  for (auto _ : state) {
    std::fill(out.begin(), out.end(), 0);
    for (std::size_t i = 0; i < set.resampled.size(); ++i)
      SDL_MixAudioFormat(reinterpret_cast<Uint8*>(out.data()), reinterpret_cast<const Uint8*>(set.resampled[i].data()),
                         AUDIO_S16LSB, static_cast<Uint32>(out.size() * 2), set.sdlVolume[i]);
    benchmark::DoNotOptimize(out.data());
  }
}

void BM_Mix31(benchmark::State& state) {
  Mixes();
  plat::AudioDevice* device = GlobalSoundDevice.device();
  std::vector<std::int16_t> out(kPeriodFrames * 2);
  for (auto _ : state) {
    device->Mix(out.data(), kPeriodFrames);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["share_of_period"] = benchmark::Counter(kPeriodSeconds * static_cast<double>(state.iterations()),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// --- Starting a channel: open, the first fill of 15 blocks, play.

void BM_StartMusic(benchmark::State& state) {
  TheWorld();
  for (auto _ : state) {
    auto* bgm = new BgmChannel;
    bgm->OpenByName(nullptr, "song.ogg");
    bgm->SetVolume(50);
    bgm->Play(true);
    state.PauseTiming();
    bgm->StopFade();
    delete bgm;
    state.ResumeTiming();
  }
}

BENCHMARK(BM_BareOvRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChannelDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SdlMix31)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Mix31)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StartMusic)->Unit(benchmark::kMillisecond);

const bool registered = [] {
  bench::AddRatio("sound_decode_refill", "BM_BareOvRead", "BM_ChannelDecode");
  bench::AddRatio("sound_mix_31_buffers", "BM_SdlMix31", "BM_Mix31");
  return true;
}();

}  // namespace

VELMORA_BENCH_MAIN()
