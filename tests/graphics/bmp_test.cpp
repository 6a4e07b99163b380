/*
 * Builds bitmap files in memory, loads them into an Image and compares size, state and pixels with
 * what the reader should make of them. Layout describes a picture, WriteBmp turns it and the pixel
 * values into file bytes, Load hands these to the image, and Pixels reads the result back top row
 * first. Malformed inputs come from shortening or patching a valid file. Later tests enter through
 * a memory block, through paths under a temporary game root and through a pack archive.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/memory_file.h"
#include "graphics/bmp_reader.h"
#include "graphics/image.h"
#include "image_test_util.h"
#include "platform/fake/fake_files.h"
#include "tests/harness/util/temp_dir.h"
#include "tools/lib/bmp_writer.h"
#include "tools/lib/pack_writer.h"

using testimg::Px;
using tool::BmpLayout;
using tool::WriteBmp;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Returns the loader's own result, 0 for a loaded picture and 1 for a refused one. The bytes only
// need to live for the call in these tests, since several pass a temporary.
int Load(Image& image, const Bytes& file) { return image.LoadFromBytes(file.data(), file.size(), 0); }

// Row by row from the top, the same order as the tables' want lists, even though the file stores
// its bottom row first.
std::vector<std::uint32_t> Pixels(const Image& image) {
  std::vector<std::uint32_t> out;
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) out.push_back(Px(image, x, y));
  }
  return out;
}

// Low byte first, as bitmap headers store numbers: 1000 becomes E8 03 00 00. The four bytes must
// already exist, because the file is not grown.
void Put32(Bytes& file, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) file[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

struct DepthCase {
  const char* name;
  BmpLayout layout;
  std::vector<std::uint32_t> values;  // as the writer takes them, top row first
  std::vector<std::uint32_t> want;    // the image, top row first
};

// Compression, masks, pixel offset and palette count keep their BmpLayout defaults; tests that
// need others set them afterwards.
BmpLayout Layout(int w, int h, int bits, std::vector<std::uint32_t> palette = {}) {
  BmpLayout s;
  s.width = w;
  s.height = h;
  s.bits = bits;
  s.palette = std::move(palette);
  return s;
}

TEST(BmpTest, EveryBitDepth) {
  // 33 one-bit pixels and 9 four-bit pixels both spill into a fifth byte, so the last pixel sits
  // alone in a partly used byte.
  std::vector<std::uint32_t> bits33(33), bits33Want(33), nibbles9(9), nibbles9Want(9);
  std::vector<std::uint32_t> pal16;
  for (std::uint32_t i = 0; i < 16; ++i) pal16.push_back(0x00010203u * (i + 1));
  for (int i = 0; i < 33; ++i) {
    // Pixel 32 is set explicitly, since it is no multiple of 3 and would otherwise not prove that
    // the fifth byte is read.
    bits33[i] = (i % 3 == 0 || i == 32) ? 1 : 0;
    bits33Want[i] = bits33[i] ? 0x00FF8000 : 0x00000102;
  }
  for (int i = 0; i < 9; ++i) {
    nibbles9[i] = static_cast<std::uint32_t>(15 - i);
    nibbles9Want[i] = pal16[15 - i];
  }
  // The masks describe 5-6-5 but are not applied. Read as 5-5-5, 0xF800 has red 30, and 30 x 8 =
  // 0xF0; 0x07E0 has red 1 and green 31, giving 0x08 and 0xF8.
  BmpLayout masks = Layout(2, 1, 16);
  masks.compression = 3;
  masks.masks = {0xF800, 0x07E0, 0x001F};
  // Only the header claims compression here: the expected colours are those of the plain index
  // bytes 1 and 0.
  BmpLayout rle = Layout(2, 1, 8, {0x00AA0000, 0x0000BB00});
  rle.compression = 1;
  const std::vector<DepthCase> cases = {
      {"24-bit 3x2, bottom row first in the file",
       Layout(3, 2, 24),
       {0x11223344, 0x00556677, 0x00FFFFFF, 0x00010203, 0x00040506, 0x00070809},
       {0x00223344, 0x00556677, 0x00FFFFFF, 0x00010203, 0x00040506, 0x00070809}},
      {"16-bit is 5-5-5 without replication",
       Layout(4, 1, 16),
       {0x7FFF, 0x8000, 0x001F, 0x7C00},
       {0x00F8F8F8, 0x00000000, 0x000000F8, 0x00F80000}},
      {"16-bit bit fields read as 5-5-5", masks, {0xF800, 0x07E0}, {0x00F00000, 0x0008F800}},
      {"32-bit keeps alpha", Layout(2, 1, 32), {0x80302010, 0x00000001}, {0x80302010, 0x00000001}},
      {"1-bit, 33 wide", Layout(33, 1, 1, {0x00000102, 0x00FF8000}), bits33, bits33Want},
      {"4-bit, 9 wide", Layout(9, 1, 4, pal16), nibbles9, nibbles9Want},
      {"8-bit", Layout(3, 1, 8, {0x00112233, 0x00445566, 0x00778899}), {2, 0, 1}, {0x00778899, 0x00112233, 0x00445566}},
      {"run-length compression reads as uncompressed", rle, {1, 0}, {0x0000BB00, 0x00AA0000}},
  };
  for (int level : {2, 4}) {
    testimg::ScopedCpuLevel forced(level);
    for (const DepthCase& c : cases) {
      Image image;
      ASSERT_EQ(Load(image, WriteBmp(c.layout, c.values)), 0) << c.name;
      EXPECT_EQ(image.Width(), c.layout.width) << c.name;
      EXPECT_EQ(image.BitDepth(), c.layout.bits) << c.name;
      // 3 is the state after a successful load; the failing loads further down leave 4.
      EXPECT_EQ(image.LoadState(), 3);
      EXPECT_EQ(Pixels(image), c.want) << c.name;
    }
  }
}

TEST(BmpTest, RowStridesOfNarrowPictures) {
  // 1 bit at 33 pixels and 4 bits at 9 pixels both store rows 8 bytes apart:
  // a second row must start on its own 8 bytes.
  for (int bits : {1, 4}) {
    const int w = bits == 1 ? 33 : 9;
    std::vector<std::uint32_t> values(static_cast<std::size_t>(w) * 2, 0);
    values[static_cast<std::size_t>(w)] = 1;  // first pixel of the bottom row
    const Bytes file = WriteBmp(
        Layout(w, 2, bits, bits == 1 ? std::vector<std::uint32_t>{0, 0xFFFFFF} : std::vector<std::uint32_t>{}), values);
    // Headers, a full palette and two rows of 8 bytes: 54 + 8 + 16 = 78 at 1 bit, 54 + 64 + 16 =
    // 134 at 4 bits.
    EXPECT_EQ(file.size(), 54 + 4 * (1u << bits) + 16) << bits;
    Image image;
    ASSERT_EQ(Load(image, file), 0);
    EXPECT_EQ(Px(image, 0, 0), 0u) << bits;
    // Compared with 0 only, because the 4-bit case passes no palette and leaves the colour of
    // index 1 to the writer.
    EXPECT_NE(Px(image, 0, 1), 0u) << bits;
    EXPECT_EQ(Px(image, w - 1, 1), 0u) << bits;
  }
}

TEST(BmpTest, PaletteCountsAndPixelOffset) {
  std::vector<std::uint32_t> pal(16, 0x00FFFFFF);
  // The palette has 16 entries, so index 15 is the last white one, while 16 and 255 lie beyond it
  // and must read as black.
  BmpLayout layout = Layout(3, 1, 8, pal);
  // Headers and palette end at 118, the rows start at 126, and the 8 bytes between are filled with
  // junk below.
  layout.offBits = 54 + 64 + 8;  // a gap between palette and rows
  Bytes file = WriteBmp(layout, {15, 16, 255});
  for (int i = 0; i < 8; ++i) file[54 + 64 + i] = 0xAB;  // the gap is never read as rows
  Image image;
  ASSERT_EQ(Load(image, file), 0);
  EXPECT_EQ(Pixels(image), (std::vector<std::uint32_t>{0x00FFFFFF, 0, 0}));

  layout = Layout(2, 1, 1, {0x00123456});  // one entry: index 1 is black
  ASSERT_EQ(Load(image, WriteBmp(layout, {0, 1})), 0);
  EXPECT_EQ(Pixels(image), (std::vector<std::uint32_t>{0x00123456, 0}));

  layout = Layout(2, 1, 8, {0x00123456});
  layout.clrUsed = 0xFFFFFFFF;  // a palette count far beyond the file and block
  ASSERT_EQ(Load(image, WriteBmp(layout, {0, 0})), 0);
  EXPECT_EQ(image.Width(), 2);
}

TEST(BmpTest, TruncatedFilesReadZeros) {
  std::vector<std::uint32_t> values(16, 0x00FFFFFF);
  Bytes file = WriteBmp(Layout(4, 4, 24), values);
  // A row takes 12 bytes, so 48 - 30 = 18 remain: the bottom row, stored first, and 6 bytes of the
  // row above it. That is why (1, 2) is white and (2, 2) already black.
  file.resize(file.size() - 12 * 2 - 6);  // keeps the bottom row and two pixels
  Image image;
  ASSERT_EQ(Load(image, file), 0);
  EXPECT_EQ(Px(image, 0, 0), 0u);
  EXPECT_EQ(Px(image, 0, 1), 0u);
  EXPECT_EQ(Px(image, 1, 2), 0x00FFFFFFu);
  EXPECT_EQ(Px(image, 2, 2), 0u);
  EXPECT_EQ(Px(image, 3, 3), 0x00FFFFFFu);

  // Exactly the 54 header bytes with the rows "past the end": loads, black.
  file = WriteBmp(Layout(2, 2, 24), {});
  file.resize(54);
  // Offset 10 holds the position of the rows, which now points far behind the 54 bytes.
  Put32(file, 10, 1000);
  ASSERT_EQ(Load(image, file), 0);
  EXPECT_EQ(Pixels(image), (std::vector<std::uint32_t>(4, 0)));
}

// Load returns 1 in both kinds of refusal; w and h are looked at only when resized is true.
struct RefusedCase {
  const char* name;
  Bytes file;
  bool resized;  // the conversion refused it after resizing (result 2)
  int w, h;
};

TEST(BmpTest, RefusedPicturesLeaveOrResizeTheImage) {
  // Patches width, height and bit count into a valid 1 x 1 file, so that each case fails for its
  // header and not for a damaged signature.
  auto header = [](std::int32_t w, std::int32_t h, int bits) {
    Bytes f = WriteBmp(Layout(1, 1, 24), {0});
    Put32(f, 18, static_cast<std::uint32_t>(w));
    Put32(f, 22, static_cast<std::uint32_t>(h));
    f[28] = static_cast<std::uint8_t>(bits);
    f[29] = static_cast<std::uint8_t>(bits >> 8);
    return f;
  };
  Bytes shortFile = WriteBmp(Layout(1, 1, 24), {0});
  shortFile.resize(53);
  Bytes wrongMagic = WriteBmp(Layout(1, 1, 24), {0});
  wrongMagic[1] = 'A';
  // The sizes aim at sums that overflow: 65536 x 65536 x 4 is 2^34, which is 0 in 32 bits, and
  // 2^30 squared at 0 bits claims no row bytes at all yet 2^60 pixels. 16384 x 16384 x 4 is 1 GiB,
  // four times kMaxSurfaceBytes. Unsupported bit counts with a sensible size are refused later,
  // after the resize.
  const std::vector<RefusedCase> cases = {
      {"53 bytes", shortFile, false, 0, 0},
      {"magic BA", wrongMagic, false, 0, 0},
      {"top-down", WriteBmp(Layout(2, -2, 24), {0, 0, 0, 0}), false, 0, 0},
      {"zero width", header(0, 1, 24), false, 0, 0},
      {"huge width", header(0x7FFFFFFF, 1, 24), false, 0, 0},
      {"65536 squared", header(65536, 65536, 32), false, 0, 0},
      {"2^30 squared at 0 bits", header(1 << 30, 1 << 30, 0), false, 0, 0},
      {"over the block cap", header(16384, 16384, 32), false, 0, 0},
      {"2-bit", WriteBmp(Layout(3, 2, 2), {0, 1, 2, 3, 0, 1}), true, 3, 2},
      {"0 bits", header(2, 3, 0), true, 2, 3},
      {"65535 bits", header(1, 1, 65535), true, 1, 1},
  };
  for (const RefusedCase& c : cases) {
    Image image;
    // A known picture goes in first, so that a refusal can be seen either to keep it or to replace
    // it with a blank one.
    ASSERT_EQ(Load(image, WriteBmp(Layout(5, 5, 32), std::vector<std::uint32_t>(25, 0x12345678))), 0);
    EXPECT_EQ(Load(image, c.file), 1) << c.name;
    EXPECT_EQ(image.LoadState(), 4) << c.name;
    if (c.resized) {
      EXPECT_EQ(image.Width(), c.w) << c.name;
      EXPECT_EQ(image.Height(), c.h) << c.name;
      EXPECT_EQ(Px(image, 0, 0), 0u) << c.name;
    } else {
      EXPECT_EQ(image.Width(), 5) << c.name;  // the old picture stays
      EXPECT_EQ(Px(image, 4, 4), 0x12345678u) << c.name;
    }
  }
}

// Only fuzz builds lower the allocation caps; a test build is never one.
TEST(BmpTest, ProductionBuildsKeepTheirAllocationCaps) {
  EXPECT_FALSE(plat::kFuzzingBuild);
  EXPECT_EQ(kMaxSurfaceBytes, 256LL << 20);
  EXPECT_EQ(kMaxMemoryFileSize, 64u << 20);
}

TEST(BmpTest, FailedLoadStillRecordsTheBitCount) {
  Image image;
  ASSERT_EQ(Load(image, WriteBmp(Layout(1, 1, 32), {0})), 0);
  // The negative height is refused, yet the depth changes from 32 to 24. After a failed load
  // BitDepth therefore need not describe the pixels still held.
  EXPECT_EQ(Load(image, WriteBmp(Layout(1, -1, 24), {0})), 1);
  EXPECT_EQ(image.BitDepth(), 24);
}

TEST(BmpTest, LoadDibRefusesABlockThatDoesNotHoldItsRows) {
  // Room for the 40-byte header and 8 bytes more, while the claimed rows need 100 x 100 x 4 =
  // 40000. Zeroed memory lets the single-byte writes below set whole fields.
  HGLOBAL dib = plat::GlobalAlloc(plat::GMEM_MOVEABLE | plat::GMEM_ZEROINIT, 48);
  auto* p = static_cast<std::uint8_t*>(plat::GlobalLock(dib));
  p[0] = 40;
  p[4] = 100;  // 100 x 100 at 32 bits claimed in 48 bytes
  p[8] = 100;
  p[14] = 32;
  plat::GlobalUnlock(dib);
  Image image;
  // 2 reports a block that was looked at and refused, 1 a missing handle.
  EXPECT_EQ(image.CreateFromDib(dib, 0), 2);
  EXPECT_EQ(image.CreateFromDib(nullptr, 0), 1);
}

TEST(BmpTest, GamePathsAndArchives) {
  testing_support::TempDir dir;
  const Bytes picture = WriteBmp(Layout(2, 1, 24), {0x00FF0000, 0x0000FF00});
  dir.Write("bmp/a.bmp", std::string(picture.begin(), picture.end()));
  // b.bmp exists only inside the archive, so loading it by its bmp path proves that the reader
  // falls back to bmp.dat.
  const Bytes packed = tool::WritePackArchive({tool::MakePackItem("b.bmp", picture, 0x200)});
  dir.Write("bmp.dat", std::string(packed.begin(), packed.end()));
  // Has to be in place before the first load, since the paths below are resolved under this root.
  plat::ScopedGameRoot root(dir.str());

  Image image;
  EXPECT_EQ(image.LoadFile("bmp\\a.bmp", 0), 0);  // the current directory goes in front
  EXPECT_EQ(Px(image, 1, 0), 0x0000FF00u);
  // The upper-case name also finds the lower-case file.
  EXPECT_EQ(image.LoadFile("c:\\game\\bmp\\A.BMP", 0), 0);  // a drive letter is used unchanged
  EXPECT_EQ(image.LoadFile("bmp\\b.bmp", 0), 0);            // from the archive, stages undone
  EXPECT_EQ(Px(image, 0, 0), 0x00FF0000u);
  EXPECT_TRUE(image.Load(nullptr, "bmp\\a.bmp"));
  EXPECT_EQ(image.LoadFile("C:\\pics\\a.bmp", 0), 1);
  EXPECT_EQ(image.LoadFile("", 0), 1);
  EXPECT_EQ(image.LoadFile("bmp\\missing.bmp", 0), 1);
  EXPECT_EQ(image.LoadState(), 4);
  EXPECT_FALSE(image.Load(nullptr, nullptr));
}

}  // namespace
