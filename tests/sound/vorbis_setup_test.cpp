// Streams the Vorbis library opens but would divide by zero on are refused
// when they are opened.
#include "sound/vorbis_setup.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <cstring>

#include "sound/ogg_file.h"
#include "tests/sound/sound_fixture.h"
#include "tools/lib/file_io.h"

namespace sound_test {
namespace {

constexpr char kSetupMagic[] = "\x05vorbis";

std::size_t SetupAt(const Bytes& ogg) {
  auto it = std::search(ogg.begin(), ogg.end(), kSetupMagic, kSetupMagic + 7);
  return static_cast<std::size_t>(it - ogg.begin());
}

// The setup packet as it stands in the stream (ours fit one page).
Bytes SetupPacket(const Bytes& ogg) { return Bytes(ogg.begin() + SetupAt(ogg), ogg.end()); }

// Zeroes the first codebook's dimension and rewrites that page's CRC.
Bytes FlattenFirstCodebook(Bytes ogg) {
  const std::size_t setup = SetupAt(ogg);
  ogg[setup + 11] = ogg[setup + 12] = 0;  // type, "vorbis", count, sync, then the dimension
  std::size_t page = setup;
  while (std::memcmp(ogg.data() + page, "OggS", 4) != 0) --page;
  const long header = 27 + ogg[page + 26];
  long body = 0;
  for (int i = 0; i < ogg[page + 26]; ++i) body += ogg[page + 27 + i];
  ogg_page og{ogg.data() + page, header, ogg.data() + page + header, body};
  ogg_page_checksum_set(&og);
  return ogg;
}

TEST(VorbisSetupTest, EveryCodebookOfOurEncoderReads) {
  struct Case {
    int channels, rate;
    float quality;
  } cases[] = {{1, 8000, -0.1f}, {2, 44100, 0.4f}, {2, 22050, 1.0f}};
  for (const Case& c : cases) {
    Bytes ogg = tool::EncodeOggVorbis(tool::MakeTone(2000, c.channels, c.rate), c.channels, c.rate, c.quality);
    Bytes setup = SetupPacket(ogg);
    CodebookScan scan = ScanVorbisCodebooks(setup.data(), setup.size());
    EXPECT_GT(scan.listed, 1u) << c.rate;
    EXPECT_EQ(scan.read, scan.listed) << c.rate;
    EXPECT_FALSE(scan.flat) << c.rate;
    Bytes flat = SetupPacket(FlattenFirstCodebook(ogg));
    scan = ScanVorbisCodebooks(flat.data(), flat.size());
    EXPECT_TRUE(scan.flat) << c.rate;
    EXPECT_EQ(scan.read, 0u) << c.rate;
  }
  const Bytes other = {5, 'v', 'o', 'r', 'b', 'i'};  // cut short: no codebooks
  EXPECT_EQ(ScanVorbisCodebooks(other.data(), other.size()).listed, 0u);
}

class RefusedStreamTest : public SoundWorld {};

TEST_F(RefusedStreamTest, FlatCodebookOrFailingDecoderSetupIsRefusedAtOpen) {
  dir.Write("se/good.ogg", AsString(OggFixture(4410, 2, 44100)));
  dir.Write("se/flat.ogg", AsString(FlattenFirstCodebook(OggFixture(4410, 2, 44100))));
  // Found by ogg_fuzz: the library opens it, fails to set the decoder up on
  // the first read and divided by zero on the seek after.
  auto failing = tool::ReadHostFile(VELMORA_SOURCE_DIR "/tests/sound/fixtures/decoder_setup_fails.ogg");
  ASSERT_TRUE(failing);
  dir.Write("se/failing.ogg", AsString(*failing));
  for (auto [name, opens] : {std::pair{"good", true}, std::pair{"flat", false}, std::pair{"failing", false}}) {
    OggFile f;
    EXPECT_EQ(f.Open((std::string("c:\\game\\se\\") + name + ".ogg").c_str()), opens) << name;
    EXPECT_EQ(f.IsOpen(), opens) << name;
  }
  // Every link's decoder is set up at the open; a chain still plays whole.
  Bytes chained = tool::EncodeOggVorbis(tool::MakeTone(3000, 1, 22050), 1, 22050, 0.4f, 1);
  Bytes second = tool::EncodeOggVorbis(tool::MakeTone(2000, 1, 22050), 1, 22050, 0.4f, 2);
  chained.insert(chained.end(), second.begin(), second.end());
  dir.Write("se/chained.ogg", AsString(chained));
  OggFile chain;
  ASSERT_TRUE(chain.Open("c:\\game\\se\\chained.ogg"));
  EXPECT_EQ(chain.GetTotalSamples(), 5000);
  EXPECT_EQ(chain.Tell(), 0);
  std::vector<std::uint8_t> all(20000);
  unsigned read = 0;
  EXPECT_TRUE(chain.Read(all.data(), 20000, &read));
  EXPECT_EQ(read, 10000u);

  OggFile good;
  ASSERT_TRUE(good.Open("c:\\game\\se\\good.ogg"));
  std::vector<std::uint8_t> pcm(4096);
  unsigned got = 0;
  EXPECT_TRUE(good.Read(pcm.data(), 4096, &got));
  EXPECT_EQ(got, 4096u);
  EXPECT_TRUE(good.Seek(2205));
  EXPECT_EQ(good.Tell(), 2205);
}

}  // namespace
}  // namespace sound_test
