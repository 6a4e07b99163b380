// The vector glyph blends against the scalar one, byte for byte.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "graphics/font_renderer.h"

namespace {

TEST(FontBlend, VectorKernelsEqualScalar) {
  // A fixed seed makes a failing combination repeat on the next run.
  std::mt19937 rng(7);
  auto byte = [&] { return static_cast<std::uint8_t>(rng() & 0xFF); };
  int compared = 0;
  for (GlyphBlendKernel kernel : {GlyphBlendKernel::Sse2, GlyphBlendKernel::Avx2, GlyphBlendKernel::Best}) {
    if (!HasGlyphBlendKernel(kernel)) continue;
    // Counts up to 37 cover whole vectors of 4 and 8 pixels with every possible remainder,
    // including rows shorter than one vector.
    for (int count = 1; count <= 37; ++count)
      for (std::uint32_t step : {4u, 16u})
        for (bool twice : {true, false}) {
          // Both pitches are wider than the row, so a kernel that runs past count or confuses the
          // two pitches changes bytes the comparison sees.
          const int rows = 3, levelPitch = count + 5, pixelPitch = (count + 3) * 4;
          std::vector<std::uint8_t> levels(rows * levelPitch);
          // Every level of both depths, zeros among them, and out-of-range bytes.
          for (std::size_t i = 0; i < levels.size(); ++i)
            levels[i] = static_cast<std::uint8_t>(i % 5 == 0   ? 0
                                                  : i % 7 == 0 ? byte()
                                                               : (i * 11 + count) % (step == 4 ? 65 : 17));
          // Four spare bytes lie before the first pixel and four after the last row; they are
          // compared too, so a stray write at either end fails the test.
          std::vector<std::uint8_t> pixels(rows * pixelPitch + 8);
          for (auto& p : pixels) p = byte();
          auto expect = pixels;
          GlyphBlend g;
          g.pixelPitch = pixelPitch;
          g.levels = levels.data();
          g.levelPitch = levelPitch;
          g.count = count;
          g.rows = rows;
          g.colour = rng() & 0xFFFFFF;
          g.step = step;
          g.twice = twice;
          g.pixels = expect.data() + 4;
          BlendGlyph(g, GlyphBlendKernel::Scalar);
          g.pixels = pixels.data() + 4;
          BlendGlyph(g, kernel);
          ASSERT_EQ(pixels, expect) << "kernel " << static_cast<int>(kernel) << " count " << count << " step " << step
                                    << " twice " << twice;
          ++compared;
        }
  }
  // Guards against a pass in which every kernel was skipped.
  EXPECT_GT(compared, 0);
}

TEST(FontBlend, ScalarFormula) {
  // The blend of the edge cases, on the reference kernel: full, half and no
  // coverage, twice and once.
  struct Case {
    std::uint8_t level;
    std::uint32_t step, colour;
    bool twice;
    std::uint32_t under, expect;
  } cases[] = {
      {64, 4, 0xFFFFFF, true, 0x12345678, 0xFEFEFEFE},   {32, 4, 0xFFFFFF, true, 0, 0xBDBDBDBD},
      {16, 16, 0x1F1F1F, true, 0, 0xFE1E1E1E},           {8, 16, 0xFFFFFF, true, 0, 0xBDBDBDBD},
      {0, 4, 0xFFFFFF, true, 0x12345678, 0x12345678},    {64, 4, 0xFFFFFF, false, 0x80000000, 0x80FEFEFE},
      {16, 16, 0x000000, false, 0x40FFFFFF, 0x40000000},
  };
  // Level x step reaches 256 at full coverage, and the colour's weight is 255 minus the rest.
  // Level 32 with step 4 gives weights 128 and 127: white over 0 becomes 126, and the second pass
  // makes it 189 (0xBD). Blending twice also drives the alpha byte towards 255; blending once
  // keeps it. Level 0 must leave the pixel as it was.
  for (const auto& c : cases) {
    for (GlyphBlendKernel kernel : {GlyphBlendKernel::Scalar, GlyphBlendKernel::Best}) {
      std::uint32_t px = c.under;
      GlyphBlend g;
      g.pixels = reinterpret_cast<std::uint8_t*>(&px);
      g.levels = &c.level;
      g.count = 1;
      g.rows = 1;
      g.colour = c.colour;
      g.step = c.step;
      g.twice = c.twice;
      BlendGlyph(g, kernel);
      EXPECT_EQ(px, c.expect) << int(c.level) << " " << c.step;
    }
  }
}

}  // namespace
