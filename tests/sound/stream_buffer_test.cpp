#include "sound/stream_buffer.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "sound/ogg_file.h"
#include "tests/sound/pcm_format.h"
#include "tests/sound/sound_fixture.h"

namespace sound_test {
namespace {

constexpr std::uint32_t kBlock = 33076;  // 44,100 Hz 16-bit stereo
constexpr std::uint32_t kRing = 16 * kBlock;

// A scripted source: a byte pattern that never is silence, an optional early
// end, nothing after seeks, failing seeks, and a read that can be held until
// released.
class FakeSource : public PcmSource {
 public:
  FakeSource(plat::PcmWaveFormat f, int totalSamples) : format(f), total(totalSamples) {}
  void Close() override {}
  bool IsOpen() override { return true; }
  bool Read(void* dst, unsigned bytes, unsigned* got) override {
    {
      std::unique_lock lock(m);
      ++reads;
      if (holdOnRead > 0 && reads >= holdOnRead) {
        held = true;
        cv.notify_all();
        cv.wait(lock, [&] { return released; });
      }
    }
    std::uint64_t limit = std::min<std::uint64_t>(endAt, static_cast<std::uint64_t>(total) * format.nBlockAlign);
    unsigned n = emptyAfterSeek && seeks > 0 ? 0 : static_cast<unsigned>(std::min<std::uint64_t>(bytes, limit - pos));
    for (unsigned i = 0; i < n; ++i) static_cast<std::uint8_t*>(dst)[i] = Pattern(pos + i);
    pos += n;
    if (n < bytes && !(emptyAfterSeek && !reportsEnd)) eof = true;
    if (got) *got = n;
    return true;
  }
  bool Seek(unsigned sample) override {
    if (failSeeks) return false;
    ++seeks;
    pos = static_cast<std::uint64_t>(sample) * format.nBlockAlign;
    eof = false;
    return true;
  }
  int Tell() override { return static_cast<int>(pos / format.nBlockAlign); }
  bool IsEof() override { return eof; }
  plat::PcmWaveFormat GetFormat() override { return format; }
  int GetTotalSamples() override { return total; }
  int GetLoopStart() override { return 0; }
  int GetLoopEnd() override { return total; }
  int GetLoopCount() override { return loops; }
  bool IsLong() override { return false; }

  static std::uint8_t Pattern(std::uint64_t at) { return static_cast<std::uint8_t>(0x40 + at % 61); }

  void WaitHeld() {
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return held; });
  }
  void Release() {
    std::lock_guard lock(m);
    released = true;
    cv.notify_all();
  }

  plat::PcmWaveFormat format;
  int total;
  int loops = 0;
  std::uint64_t endAt = ~0ull;  // bytes after which the data ends early
  bool emptyAfterSeek = false;  // every read after a seek gives nothing
  bool reportsEnd = true;
  std::atomic<bool> failSeeks{false};
  std::uint64_t pos = 0;
  bool eof = false;
  int seeks = 0;
  std::mutex m;
  std::condition_variable cv;
  int reads = 0, holdOnRead = 0;
  bool held = false, released = false;
};

using sound_test::Pcm;

// The first virtual millisecond at which the null device (counting 44.1
// frames per ms from time 0) has moved a 44,100 Hz stereo buffer started at
// `startMs` by `bytes`.
std::uint32_t StopTime(std::uint32_t startMs, std::uint64_t bytes) {
  auto frames = [](std::uint64_t ms) { return ms * 44100 / 1000; };
  std::uint32_t ms = startMs;
  while (frames(ms) - frames(startMs) < bytes / 4) ++ms;
  return ms;
}

// Bytes of `pcm` that differ from `ref` repeated back to back.
std::size_t SeamlessMismatches(const std::vector<std::int16_t>& pcm, const Bytes& ref) {
  Bytes got = CaptureBytes(pcm, 0, pcm.size() * 2);
  std::size_t bad = 0;
  for (std::size_t i = 0; i < got.size(); ++i) bad += got[i] != ref[i % ref.size()];
  return bad;
}

class StreamBufferTest : public SoundWorld {
 protected:
  void SetUp() override { ASSERT_TRUE(OpenDevice()); }
  plat::AudioDevice* device() { return GlobalSoundDevice.device(); }

  // Plays until the buffer stops (or for `limitMs`); returns the virtual
  // time of the stop, or 0 when it did not stop.
  std::uint32_t PlayToStop(StreamBuffer& b, std::uint32_t limitMs) {
    for (std::uint32_t t = 1; t <= limitMs; ++t) {
      Run(1);
      if (!b.IsPlaying()) return clock->Now();
    }
    return 0;
  }
};

TEST_F(StreamBufferTest, BlockSizesFollowTheFormat) {
  struct Case {
    plat::PcmWaveFormat format;
    std::uint32_t block;
  } cases[] = {
      {Pcm(2, 44100), 33076}, {Pcm(1, 44100), 16538},   {Pcm(2, 22050), 16540},
      {Pcm(1, 22050), 8268},  {Pcm(1, 11025, 8), 2067},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StreamBuffer::BlockBytesFor(c.format), c.block) << c.format.nSamplesPerSec;
    FakeSource src(c.format, 1000);
    StreamBuffer b;
    ASSERT_TRUE(b.Create(device(), &src));
    EXPECT_EQ(b.bufferBytes(), 16 * c.block);
  }
  EXPECT_EQ(StreamBuffer::BlockBytesFor(Pcm(2, 44100)) * 16, kRing);

  plat::PcmWaveFormat bad[] = {Pcm(2, 0), Pcm(2, 0x7FFFFFFF), Pcm(3, 44100), Pcm(2, 44100, 24)};
  for (const auto& f : bad) {
    FakeSource src(f, 1000);
    StreamBuffer b;
    EXPECT_FALSE(b.Create(device(), &src));
    EXPECT_FALSE(b.IsCreated());
    EXPECT_FALSE(b.Play());
  }
}

// 44.1 kHz stereo streams through the whole path: decoder, refills, mixer.
TEST_F(StreamBufferTest, LoopCountsStopsAndSoundOut) {
  struct Case {
    int frames, loops;
    std::uint32_t stopByte;  // where the play cursor is when the buffer stops
  } cases[] = {
      {44100, 0, 6 * kBlock},
      {44100, 2, kRing},
      {4410, 2, 2 * kBlock},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frames << " frames, loops " << c.loops);
    OggFile ogg;
    ASSERT_TRUE(ogg.Open(PutOgg("bgm/x" + std::to_string(c.frames) + ".ogg", c.frames).c_str()));
    ogg.SetLoopCount(c.loops);
    StreamBuffer b;
    ASSERT_TRUE(b.Create(device(), &ogg));
    audio->StartCapture();
    std::uint32_t start = clock->Now();
    ASSERT_TRUE(b.Play());
    EXPECT_EQ(PlayToStop(b, 5000), StopTime(start, c.stopByte));

    auto pcm = audio->TakeCapture();
    const Bytes& ref = Reference(c.frames, 2, 44100).pcm;
    Bytes expected;
    for (int pass = 0; pass <= c.loops; ++pass) expected.insert(expected.end(), ref.begin(), ref.end());
    ASSERT_GE(pcm.size() * 2, expected.size());
    EXPECT_EQ(CaptureBytes(pcm, 0, expected.size()), expected);
    EXPECT_TRUE(AllZero(pcm, expected.size() / 2));
  }
}

// Also with a failed Lock at the first notification: the skipped block is
// filled by the next one instead (the write cursor stayed on it), still
// ahead of the play position, so no gap and no stale sound.
TEST_F(StreamBufferTest, EndlessLoopOfAShortStreamRepeatsSeamlessly) {
  for (bool lockFails : {false, true}) {
    OggFile ogg;
    ASSERT_TRUE(ogg.Open(PutOgg("se/short.ogg", 4410).c_str()));
    ogg.SetLoopCount(-1);
    StreamBuffer b;
    ASSERT_TRUE(b.Create(device(), &ogg));
    audio->StartCapture();
    ASSERT_TRUE(b.Play());
    if (lockFails) audio->InjectFault(plat::AudioFault::kLock);
    EXPECT_EQ(PlayToStop(b, 2 * kRing / 176 + 10), 0u);
    EXPECT_EQ(SeamlessMismatches(audio->TakeCapture(), Reference(4410, 2, 44100).pcm), 0u) << lockFails;
  }
}

// Both ways a wake from before a restart reaches the worker after it: the
// signal still set, or taken by a worker that lost the processor before it
// looked at anything else. Either would count against the new run and cut
// its last block.
TEST_F(StreamBufferTest, NotificationRaisedBeforeARestartIsNotCounted) {
  using Hold = plat::AudioDevice::InlineHold;
  for (Hold hold : {Hold::kSignalled, Hold::kTaken}) {
    SCOPED_TRACE(hold == Hold::kTaken ? "taken" : "signalled");
    OggFile ogg;
    ASSERT_TRUE(ogg.Open(PutOgg("bgm/a.ogg", 44100).c_str()));
    StreamBuffer b;
    ASSERT_TRUE(b.Create(device(), &ogg));
    ASSERT_TRUE(b.Play());
    GlobalSoundDevice.device()->HoldInline(hold);
    Run(StopTime(0, kBlock) + 2);  // past the first boundary
    audio->StartCapture();
    std::uint32_t restart = clock->Now();
    ASSERT_TRUE(b.Play());
    GlobalSoundDevice.device()->HoldInline(Hold::kNone);
    EXPECT_EQ(PlayToStop(b, 5000), StopTime(restart, 6 * kBlock));
    auto pcm = audio->TakeCapture();
    const Bytes& ref = Reference(44100, 2, 44100).pcm;
    EXPECT_EQ(CaptureBytes(pcm, 0, ref.size()), ref);
    EXPECT_TRUE(AllZero(pcm, ref.size() / 2));
  }
}

TEST_F(StreamBufferTest, EarlyEndStopsAfterTheLastSound) {
  FakeSource src(Pcm(2, 44100), 44100 * 2);  // the header promises 2 s
  src.endAt = 100000;                        // the data ends after 100,000 B
  StreamBuffer b;
  ASSERT_TRUE(b.Create(device(), &src));
  audio->StartCapture();
  std::uint32_t start = clock->Now();
  ASSERT_TRUE(b.Play());
  EXPECT_EQ(PlayToStop(b, 5000), StopTime(start, 4 * kBlock));
  auto pcm = audio->TakeCapture();
  Bytes got = CaptureBytes(pcm, 0, 100000);
  for (std::size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], FakeSource::Pattern(i)) << i;
  EXPECT_TRUE(AllZero(pcm, 50000));
}

TEST_F(StreamBufferTest, EndlessLoopOverNothingStopsAtTheFirstBoundary) {
  for (bool reportsEnd : {false, true}) {
    FakeSource src(Pcm(2, 44100), 44100);
    src.emptyAfterSeek = true;
    src.reportsEnd = reportsEnd;
    src.loops = -1;
    StreamBuffer b;
    ASSERT_TRUE(b.Create(device(), &src));
    std::uint32_t start = clock->Now();
    ASSERT_TRUE(b.Play());  // returns: the fill gives up
    EXPECT_EQ(PlayToStop(b, 1000), StopTime(start, kBlock)) << reportsEnd;
  }
}

// A loop-back whose seek fails ends that fill, not the stream: silence plays
// and every refill tries again, so the loop goes on once seeking works.
TEST_F(StreamBufferTest, FailingLoopSeekPlaysSilenceAndRetries) {
  FakeSource src(Pcm(2, 44100), 4410);  // 17,640 B, shorter than a block
  src.loops = -1;
  src.failSeeks = true;
  StreamBuffer b;
  ASSERT_TRUE(b.Create(device(), &src));
  audio->StartCapture();
  ASSERT_TRUE(b.Play());
  EXPECT_EQ(PlayToStop(b, 1000), 0u);
  auto pcm = audio->TakeCapture();
  Bytes got = CaptureBytes(pcm, 0, 17640);
  for (std::size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], FakeSource::Pattern(i)) << i;
  EXPECT_TRUE(AllZero(pcm, 17640 / 2));

  src.failSeeks = false;
  audio->StartCapture();
  EXPECT_EQ(PlayToStop(b, 4000), 0u);  // what the next refills write plays a ring later
  EXPECT_FALSE(AllZero(audio->TakeCapture(), 0));
}

TEST_F(StreamBufferTest, EightBitSilenceIsTheMidpoint) {
  FakeSource src(Pcm(1, 11025, 8), 3000);
  StreamBuffer b;
  ASSERT_TRUE(b.Create(device(), &src));
  audio->StartCapture();
  ASSERT_TRUE(b.Play());
  EXPECT_GT(PlayToStop(b, 2000), 0u);
  auto pcm = audio->TakeCapture();
  // 3000 source frames are 12,000 mixed frames; past them only silence.
  EXPECT_NE(pcm[2 * 100], 0);
  EXPECT_TRUE(AllZero(pcm, 2 * 12004));
}

TEST_F(StreamBufferTest, DeletingWaitsForARefillInProgress) {
  audio->SetInlineNotifications(false);  // a real worker thread
  auto src = std::make_unique<FakeSource>(Pcm(2, 44100), 44100 * 10);
  auto* b = new StreamBuffer;
  ASSERT_TRUE(b->Create(device(), src.get()));
  ASSERT_TRUE(b->Play());
  src->holdOnRead = src->reads + 1;  // the worker's first refill blocks in its read
  Run(StopTime(0, kBlock) + 1);
  src->WaitHeld();
  std::atomic<bool> done{false};
  std::thread killer([&] {
    delete b;
    done = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(done);
  src->Release();
  killer.join();
  EXPECT_TRUE(done);
}

}  // namespace
}  // namespace sound_test
