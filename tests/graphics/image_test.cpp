/*
 * Checks how pictures are created, filled, clipped, stretched and copied, reading the results back
 * pixel by pixel. The parameterised tests run once for each blitter set, which their fixture
 * forces before a picture is made; the plain tests at the end set a level themselves or need none.
 * Patterns store a pixel's own position as its value, so a wrong source offset shows up as a wrong
 * number. ClipBlit is tested for its rectangles alone, and the stretch tests then pin down which
 * source pixels are sampled.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "graphics/image.h"
#include "image_test_util.h"

using testimg::Make;
using testimg::Px;

namespace {

// As a fixture member the forced level is in place before the test body makes its first picture,
// and it goes back to 0 only after the body's pictures are gone.
class ImageLevels : public ::testing::TestWithParam<int> {
 protected:
  testimg::ScopedCpuLevel level_{GetParam()};
};
INSTANTIATE_TEST_SUITE_P(Sets, ImageLevels, ::testing::Values(2, 4));

TEST_P(ImageLevels, CreateTruncatesSidesAndZeroesHeapAndDibAlike) {
  for (std::uint32_t flags : {0u, kSurfaceDibFlag}) {
    // A side keeps its low 16 bits: 70000 - 65536 = 4464. Make skips Clear for a fill of 0, so the
    // zeros read below come from Create itself.
    auto image = Make(70000, 10, 0, flags);
    EXPECT_EQ(image->Width(), 4464);
    EXPECT_EQ(image->Height(), 10);
    EXPECT_EQ(image->Pitch(), 4464 * 4);
    EXPECT_EQ(Px(*image, 4463, 9), 0u);
    EXPECT_EQ(image->GetDC() != nullptr, flags != 0);

    auto small = Make(4, 4, 0, flags);
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 4; ++x) EXPECT_EQ(Px(*small, x, y), 0u);
    }
  }
}

TEST_P(ImageLevels, OversizedOrEmptySidesGiveNoPixels) {
  for (auto [w, h] : std::vector<std::pair<int, int>>{{-1, -1}, {0, 5}, {5, 0}, {16385, 1}, {16384, 16384}}) {
    auto image = Make(w, h);
    EXPECT_EQ(image->Width(), 0) << w << "x" << h;
    EXPECT_EQ(image->PixelAddress(0, 0), nullptr);
    // The two calls report missing pixels differently: Clear with the code 1, FillRect with false.
    EXPECT_EQ(image->Clear(0, nullptr), 1);
    EXPECT_FALSE(image->FillRect(0, 0, 1, 1, 0));
  }
}

TEST_P(ImageLevels, FillsClipToTheSurface) {
  auto image = Make(16, 16);
  // The square starts at -10 and is 20 wide, so it ends before 10 and 10 x 10 = 100 pixels remain
  // inside.
  EXPECT_TRUE(image->FillRect(-10, -10, 20, 20, 0x00FFFFFF));
  int white = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const bool inside = x < 10 && y < 10;
      EXPECT_EQ(Px(*image, x, y), inside ? 0x00FFFFFFu : 0u);
      white += inside;
    }
  }
  EXPECT_EQ(white, 100);

  auto other = Make(4, 4, 0x12345678);
  other->FillRect(0, 0, 0, 4, 0x00FFFFFF);  // width 0
  EXPECT_EQ(Px(*other, 0, 0), 0x12345678u);
  other->FillRect(INT_MAX - 1, 0, INT_MAX, 4, 1);  // far off, no overflow
  EXPECT_EQ(Px(*other, 3, 3), 0x12345678u);
  // -1 stands for the fill colour 0: opaque white cannot be painted.
  other->Clear(0xFFFFFFFF, nullptr);
  EXPECT_EQ(Px(*other, 1, 1), 0u);
  // Another colour with a top byte of 0xFF is stored as given, so the replacement goes by the
  // whole value and not by the alpha.
  other->Clear(0xFF00FF00, nullptr);
  EXPECT_EQ(Px(*other, 1, 1), 0xFF00FF00u);
}

TEST_P(ImageLevels, PixelAddressIsNullOutside) {
  auto image = Make(8, 4);
  EXPECT_EQ(image->PixelAddress(8, 0), nullptr);
  EXPECT_EQ(image->PixelAddress(0, -1), nullptr);
  EXPECT_EQ(image->PixelAddress(0, 4), nullptr);
  // Addresses count in bytes: a row of 8 pixels takes 32, so the last pixel lies 28 + 96 = 124
  // bytes in.
  EXPECT_EQ(image->PixelAddress(7, 3), image->PixelAddress(0, 0) + 4 * 7 + 32 * 3);
}

// One ClipBlit call with its outcome. Result 0 leaves something to draw, 1 leaves nothing, and 2
// means the source rectangle reaches outside the source. The wanted rectangles are compared for
// result 0 only, so the other rows leave them empty.
struct ClipCase {
  const char* name;
  RECT src;  // in a 100x100 source
  int x, y;
  SIZE size;  // cx 0 and cy 0: unscaled
  bool hasClip;
  RECT clip;
  int result;
  RECT wantSrc, wantDst;
};

TEST_P(ImageLevels, ClipBlitTable) {
  // The two cases with a source left of -1 fix the order of steps: the destination cut comes first
  // and can move that edge to 0 before the source is checked. In the scaled case 4 of 8 columns
  // are cut, which takes 4 x 4 / 8 = 2 source columns.
  const std::vector<ClipCase> cases = {
      {"left cut", {0, 0, 100, 100}, -30, 90, {}, true, {0, 0, 800, 600}, 0, {30, 0, 100, 100}, {0, 90, 70, 190}},
      {"clip larger than the destination",
       {0, 0, 100, 100},
       750,
       550,
       {},
       true,
       {-5, -5, 900, 700},
       0,
       {0, 0, 50, 50},
       {750, 550, 800, 600}},
      {"source outside", {-1, 0, 10, 10}, 0, 0, {}, false, {}, 2, {}, {}},
      {"source outside but cut by the destination first",
       {-1, 0, 10, 10},
       -1,
       0,
       {},
       false,
       {},
       0,
       {0, 0, 10, 10},
       {0, 0, 10, 10}},
      {"zero destination width", {0, 0, 10, 10}, 0, 0, {0, 50}, false, {}, 1, {}, {}},
      {"wholly outside", {0, 0, 10, 10}, 800, 0, {}, false, {}, 1, {}, {}},
      {"far off, stretched", {0, 0, 100, 100}, -(1 << 30), 0, {1600, 200}, false, {}, 1, {}, {}},
      {"far off right", {0, 0, 100, 100}, INT_MAX - 10, INT_MAX - 10, {}, false, {}, 1, {}, {}},
      {"scaled left clip", {0, 0, 4, 1}, -4, 0, {8, 1}, false, {}, 0, {2, 0, 4, 1}, {0, 0, 4, 1}},
  };
  auto src = Make(100, 100);
  for (const ClipCase& c : cases) {
    auto dst = Make(800, 600);
    // ClipBlit clamps the caller's clip in place, so it gets a copy: {-5, -5, 900, 700} comes back
    // as {0, 0, 800, 600}.
    RECT clip = c.clip;
    BlitState st;
    // One non-zero side is enough, so {0, 50} is passed as a real size of zero width.
    const bool scaled = c.size.cx != 0 || c.size.cy != 0;
    const int r = dst->GetSurface()->ClipBlit(src.get(), c.x, c.y, &c.src, scaled ? &c.size : nullptr,
                                              c.hasClip ? &clip : nullptr, &st);
    EXPECT_EQ(r, c.result) << c.name;
    if (c.hasClip) {
      EXPECT_EQ(clip, (RECT{std::max(0, c.clip.left), std::max(0, c.clip.top), std::min(800, c.clip.right),
                            std::min(600, c.clip.bottom)}))
          << c.name;
    }
    if (r == 0) {
      EXPECT_EQ(st.src, c.wantSrc) << c.name;
      EXPECT_EQ(st.dst, c.wantDst) << c.name;
      EXPECT_EQ(st.unscaled, !scaled) << c.name;
    }
  }
}

// Source columns sampled by a one-row stretch, read back from a coordinate
// pattern.
std::vector<std::uint32_t> Sampled(int sw, int dw, int x, int dstWidth) {
  auto src = testimg::Coordinates(sw, 1);
  auto dst = Make(dstWidth, 1, 0xEEEEEEEE);
  Image::StretchCopy(dst.get(), x, 0, dw, 1, src.get(), 0, 0, sw, 1);
  std::vector<std::uint32_t> got;
  for (int i = 0; i < dstWidth; ++i) {
    // The fill marks columns the stretch left alone. Pattern values stay below sw, so a drawn
    // pixel is not mistaken for it.
    if (Px(*dst, i, 0) != 0xEEEEEEEE) got.push_back(Px(*dst, i, 0));
  }
  return got;
}

TEST_P(ImageLevels, ScaledSteppingTable) {
  using V = std::vector<std::uint32_t>;
  // An enlarged row holds its first pixel longer than plain rounding down would, which gives 0, 0,
  // 1, 1 here.
  EXPECT_EQ(Sampled(2, 4, 0, 8), (V{0, 0, 0, 1}));
  EXPECT_EQ(Sampled(4, 2, 0, 8), (V{0, 2}));
  EXPECT_EQ(Sampled(4, 8, 0, 8), (V{0, 0, 0, 1, 1, 2, 2, 3}));
  // Left clips: a whole multiple overshoots by one source pixel, as built.
  EXPECT_EQ(Sampled(4, 8, -4, 8), (V{2, 2, 2, 3}));
  // These are the last six columns of the unclipped row 0, 0, 0, 1, 1, 2, 2, 3.
  EXPECT_EQ(Sampled(4, 8, -2, 8), (V{0, 1, 1, 2, 2, 3}));
  EXPECT_EQ(Sampled(3, 7, 5, 8), (V{0, 0, 0}));  // right clip keeps the start
}

TEST_P(ImageLevels, ScaledRowsStepLikeColumns) {
  auto src = testimg::Coordinates(1, 2);
  auto dst = Make(1, 4);
  Image::StretchCopy(dst.get(), 0, 0, 1, 4, src.get(), 0, 0, 1, 2);
  EXPECT_EQ(Px(*dst, 0, 0), 0u);
  EXPECT_EQ(Px(*dst, 0, 2), 0u);
  EXPECT_EQ(Px(*dst, 0, 3), 256u);
}

TEST_P(ImageLevels, KeyedCopyComparesAllBits) {
  auto src = testimg::Pattern(3, 1, [](int x, int) {
    const std::uint32_t v[] = {0x0000FF00, 0xFF00FF00, 0x00123456};
    return v[x];
  });
  auto dst = Make(3, 1, 0x00ABCDEF);
  // No key is passed, and 0x0000FF00 is the value skipped. The second pixel differs from it in the
  // top byte alone and is still drawn.
  dst->CopyKeyedEx(src.get(), 0, 0, nullptr, nullptr, nullptr);
  EXPECT_EQ(Px(*dst, 0, 0), 0x00ABCDEFu);
  EXPECT_EQ(Px(*dst, 1, 0), 0xFF00FF00u);
  EXPECT_EQ(Px(*dst, 2, 0), 0x00123456u);
}

TEST_P(ImageLevels, OverlappingCopyWithinOneImageActsAsMemmove) {
  auto image = testimg::Coordinates(8, 1);
  // Columns 0 to 5 land on 2 to 7. A plain forward loop would read columns 2 to 5 after
  // overwriting them and repeat 0, 1.
  Image::Copy(image.get(), 2, 0, image.get(), 0, 0, 6, 1);
  for (int x = 2; x < 8; ++x) EXPECT_EQ(Px(*image, x, 0), static_cast<std::uint32_t>(x - 2));
  auto blend = testimg::Pattern(8, 1, [](int x, int) { return 0xFF000000u | static_cast<std::uint32_t>(x); });
  // At alpha 255 the source's blue replaces the destination's, so the low byte shows which column
  // was read.
  Image::BlendAlpha(blend.get(), 1, 0, blend.get(), 0, 0, 7, 1);
  for (int x = 1; x < 8; ++x) EXPECT_EQ(Px(*blend, x, 0) & 0xFF, static_cast<std::uint32_t>(x - 1));
}

TEST_P(ImageLevels, BlitsWithoutPixelsDrawNothing) {
  Image empty;
  auto dst = Make(4, 4, 0x01020304);
  Image::Copy(dst.get(), 0, 0, &empty, 0, 0, 4, 4);
  Image::Copy(dst.get(), 0, 0, nullptr, 0, 0, 4, 4);
  Image::Copy(&empty, 0, 0, dst.get(), 0, 0, 4, 4);
  Image::Copy(nullptr, 0, 0, dst.get(), 0, 0, 4, 4);
  EXPECT_EQ(Px(*dst, 0, 0), 0x01020304u);
  EXPECT_EQ(empty.Width(), 0);
  EXPECT_EQ(empty.LoadState(), 1);
}

TEST(ImageTableTest, BackBufferIsEntry64) {
  EXPECT_EQ(&BackBuffer(), &ImageTable[64]);
  EXPECT_EQ(kImageTableSize, 67);
}

TEST(ImageNoSurfaceTest, LevelOutsideOneToFourActsAsEmpty) {
  testimg::ScopedCpuLevel level(7);
  Image image;
  EXPECT_EQ(image.GetSurface(), nullptr);
  EXPECT_TRUE(image.Create(nullptr, 8, 8, 32));
  EXPECT_EQ(image.Width(), 0);
  EXPECT_EQ(image.PixelAddress(0, 0), nullptr);
  // Level 7 is still forced here, so this destination is made under it too; only the return value
  // is checked and no pixel is read.
  auto dst = Make(4, 4);
  EXPECT_TRUE(Image::Copy(dst.get(), 0, 0, &image, 0, 0, 4, 4));
}

}  // namespace
