// The fuzz targets' committed seeds are the ones our writers make, and each
// is read whole by the loader its target feeds, through the memory disk as
// the targets serve them.
#include "tools/lib/fuzz_seeds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "data/memory_file.h"
#include "data/pack_stages.h"
#include "data/paths.h"
#include "graphics/image.h"
#include "platform/fake/fake_files.h"
#include "sound/ogg_file.h"
#include "tools/lib/file_io.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Runs each generated seed through the loader for its target, then compares the generated set with
// the files on disk. The target picks the check, and for archive_fuzz bit 0 of the first byte goes
// further, telling a whole archive from input for the decoding stages. Each check builds what it
// needs from the seed's bytes. The second test reads the real disk and compares both ways, so a
// missing file fails as well as a stray one.
const fs::path kSeeds = fs::path(VELMORA_SOURCE_DIR) / "fuzz" / "seeds";

// Every listed entry of the archive seed loads (an entry with no size fails
// as such).
void ExpectArchiveLoads(const tool::FuzzSeed& seed) {
  plat::ScopedMemoryDisk disk;
  // Bit 1 picks where the archive sits: a first byte of 3 gives c:\game.dat, whose entries are
  // opened by bare name, and 1 gives c:\game\bmp.dat, whose entries are opened under bmp\. The
  // selector byte itself is not part of the archive.
  const bool root = seed.bytes[0] & 2;
  const char* path = root ? "c:\\game.dat" : "c:\\game\\bmp.dat";
  disk->Put(path, seed.bytes.data() + 1, seed.bytes.size() - 1);
  std::vector<PackEntry> entries;
  plat::HANDLE archive = plat::CreateFileForRead(path);
  ASSERT_NE(archive, nullptr);
  // The callback keeps the entry and returns false, so no entry counts as the match and the scan
  // runs to the end of the index; kNotListed is the successful result here.
  EXPECT_EQ(ScanPackIndex(archive, [&](const PackEntry& e) { return entries.push_back(e), false; }),
            PackLookup::kNotListed);
  plat::CloseHandle(archive);
  ASSERT_FALSE(entries.empty());
  for (const PackEntry& e : entries) {
    MemoryFile file;
    const int want = e.allocSize == kPackNoSize ? kMemoryFileNoSize : kMemoryFileOk;
    EXPECT_EQ(file.Open((root ? "" : "bmp\\") + std::string(e.name)), want) << seed.name << " " << e.name;
  }
}

void ExpectStagesDecode(const tool::FuzzSeed& seed) {
  using Decoder = StageResult (*)(const std::uint8_t*, std::uint32_t, PackBuffer*);
  // Seeds with these names feed one decoder directly, everything after the selector byte being its
  // input. Any other name goes through the whole stage chain below.
  static const std::map<std::string, Decoder> decoders = {{"decoder_recency", DecodeRecency},
                                                          {"decoder_range", DecodeRange},
                                                          {"decoder_lzss", DecodeLzss},
                                                          {"decoder_bwt", DecodeBwt}};
  PackBuffer out;
  StageResult result;
  if (auto it = decoders.find(seed.name); it != decoders.end()) {
    result = it->second(seed.bytes.data() + 1, static_cast<std::uint32_t>(seed.bytes.size() - 1), &out);
  } else {
    // Three bytes, lowest first: 02 01 00 gives flags 0x102. The payload starts at byte 4, so such
    // a seed must hold at least four bytes.
    const std::uint32_t flags = seed.bytes[1] | seed.bytes[2] << 8 | seed.bytes[3] << 16;
    const auto size = static_cast<std::uint32_t>(seed.bytes.size() - 4);
    // The stages work in place: out holds the packed bytes going in and the decoded ones coming
    // back, so the seed has to be copied first.
    out = {PackAlloc(size), size};
    std::copy(seed.bytes.begin() + 4, seed.bytes.end(), out.data);
    result = RunPackStages(flags, &out);
  }
  EXPECT_TRUE(result.ok()) << seed.name << ": " << result.reason;
  EXPECT_GT(out.size, 50u) << seed.name;
  // Frees whatever buffer out ends up with, on either path. The checks above are EXPECTs so that a
  // failed decode still gets here.
  PackFree(out.data);
}

void ExpectPictureLoads(const tool::FuzzSeed& seed) {
  Image image;
  EXPECT_EQ(image.LoadFromBytes(seed.bytes.data(), seed.bytes.size(), 0), 0) << seed.name;
  EXPECT_GT(image.Width(), 0) << seed.name;
}

void ExpectSoundDecodes(const tool::FuzzSeed& seed) {
  plat::ScopedMemoryDisk disk;
  disk->Put("c:\\game\\voice\\seed.ogg", seed.bytes.data(), seed.bytes.size());
  OggFile ogg;
  ASSERT_TRUE(ogg.Open("c:\\game\\voice\\seed.ogg")) << seed.name;
  // Sized for the whole stream: 1000 samples of 16-bit stereo, 4 bytes each, need 4000 bytes. A
  // full read therefore also shows that the stated length is what decodes.
  std::vector<std::uint8_t> pcm(static_cast<std::size_t>(ogg.GetTotalSamples()) * ogg.GetFormat().nBlockAlign);
  unsigned got = 0;
  EXPECT_TRUE(ogg.Read(pcm.data(), static_cast<unsigned>(pcm.size()), &got));
  EXPECT_EQ(got, pcm.size()) << seed.name;
  // A stream of no samples would pass the comparison above as 0 == 0.
  EXPECT_GT(got, 0u) << seed.name;
}

TEST(FuzzSeedsTest, EverySeedReadsWhole) {
  ResetPathStateForTesting();
  std::set<std::string> targets;
  for (const tool::FuzzSeed& seed : tool::MakeFuzzSeeds()) {
    targets.insert(seed.target);
    if (seed.target == "archive_fuzz") {
      if (seed.bytes[0] & 1) {
        ExpectArchiveLoads(seed);
      } else {
        ExpectStagesDecode(seed);
      }
    } else if (seed.target == "bmp_fuzz") {
      ExpectPictureLoads(seed);
    } else if (seed.target == "ogg_fuzz") {
      ExpectSoundDecodes(seed);
    } else {
      ADD_FAILURE() << "no check for " << seed.target;
    }
  }
  // Catches a target that has lost all its seeds, which the loop would pass over in silence.
  EXPECT_EQ(targets, (std::set<std::string>{"archive_fuzz", "bmp_fuzz", "ogg_fuzz"}));
}

// The Ogg encoder's bytes depend on the library's version; the seeds need
// only be real streams, which the check above makes sure of.
TEST(FuzzSeedsTest, CommittedSeedsAreTheWritersOnes) {
  std::map<std::string, Bytes> made;
  std::set<std::string> targets;
  for (const tool::FuzzSeed& seed : tool::MakeFuzzSeeds()) {
    made[seed.target + "/" + seed.name] = seed.bytes;
    targets.insert(seed.target);
  }
  std::set<std::string> committed;
  // Only folders of targets that have a writer are listed; a folder that does not exist throws and
  // fails the test.
  for (const std::string& target : targets)
    for (const auto& entry : fs::directory_iterator(kSeeds / target))
      committed.insert(target + "/" + entry.path().filename().string());
  for (const auto& [name, bytes] : made) {
    EXPECT_TRUE(committed.count(name)) << name << " is missing: velmora-tool fuzz-seeds fuzz/seeds";
    // Placed after the presence check, so an Ogg seed must still be committed under its name.
    if (name.rfind("ogg_fuzz/", 0) == 0) continue;
    EXPECT_EQ(tool::ReadHostFile((kSeeds / name).string()), bytes) << name << " differs";
  }
  for (const std::string& name : committed) EXPECT_TRUE(made.count(name)) << name << " is made by no writer";
}

}  // namespace
