/*
 * Checks the pixels that the blend calls of Surface and the copy and fade calls of Image write,
 * mostly on one-colour pictures, so that a single sampled pixel stands for the result. Tables
 * carry the expected colours, and a forced CPU level chooses the blitter set: level 2 is held to
 * the plain column, level 4 to the mmx column. Blend makes fresh pictures for each call, while
 * several facade tests run more than one call on the same pictures, so the order of their calls
 * matters.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "graphics/image.h"
#include "image_test_util.h"

using testimg::Make;
using testimg::Px;

namespace {

// Selects the Surface call that Blend makes. kAlpha passes neither factor on, so its table rows
// leave both at 0.
enum Slot { kAlpha, kFactor, kAlphaFactor };

// One pixel s over one pixel d through a slot, unscaled or stretched 1 -> 2.
std::uint32_t Blend(Slot slot, std::uint32_t s, std::uint32_t d, std::uint32_t dstFactor = 0,
                    std::uint32_t srcFactor = 0, bool scaled = false) {
  auto src = testimg::Pattern(1, 1, [s](int, int) { return s; });
  // Two pixels wide, so the stretched case has room for both copies of the source pixel; only the
  // left one is read back.
  auto dst = Make(2, 1, d);
  const SIZE two{2, 1};
  const SIZE* size = scaled ? &two : nullptr;
  Surface* surface = dst->GetSurface();
  switch (slot) {
    case kAlpha: surface->BlendAlpha(src.get(), 0, 0, nullptr, size, nullptr); break;
    case kFactor: surface->BlendFactor(src.get(), 0, 0, dstFactor, srcFactor, nullptr, size, nullptr); break;
    case kAlphaFactor: surface->BlendAlphaFactor(src.get(), 0, 0, dstFactor, srcFactor, nullptr, size, nullptr); break;
  }
  return Px(*dst, 0, 0);
}

// Rows are filled by position, so a new field must keep this order. The last two values are the
// whole 32-bit result per blitter set, top byte included.
struct PixelCase {
  const char* name;
  Slot slot;
  std::uint32_t s, d, dstFactor, srcFactor;
  bool scaled;
  std::uint32_t plain, mmx;
};

TEST(BlitFormulaTest, EachSetAtItsThresholds) {
  // The alpha rows fit s x a >> 8 + d x (255 - a) >> 8 in the plain set and a weight of 256 - a
  // for d in the mmx set. White on white at alpha 1 gives 0 + 253 = 0xFD against 0 + 254 = 0xFE.
  // Alpha 255 takes the source colour exactly, where the formula would lose one. At alpha 0 the
  // plain set still clears the top byte, while mmx leaves the pixel alone, except in the stretched
  // alpha-and-factor row.
  const std::vector<PixelCase> cases = {
      {"alpha 128 red over opaque blue", kAlpha, 0x80FF0000, 0xFF0000FF, 0, 0, false, 0x007F007E, 0x007F007F},
      {"alpha 0", kAlpha, 0x00FFFFFF, 0xFF123456, 0, 0, false, 0x00123456, 0xFF123456},
      {"alpha 0 stretched", kAlpha, 0x00FFFFFF, 0xFF123456, 0, 0, true, 0x00123456, 0xFF123456},
      {"alpha 255", kAlpha, 0xFF445566, 0x80FFFFFF, 0, 0, false, 0x00445566, 0xFF445566},
      {"alpha 1", kAlpha, 0x01FFFFFF, 0x00FFFFFF, 0, 0, false, 0x00FDFDFD, 0x00FEFEFE},
      {"alpha 254", kAlpha, 0xFEFFFFFF, 0x00FFFFFF, 0, 0, false, 0x00FDFDFD, 0x00FEFEFE},
      {"factor, alpha bytes 0x80", kFactor, 0xFF808080, 0x40808080, 0x80808080, 0x80808080, false, 0x00808080,
       0x9F808080},
      {"factor 255 white over black", kFactor, 0x00FFFFFF, 0x00000000, 0x000000, 0xFFFFFF, false, 0x00FEFEFE,
       0x00FEFEFE},
      {"factor saturates", kFactor, 0x00FFFFFF, 0x00FFFFFF, 0xFFFFFF, 0xFFFFFF, false, 0x00FFFFFF, 0x00FFFFFF},
      {"factor per channel", kFactor, 0x00FF8040, 0x00000000, 0, 0x00FF8040, false, 0x00FE4010, 0x00FE4010},
      {"alpha and factor, a = 0", kAlphaFactor, 0x00FFFFFF, 0xFF808080, 0x808080, 0x7F7F7F, false, 0x007F7F7F,
       0xFF808080},
      {"alpha and factor, a = 0 stretched", kAlphaFactor, 0x00FFFFFF, 0xFF808080, 0x808080, 0x7F7F7F, true, 0x007F7F7F,
       0x007F7F7F},
      {"alpha and factor, a = 255 takes 256", kAlphaFactor, 0xFFFFFFFF, 0x00000000, 0x000000, 0xFFFFFF, false,
       0x00FEFEFE, 0x00FEFEFE},
      {"alpha and factor, a = 128 at o = 254", kAlphaFactor, 0x80FFFFFF, 0xFF000000, 0x010101, 0xFEFEFE, false,
       0x007E7E7E, 0x007E7E7E},
  };
  for (const PixelCase& c : cases) {
    for (int level : {2, 4}) {
      // Must outlive the Blend call below, which has to run at this level.
      testimg::ScopedCpuLevel forced(level);
      const std::uint32_t want = level == 2 ? c.plain : c.mmx;
      EXPECT_EQ(Blend(c.slot, c.s, c.d, c.dstFactor, c.srcFactor, c.scaled), want) << c.name << " at level " << level;
    }
  }
}

// What a facade call did at one opacity: white (alpha 128) over black, with
// the destination starting at 0x11111111 where the call copies a base.
struct OpacityCase {
  int opacity;
  std::uint32_t blendAlphaFaded, stretchCrossFade, blendOver, crossFadeWithBase, crossFadeWithoutBase;
};

TEST(BlitFormulaTest, OpacityThresholdsOfTheFacade) {
  constexpr std::uint32_t kWhite = 0x80FFFFFF, kBlack = 0xFF000000, kStart = 0x11111111;
  // Only the low 16 bits of the opacity count: 65536 acts as 0 and 65791 as 255. Values from 256
  // to 300 are not cut to a byte but act as full opacity, where the plain fades become copies that
  // keep alpha 0x80. BlendAlphaFaded also weighs by the source alpha, so it stops at 255 x 128 >>
  // 8 = 0x7F. At 0 BlendOver leaves D untouched, while CrossFadeOver still copies its base.
  const std::vector<OpacityCase> cases = {
      {0, kBlack, kBlack, kStart, kBlack, kBlack},
      {1, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000},
      {254, 0x007E7E7E, 0x00FDFDFD, 0x00FDFDFD, 0x00FDFDFD, 0x00FDFDFD},
      {255, 0x007F7F7F, 0x00FEFEFE, 0x00FEFEFE, 0x00FEFEFE, 0x00FEFEFE},
      {256, 0x007F7F7F, kWhite, kWhite, kWhite, kWhite},
      {300, 0x007F7F7F, kWhite, kWhite, kWhite, kWhite},
      {65536, kBlack, kBlack, kStart, kBlack, kBlack},
      {65791, 0x007F7F7F, 0x00FEFEFE, 0x00FEFEFE, 0x00FEFEFE, 0x00FEFEFE},
  };
  for (int level : {2, 4}) {
    testimg::ScopedCpuLevel forced(level);
    auto white = Make(4, 4, kWhite);
    auto black = Make(4, 4, kBlack);
    for (const OpacityCase& c : cases) {
      const std::string where = "opacity " + std::to_string(c.opacity) + " level " + std::to_string(level);
      auto d = Make(4, 4, kBlack);
      Image::BlendAlphaFaded(d.get(), 0, 0, white.get(), 0, 0, 4, 4, c.opacity);
      EXPECT_EQ(Px(*d, 3, 3), c.blendAlphaFaded) << "BlendAlphaFaded " << where;

      // The last pixel of the 8 x 8 result is read, so a stretch that stopped short of the far
      // corner would show.
      d = Make(8, 8, kBlack);
      Image::StretchCrossFade(d.get(), 0, 0, 8, 8, white.get(), 0, 0, 0, 4, 4, c.opacity);
      EXPECT_EQ(Px(*d, 7, 7), c.stretchCrossFade) << "StretchCrossFade " << where;

      d = Make(4, 4, kStart);
      d->BlendOver(black.get(), 0, 0, white.get(), 0, 0, 4, 4, c.opacity, 0);
      EXPECT_EQ(Px(*d, 2, 2), c.blendOver) << "BlendOver " << where;

      d = Make(4, 4, kStart);
      Image::CrossFadeOver(d.get(), 0, 0, white.get(), black.get(), 0, 0, 4, 4, c.opacity);
      EXPECT_EQ(Px(*d, 1, 1), c.crossFadeWithBase) << "CrossFadeOver with base " << where;

      // With no base D itself is the lower picture, so it starts black here to give the same sums
      // as the black base above.
      d = Make(4, 4, kBlack);
      Image::CrossFadeOver(d.get(), 0, 0, white.get(), nullptr, 0, 0, 4, 4, c.opacity);
      EXPECT_EQ(Px(*d, 1, 1), c.crossFadeWithoutBase) << "CrossFadeOver without base " << where;
    }
  }
}

TEST(BlitFacadeTest, CrossFadeOverWeighsBaseAndOverlay) {
  auto base = Make(2, 2, 0x00C8C8C8);
  auto overlay = Make(2, 2, 0x00646464);
  // White, so that D leaking into the mix would raise the result: with a base given, D's old
  // colour takes no part.
  auto d = Make(2, 2, 0x00FFFFFF);
  Image::CrossFadeOver(d.get(), 0, 0, overlay.get(), base.get(), 0, 0, 2, 2, 128);
  EXPECT_EQ(Px(*d, 0, 0), 0x00959595u);  // 100 x 128 >> 8 + 200 x 127 >> 8 = 50 + 99
  auto stretched = Make(4, 4);
  Image::StretchCrossFade(stretched.get(), 0, 0, 4, 4, overlay.get(), 0, 0, 0, 2, 2, 256);
  EXPECT_EQ(Px(*stretched, 3, 3), 0x00646464u);  // the copy is scaled too
}

TEST(BlitFacadeTest, InvertedAndSetAlphaCopies) {
  for (int level : {2, 4}) {
    testimg::ScopedCpuLevel forced(level);
    auto src = testimg::Pattern(2, 1, [](int x, int) { return x == 0 ? 0x80102030u : 0x01ABCDEFu; });
    auto d = Make(2, 1, 0xFFFFFFFF);
    Image::CopyInverted(d.get(), 0, 0, src.get(), 0, 0, 1, 1);
    EXPECT_EQ(Px(*d, 0, 0), 0x00EFDFCFu);
    EXPECT_EQ(Px(*src, 0, 0), 0x00102030u);  // the source loses its alpha too

    // Runs after CopyInverted on purpose, because that call cleared the alpha of source pixel 0. A
    // source alpha of 0 stays 0 and any other is replaced by the low byte of the opacity, 456 &
    // 255 = 200 = 0xC8.
    Image::CopySetAlpha(d.get(), 0, 0, src.get(), 0, 0, 2, 1, 200 + 256);
    EXPECT_EQ(Px(*d, 0, 0), 0x00102030u);  // source alpha now 0
    EXPECT_EQ(Px(*d, 1, 0), 0xC8ABCDEFu);
    EXPECT_EQ(Px(*src, 1, 0), 0x01ABCDEFu);
  }
}

TEST(BlitFacadeTest, DirectCopiesTouchOnlyTheOverlap) {
  auto src = testimg::Coordinates(4, 4);
  auto d = Make(4, 4, 0xFEFEFEFE);
  // Coordinates holds x + 256 x y. Shifting by -1 drops source column 0, so D (2, 3) gets source
  // (3, 1) = 259, and row 1 lies above the target and keeps its fill.
  Image::CopySetAlpha(d.get(), -1, 2, src.get(), 0, 0, 4, 4, 7);
  EXPECT_EQ(Px(*d, 0, 2), 1u);  // source (1, 0)
  EXPECT_EQ(Px(*d, 2, 3), 256u + 3);
  EXPECT_EQ(Px(*d, 3, 1), 0xFEFEFEFEu);
  // The size of 100 is cut to the single pixel that both pictures still have at (3, 3).
  Image::CopyInverted(d.get(), 3, 3, src.get(), 3, 3, 100, 100);
  EXPECT_EQ(Px(*d, 3, 3), ~(3u + 3 * 256) & 0xFFFFFF);
  Image::CopyInverted(d.get(), 0, 0, src.get(), -5, -5, 4, 4);  // nothing overlaps
  EXPECT_EQ(Px(*d, 0, 0), 0xFEFEFEFEu);
}

TEST(BlitFacadeTest, NullFilterAndCopyToAndForwarders) {
  auto src = testimg::Coordinates(4, 4);
  auto d = Make(4, 4, 0x55555555);
  Image::NullFilter(d.get(), 0, 0, src.get(), 0, 0, 4, 4);
  EXPECT_EQ(Px(*d, 1, 1), 0x55555555u);
  src->CopyTo(d.get(), 1, 1, 0, 0, 2, 2);
  EXPECT_EQ(Px(*d, 2, 2), 257u);
  const RECT r{0, 0, 2, 2};
  EXPECT_EQ(d->CopyEx(src.get(), 0, 0, &r, nullptr, nullptr), 0);
  // The caller's clip rectangle is rewritten in place, its negative corner pulled in to 0, so a
  // caller that reuses the rectangle gets the cut one.
  RECT clip{-1, -1, 1, 1};
  d->BlendAlphaFactorEx(src.get(), 0, 0, 0, 0xFFFFFF, &r, nullptr, &clip);
  EXPECT_EQ(clip, (RECT{0, 0, 1, 1}));
}

}  // namespace
