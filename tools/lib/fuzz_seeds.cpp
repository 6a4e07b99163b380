/*
 * Generates the starting inputs for three fuzz targets: archives, BMP images and Ogg Vorbis
 * streams. MakeFuzzSeeds passes one list through three Add functions, which append target, file
 * name and bytes for each seed. The inputs are fixed texts, computed pixels and tones rather than
 * random data, so seeds can be made again and compared. Changing a sample text, a case or the
 * order of the stages therefore changes the seeds.
 */
#include "tools/lib/fuzz_seeds.h"

#include <cstdio>

#include "data/pack_stages.h"
#include "tools/lib/bmp_writer.h"
#include "tools/lib/ogg_writer.h"
#include "tools/lib/pack_writer.h"
#include "tools/lib/stage_encoders.h"

namespace tool {
namespace {

// AllStageCombinations maps bit i of its counter to entry i, so the order here decides the order
// in which the archive seeds are listed.
constexpr std::uint32_t kStages[] = {PackFlagScramble, PackFlagRecency, PackFlagRange, PackFlagLzss, PackFlagBwt};

std::string Hex(std::uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%x", v);
  return buf;
}

// Text with runs and repeats, so that every stage has work to do.
Bytes SampleText(int variant) {
  std::string text = "PACKDAT. entry " + std::to_string(variant) + ": aaaaaaaabbbbcc abcabcabcabc ";
  for (int i = 0; i < 3; ++i) text += "the quick brown fox " + std::to_string(i * variant);
  return Bytes(text.begin(), text.end());
}

// Takes `rest` by value, so the caller's bytes stay as they were while the selector goes in front.
Bytes WithSelector(std::uint8_t selector, Bytes rest) {
  rest.insert(rest.begin(), selector);
  return rest;
}

// archive_fuzz: byte 0 chooses the way in (see fuzz/archive_fuzz.cpp).
void AddArchiveSeeds(std::vector<FuzzSeed>* out) {
  for (std::uint32_t flags : AllStageCombinations()) {
    std::vector<PackItem> items = {MakePackItem("a.bmp", SampleText(1), flags),
                                   MakePackItem("ev\\B01.BMP", SampleText(2), flags)};
    out->push_back({"archive_fuzz", "archive_" + Hex(flags), WithSelector(1, WritePackArchive(items))});
    // The encoder gets a pointer to `flags`, and the prefix bytes and the seed's name are read
    // from it only after this call, so they carry whatever value it leaves there. Keep that order.
    Bytes stream = EncodeStages(SampleText(3), &flags);
    // The low 24 bits of the flags go in front of the stream, lowest byte first.
    Bytes pipeline = {static_cast<std::uint8_t>(flags), static_cast<std::uint8_t>(flags >> 8),
                      static_cast<std::uint8_t>(flags >> 16)};
    pipeline.insert(pipeline.end(), stream.begin(), stream.end());
    out->push_back({"archive_fuzz", "stages_" + Hex(flags), WithSelector(0, pipeline)});
  }
  std::vector<PackItem> root = {MakePackItem("bmp\\a.bmp", SampleText(4), PackFlagLzss | PackFlagScramble),
                                MakePackItem("se\\s.ogg", SampleText(5), 0)};
  PackItem noSize = MakePackItem("bmp\\n.bmp", SampleText(6), 0);
  // Overwritten after the item is made, so the entry's data is ordinary and only this size field
  // is extreme.
  noSize.allocSize = 0xFFFFFFFF;
  root.push_back(noSize);
  out->push_back({"archive_fuzz", "root_archive", WithSelector(3, WritePackArchive(root))});
  const Bytes text = SampleText(7);
  out->push_back({"archive_fuzz", "decoder_recency", WithSelector(0, EncodeRecency(text))});
  out->push_back({"archive_fuzz", "decoder_range", WithSelector(0, EncodeRange(text))});
  out->push_back({"archive_fuzz", "decoder_lzss", WithSelector(0, EncodeLzss(text))});
  out->push_back({"archive_fuzz", "decoder_bwt", WithSelector(0, EncodeBwt(text))});
}

std::vector<std::uint32_t> Pixels(int count, std::uint32_t mask) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(count));
  // The unsigned product wraps, which scatters the values, and the mask cuts them to the depth; i
  // + 1 keeps the first pixel from being a plain zero. With mask 15 the pixels begin 9, 2, 11.
  for (int i = 0; i < count; ++i) pixels[static_cast<std::size_t>(i)] = (0x9E3779B9u * (i + 1)) & mask;
  return pixels;
}

void AddBmpSeeds(std::vector<FuzzSeed>* out) {
  struct Case {
    const char* name;
    BmpLayout layout;
    // Limits the pixel values to what the depth holds. The three-entry palette uses 3, so its
    // indices run from 0 to 3 and the third pixel, index 3, lies past the palette's end.
    std::uint32_t mask;
  };
  const Case cases[] = {
      {"pal1.bmp", {.width = 9, .height = 3, .bits = 1}, 1},
      {"pal4.bmp", {.width = 5, .height = 3, .bits = 4}, 15},
      {"pal8.bmp", {.width = 3, .height = 2, .bits = 8}, 255},
      {"pal8_short.bmp", {.width = 3, .height = 2, .bits = 8, .palette = {0x102030, 0x405060, 0x708090}}, 3},
      {"rgb555.bmp", {.width = 3, .height = 3, .bits = 16}, 0x7FFF},
      {"bitfields16.bmp",
       {.width = 2, .height = 2, .bits = 16, .compression = 3, .masks = {0xF800, 0x07E0, 0x1F}},
       0xFFFF},
      {"rgb24.bmp", {.width = 3, .height = 2, .bits = 24}, 0xFFFFFF},
      {"argb32.bmp", {.width = 2, .height = 2, .bits = 32}, 0xFFFFFFFF},
      {"bitfields32.bmp",
       {.width = 2, .height = 1, .bits = 32, .compression = 3, .masks = {0xFF0000, 0xFF00, 0xFF}},
       0xFFFFFFFF},
      {"gap24.bmp", {.width = 1, .height = 2, .bits = 24, .offBits = 70}, 0xFFFFFF},
  };
  // The pixel count is width times height without taking the absolute value, so a case needs a
  // positive height.
  for (const Case& c : cases)
    out->push_back({"bmp_fuzz", c.name, WriteBmp(c.layout, Pixels(c.layout.width * c.layout.height, c.mask))});
}

void AddOggSeeds(std::vector<FuzzSeed>* out) {
  // The default serial number is fixed, so that a seed's page headers do not differ from run to
  // run.
  auto ogg = [](int frames, int channels, int rate, float quality, int serial = 0x56656C6D) {
    return EncodeOggVorbis(MakeTone(frames, channels, rate), channels, rate, quality, serial);
  };
  out->push_back({"ogg_fuzz", "mono_8k.ogg", ogg(400, 1, 8000, 0.0f)});
  out->push_back({"ogg_fuzz", "stereo_44k.ogg", ogg(2000, 2, 44100, 0.4f)});
  out->push_back({"ogg_fuzz", "mono_22k_pages.ogg", ogg(12000, 1, 22050, -0.1f)});
  // Two complete streams back to back, the first mono and the second stereo; their serial numbers
  // differ because Ogg tells chained streams apart by them.
  Bytes chained = ogg(300, 1, 11025, 0.0f, 1);
  Bytes second = ogg(300, 2, 11025, 0.0f, 2);
  chained.insert(chained.end(), second.begin(), second.end());
  out->push_back({"ogg_fuzz", "chained.ogg", chained});
}

}  // namespace

// Counts through all 32 subsets of the five stages, from none to all: bits = 5 (binary 00101)
// picks entries 0 and 2, PackFlagScramble | PackFlagRange.
std::vector<std::uint32_t> AllStageCombinations() {
  std::vector<std::uint32_t> all;
  for (std::uint32_t bits = 0; bits < 32; ++bits) {
    std::uint32_t flags = 0;
    for (int i = 0; i < 5; ++i)
      if (bits & (1u << i)) flags |= kStages[i];
    all.push_back(flags);
  }
  return all;
}

std::vector<FuzzSeed> MakeFuzzSeeds() {
  std::vector<FuzzSeed> seeds;
  AddArchiveSeeds(&seeds);
  AddBmpSeeds(&seeds);
  AddOggSeeds(&seeds);
  return seeds;
}

}  // namespace tool
