/*
 * Compares OggFile with vorbisfile's own decode of the same bytes and checks the callbacks between
 * vorbisfile and the stored data. Streams reach the decoder as loose files under the temporary
 * game root or as entries of bgm.dat, and both are opened through the same virtual c:\game paths.
 * Expected PCM comes from the cached Reference decode, so a fixture and its reference must be
 * requested with equal frames, channels and rate. The last two tests leave OggFile out and drive
 * OggDataSource and OggCallbacks directly.
 */
#include "sound/ogg_file.h"

#include <cerrno>

#include "tests/sound/sound_fixture.h"
#include "tools/lib/pack_writer.h"

namespace sound_test {
namespace {

class OggFileTest : public SoundWorld {
 protected:
  // Decodes the whole stream with OggFile::Read in odd-sized pieces.
  static Bytes ReadAll(OggFile& f, unsigned piece = 10000) {
    Bytes out;
    std::vector<std::uint8_t> buf(piece);
    for (;;) {
      unsigned got = 0;
      EXPECT_TRUE(f.Read(buf.data(), piece, &got));
      out.insert(out.end(), buf.begin(), buf.begin() + got);
      // A short read is the end signal, so Read has to fill the piece while data remains. One
      // second of 16-bit stereo at 44100 Hz is 176400 bytes: 17 full reads of 10000, then 6400 and
      // out. A stream that is an exact multiple of the piece takes one more read, of 0 bytes.
      if (got < piece) return out;
    }
  }
};

TEST_F(OggFileTest, DecodesAPlainFileAsVorbisfileDoes) {
  OggFile f;
  ASSERT_TRUE(f.Open(PutOgg("bgm/a.ogg", 44100).c_str()));
  auto fmt = f.GetFormat();
  EXPECT_EQ(fmt.nChannels, 2);
  EXPECT_EQ(fmt.nSamplesPerSec, 44100u);
  // Lengths and positions count frames, not single channel values: stereo does not double the
  // number.
  EXPECT_EQ(f.GetTotalSamples(), 44100);
  EXPECT_EQ(f.GetLoopStart(), 0);
  EXPECT_EQ(f.GetLoopEnd(), 44100);
  EXPECT_EQ(ReadAll(f, 10000), Reference(44100, 2, 44100).pcm);
  EXPECT_TRUE(f.IsEof());
  EXPECT_EQ(f.Tell(), 44100);
  EXPECT_NEAR(f.GetTotalTime(), 1.0, 1e-9);
  // A seek clears the end flag and decoding starts over.
  ASSERT_TRUE(f.Seek(0));
  EXPECT_FALSE(f.IsEof());
  EXPECT_EQ(f.Tell(), 0);
}

TEST_F(OggFileTest, LengthsFormatsAndLoopCounts) {
  struct Case {
    int frames, channels, rate;
    // The limit is strict: at 44100 Hz, 44100 frames are not long and 44101 are.
    bool isLong;
    plat::PcmWaveFormat format;
  } cases[] = {
      {44100, 2, 44100, false, {1, 2, 44100, 176400, 4, 16}},
      {44101, 2, 44100, true, {1, 2, 44100, 176400, 4, 16}},
      {22050, 1, 22050, false, {1, 1, 22050, 44100, 2, 16}},
  };
  int n = 0;
  for (const auto& c : cases) {
    OggFile f;
    ASSERT_TRUE(f.Open(PutOgg("se/" + std::to_string(n++) + ".ogg", c.frames, c.channels, c.rate).c_str()));
    EXPECT_EQ(f.GetTotalSamples(), c.frames);  // our encoder does not pad
    EXPECT_EQ(f.IsLong(), c.isLong);
    plat::PcmWaveFormat got = f.GetFormat();
    // 16 bytes cover the six fields: 2 + 2 + 4 + 4 + 2 + 2.
    EXPECT_EQ(std::memcmp(&c.format, &got, 16), 0) << c.frames;
  }
  // The loop count works with no file open. -1 is the lowest value accepted, and a refused value
  // leaves the old one, so 5 survives the -2.
  OggFile f;
  EXPECT_TRUE(f.SetLoopCount(5));
  EXPECT_FALSE(f.SetLoopCount(-2));
  EXPECT_EQ(f.GetLoopCount(), 5);
  EXPECT_TRUE(f.SetLoopCount(-1));
  EXPECT_TRUE(f.SetLoopCount(0));
  EXPECT_EQ(f.GetLoopCount(), 0);
}

TEST_F(OggFileTest, SecondOpenFailsAndLeavesTheStreamAlone) {
  std::string path = PutOgg("bgm/a.ogg", 44100);
  OggFile f;
  ASSERT_TRUE(f.Open(path.c_str()));
  std::vector<std::uint8_t> first(4000);
  unsigned got = 0;
  f.Read(first.data(), 4000, &got);
  EXPECT_FALSE(f.Open(path.c_str()));
  // 4000 bytes at 4 bytes a frame are 1000 frames. A refused Open that rewound or replaced the
  // stream would show here and in the next read.
  EXPECT_EQ(f.Tell(), 1000);
  f.Read(first.data(), 4000, &got);
  // Both Reference calls return the same cached object, so the two iterators belong to one vector.
  EXPECT_EQ(Bytes(first.begin(), first.end()),
            Bytes(Reference(44100, 2, 44100).pcm.begin() + 4000, Reference(44100, 2, 44100).pcm.begin() + 8000));
}

TEST_F(OggFileTest, ArchiveEntryStopsAtItsOwnEnd) {
  // The entry is stored upper-case and followed by another Ogg stream.
  auto a = tool::MakePackItem("A.OGG", OggFixture(4410, 2, 44100), 0);
  auto b = tool::MakePackItem("b.ogg", OggFixture(44100, 2, 44100), 0);
  dir.Write("bgm.dat", AsString(tool::WritePackArchive({a, b})));
  OggFile f;
  // The lower-case path has to match the upper-case entry name.
  ASSERT_TRUE(f.Open("c:\\game\\bgm\\a.ogg"));
  // Opening measures the stream from its end, so a source that ran on into b.ogg would not give
  // 4410.
  EXPECT_EQ(f.GetTotalSamples(), 4410);
  EXPECT_EQ(ReadAll(f), Reference(4410, 2, 44100).pcm);
}

TEST_F(OggFileTest, EntryWithoutASizeIsNotFound) {
  auto a = tool::MakePackItem("a.ogg", OggFixture(4410, 2, 44100), 0);
  // The name is still in the index, so this size value alone makes the lookup fail.
  a.allocSize = 0xFFFFFFFF;
  dir.Write("bgm.dat", AsString(tool::WritePackArchive({a})));
  OggFile f;
  EXPECT_FALSE(f.Open("c:\\game\\bgm\\a.ogg"));
  EXPECT_FALSE(f.IsOpen());
}

TEST_F(OggFileTest, EntryReachingPastTheArchiveEndDecodesWhatIsThere) {
  const Bytes& ogg = OggFixture(44100, 2, 44100);
  auto a = tool::MakePackItem("a.ogg", ogg, 0);
  // Added in 32 bits to an entry offset of 256 or more, this size would wrap round to a small end
  // position.
  a.allocSize = a.readSize = 0xFFFFFF00;  // a damaged index
  dir.Write("bgm.dat", AsString(tool::WritePackArchive({a})));
  OggFile f;
  // Open may accept or refuse the entry. If it accepts, decoding must still terminate and yield no
  // more PCM than the intact stream.
  if (f.Open("c:\\game\\bgm\\a.ogg")) {
    Bytes pcm = ReadAll(f);
    EXPECT_LE(pcm.size(), Reference(44100, 2, 44100).pcm.size());
  }
}

TEST_F(OggFileTest, TruncatedStreamEndsShortAndSeekClearsTheEnd) {
  const Bytes& ogg = OggFixture(3 * 44100, 2, 44100);
  // The first three quarters keep the headers, so Open succeeds while the last pages are gone.
  // ReadAll expects each Read to succeed, so running out of data must look like an end and not an
  // error.
  dir.Write("se/cut.ogg", AsString(Bytes(ogg.begin(), ogg.begin() + ogg.size() * 3 / 4)));
  OggFile f;
  ASSERT_TRUE(f.Open("c:\\game\\se\\cut.ogg"));
  Bytes pcm = ReadAll(f);
  EXPECT_TRUE(f.IsEof());
  EXPECT_GT(pcm.size(), 0u);
  EXPECT_LT(pcm.size(), Reference(3 * 44100, 2, 44100).pcm.size());
  EXPECT_TRUE(f.Seek(0));
  EXPECT_FALSE(f.IsEof());
}

TEST_F(OggFileTest, MissingNotOggAndStaleErrno) {
  OggFile missing;
  EXPECT_FALSE(missing.Open("c:\\game\\se\\none.ogg"));
  EXPECT_FALSE(missing.IsOpen());

  dir.Write("se/text.ogg", std::string(5000, 'x'));
  OggFile text;
  EXPECT_FALSE(text.Open("c:\\game\\se\\text.ogg"));  // closed once (ASan sees a second close)
  EXPECT_FALSE(text.IsOpen());

  std::string path = PutOgg("se/good.ogg", 44100);
  // vorbisfile takes a read of 0 bytes with errno set as a read error, so a value left by earlier
  // code must not turn the normal end of file into a failure.
  errno = EIO;
  OggFile good;
  ASSERT_TRUE(good.Open(path.c_str()));
  EXPECT_EQ(ReadAll(good), Reference(44100, 2, 44100).pcm);
}

// What the decoder relies on in vorbisfile: a failed open leaves the source
// open, ov_clear closes it.
TEST_F(OggFileTest, VorbisfileClosesOnlyThroughClear) {
  // Static, so that the lambda needs no capture and still converts to the plain function pointer
  // that ov_callbacks holds.
  static int closes;
  ov_callbacks counting = OggCallbacks;
  counting.close_func = [](void* s) {
    ++closes;
    return OggCallbacks.close_func(s);
  };
  dir.Write("se/text.ogg", std::string(5000, 'x'));
  std::string good = PutOgg("se/good.ogg", 4410);
  for (auto [path, opens] : {std::pair{std::string("c:\\game\\se\\text.ogg"), false}, std::pair{good, true}}) {
    closes = 0;
    OggDataSource src;
    src.Open(path.c_str());
    // The source opens whatever the content is; only vorbisfile rejects the text file.
    ASSERT_NE(src.file, nullptr);
    OggVorbis_File vf;
    EXPECT_EQ(ov_open_callbacks(&src, &vf, nullptr, 0, counting) >= 0, opens);
    EXPECT_EQ(closes, 0);
    if (opens) {
      ov_clear(&vf);
      EXPECT_EQ(closes, 1);
    } else {
      // After a failed open the source still belongs to the caller, who has to close it.
      OggCallbacks.close_func(&src);
    }
  }
}

TEST_F(OggFileTest, CallbacksStayInsideTheEntry) {
  dir.Write("se/raw.bin", std::string(100, 'z'));
  OggDataSource src;
  src.Open("c:\\game\\se\\raw.bin");
  ASSERT_NE(src.file, nullptr);
  ASSERT_EQ(src.length, 100u);
  char buf[200];
  EXPECT_EQ(OggCallbacks.read_func(buf, 1, 30, &src), 30u);
  EXPECT_EQ(OggCallbacks.seek_func(&src, -1, SEEK_SET), -1);
  // From position 30 this aims at -1. The tell below shows that none of the refused seeks moved
  // the position.
  EXPECT_EQ(OggCallbacks.seek_func(&src, -31, SEEK_CUR), -1);
  EXPECT_EQ(OggCallbacks.seek_func(&src, 0, 7), -1);
  EXPECT_EQ(OggCallbacks.tell_func(&src), 30);
  // Lands on byte 90, so the read of 200 below gets the 10 bytes that remain.
  EXPECT_EQ(OggCallbacks.seek_func(&src, -10, SEEK_END), 0);
  EXPECT_EQ(OggCallbacks.read_func(buf, 1, 200, &src), 10u);
  // A seek past the end is accepted, unlike one before the start; the read there gives 0 bytes.
  EXPECT_EQ(OggCallbacks.seek_func(&src, 110, SEEK_SET), 0);
  errno = EIO;
  EXPECT_EQ(OggCallbacks.read_func(buf, 1, 10, &src), 0u);
  EXPECT_EQ(errno, 0);  // the end, not an error
  EXPECT_EQ(OggCallbacks.close_func(&src), 0);
  EXPECT_EQ(src.file, nullptr);
}

}  // namespace
}  // namespace sound_test
