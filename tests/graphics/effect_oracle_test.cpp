// The effects that draw whole columns row by row, for speed, against the
// literal calls they stand for: the same pixels for every picture size and
// offset, in both blitter sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/fake/fake_clock.h"
#include "platform/random.h"
#include "tests/graphics/effect_test_util.h"

namespace {

using namespace fxtest;

// A fresh copy of `base`.
std::unique_ptr<Image> Clone(Image& base) {
  // Each comparison draws on two such copies, so pixels that neither side touches compare equal
  // and stray writes stand out.
  auto image = Make(base.Width(), base.Height());
  Image::Copy(image.get(), 0, 0, &base, 0, 0, base.Width(), base.Height());
  return image;
}

// Compares all 32 bits, so a lost or changed top byte counts as a difference too. Pictures of
// unlike size are never the same.
bool SamePixels(const Image& x, const Image& y) {
  if (x.Width() != y.Width() || x.Height() != y.Height()) return false;
  for (int r = 0; r < x.Height(); ++r)
    for (int c = 0; c < x.Width(); ++c)
      if (Px(x, c, r) != Px(y, c, r)) return false;
  return true;
}

// The soft wipes' columns as the literal CrossFadeOver calls.
void SoftOracle(int effect, Image* d, Image* a, int dy, int sy, int level) {
  // One column, 600 rows high, taken from the same x in A. Without a base D itself is the lower
  // picture, so a column drawn twice is mixed twice.
  auto column = [&](int x, int j, int y0, int s0) { Image::CrossFadeOver(d, x, y0, a, nullptr, x, s0, 1, 600, j); };
  if (effect == 62) {
    // 1056 is the 800 columns plus the 256 steps of the ramp, so the ramp can leave the screen
    // completely. At level 200 n is 825: opacity 25 falls on column 800 and 255 on column 570.
    // Columns further left are not drawn by this call.
    const int n = static_cast<std::uint16_t>(level * 1056 / 256);
    for (int j = 0; j < 256; ++j)
      if (n - j <= 800) column(n - j, j, dy, sy);
  } else if (effect == 63) {
    // The mirror image, entering from the right: at level 1 n is 4, so opacities 0 to 3 land on
    // columns 796 to 799 and the rest fall off the edge.
    const int n = level * 1056 / 256;
    for (int j = 0; j < 256; ++j) column(800 - n + j, j, dy, sy);
  } else {
    const int half = level * 1056 / 512;
    // Two ramps run outward from column 400, ignoring dy and sy. Stopping at half keeps them from
    // crossing: at level 10 half is 20, the outer ends are at 380 and 420, and at j = 20 both
    // calls hit column 400, which is mixed twice as a result.
    for (int j = 0; j <= half && j < 256; ++j) {
      column(400 - half + j, j, 0, 0);
      column(400 + half - j, j, 0, 0);
    }
  }
}

struct Sizes {
  int dw, dh, aw, ah;
};
// Besides the full screen, D or A is far too small, A is short of rows, or both differ from the
// screen in each direction, so that the clipping of whole rows is compared with that of single
// columns.
constexpr Sizes kSizes[] = {
    {800, 600, 800, 600}, {800, 600, 16, 16}, {16, 16, 800, 600}, {800, 600, 800, 500}, {700, 650, 810, 640}};

// The level is forced by a member, so it is set before the test body starts and holds until the
// fixture is destroyed.
class OracleSets : public testing::TestWithParam<int> {
 protected:
  testimg::ScopedCpuLevel level_{GetParam()};
};

TEST_P(OracleSets, SoftWipeColumns) {
  for (const Sizes& s : kSizes) {
    auto a = Tagged(kTagA, s.aw, s.ah), base = Tagged(kTagD, s.dw, s.dh);
    for (int effect : {62, 63, 66}) {
      for (int level : {1, 10, 200}) {
        for (auto [dy, sy] : {std::pair{0, 0}, {20, 10}, {10, 20}, {-30, 0}}) {
          auto ours = Clone(*base), oracle = Clone(*base);
          RunTransition(effect, ours.get(), a.get(), nullptr, 0, dy, 0, sy, 800, 600, level, 0);
          SoftOracle(effect, oracle.get(), a.get(), dy, sy, level);
          ASSERT_TRUE(SamePixels(*ours, *oracle)) << effect << " level " << level << " dy " << dy << " sy " << sy
                                                  << " D " << s.dw << "x" << s.dh << " A " << s.aw << "x" << s.ah;
        }
      }
    }
  }
}

// The slides' columns as the literal copies, with the same random speeds.
void SlideOracle(int effect, Image* d, Image* a, int level) {
  for (int i = 0; i < 800; ++i) {
    // Speeds run from 16 to 25 and take exactly one random number per column, left to right.
    // Drawing the columns in another order, or calling rand once more, would give different
    // lengths.
    const std::uint32_t v = static_cast<std::uint32_t>(plat::rand()) * plat::timeGetTime() % 10 + 16;
    // At level 64 this is 11 x v, 176 to 275 rows. Level -40 gives -5 x v, a negative length, and
    // level 254 gives at least 640, more than the screen holds.
    const int b = (level * 5 / 32 + 1) * static_cast<int>(v);
    if (effect == 27) {
      Image::Copy(d, i, 0, a, i, 0, 1, b);
    } else {
      // Grows upward from the bottom edge. With b at 640 the start is held at 0 and the height at
      // 600, so the whole column is copied.
      const int y = std::max(600 - b, 0);
      Image::Copy(d, i, y, a, i, y, 1, 600 - b > 0 ? b : 600);
    }
  }
}

TEST_P(OracleSets, SlideColumns) {
  plat::FakeClock clock(4321);
  plat::InstallClock(&clock);
  for (const Sizes& s : kSizes) {
    auto a = Tagged(kTagA, s.aw, s.ah), base = Tagged(kTagD, s.dw, s.dh);
    for (int effect : {27, 61}) {
      for (int level : {-40, 0, 64, 254, 300}) {
        auto ours = Clone(*base), oracle = Clone(*base);
        // Seeded again before the oracle as well, so both sides draw the same speeds; the
        // installed clock supplies the other factor.
        plat::srand(77);
        Step(effect, ours.get(), a.get(), nullptr, level);
        plat::srand(77);
        SlideOracle(effect, oracle.get(), a.get(), level);
        ASSERT_TRUE(SamePixels(*ours, *oracle))
            << effect << " level " << level << " D " << s.dw << "x" << s.dh << " A " << s.aw << "x" << s.ah;
      }
    }
  }
  plat::InstallClock(nullptr);
}

// The ripple pixel by pixel as written: a square root per pixel and the
// divisions in place, against the effect's distance table and mirrored
// quadrants.
void RippleOracle(Image* d, Image* a, Image* b, int level) {
  // The table must have been built by EnsureTransitionLookup, which the tests assert before they
  // come here.
  const TransitionLookupBlock& t = *TransitionLookup;
  for (int y = 0; y < std::min(600, d->Height()); ++y) {
    for (int x = 0; x < std::min(800, d->Width()); ++x) {
      // The added 1 keeps r from being 0 at the centre, where it divides below.
      int r = static_cast<int>(std::sqrt(double((x - 400) * (x - 400) + (y - 300) * (y - 300))) + 1);
      // A wave is 64 pixels long, 512 / 8, and moves outward 8 pixels per level. The mask also
      // folds negative positions into the table: at the centre and level 1 the index is -184 & 511
      // = 328.
      const int c = t.cos[((r - 8 * level - 16) * 8) & 511] >> 13;
      r = std::min(r, 512);
      // Weakens the wave with distance: at a corner of the screen r is 501, leaving 11/512 of it.
      const int m = (512 - r) * c / 512;
      // Serves twice, as the vertical shift and, doubled, as the brightness added below. Division
      // truncates toward zero, so points mirrored about the centre shift by equal amounts in
      // opposite directions, which mirrored quadrants depend on.
      const int o = (y - 300) * m / r;
      const int u = std::clamp(x + (x - 400) * m / r, 0, 792), v = std::clamp(y + o, 0, 592);
      if (u >= a->Width() || v >= a->Height()) continue;
      const std::uint32_t ap = Px(*a, u, v), bp = Px(*b, x, y);
      std::uint32_t out = Px(*d, x, y) & 0xFF000000u;
      for (int ch = 0; ch < 3; ++ch) {
        const int av = (ap >> (8 * ch)) & 0xFF, bv = (bp >> (8 * ch)) & 0xFF;
        // Each product is shifted before adding, so two whites at level 128 give 127 + 127 = 254.
        // The wave can push the sum past either end, hence the clamp.
        out |= static_cast<std::uint32_t>(std::clamp((bv * (256 - level) >> 8) + (av * level >> 8) + 2 * o, 0, 255))
               << (8 * ch);
      }
      d->GetSurface()->Row(y)[x] = out;
    }
  }
}

TEST(Oracle, Ripple) {
  ASSERT_TRUE(EnsureTransitionLookup());
  auto b = Tagged(kTagB);
  // The smaller A leaves many sampled points outside it, and those pixels of D have to stay as
  // they were.
  for (auto [aw, ah] : {std::pair{800, 600}, {400, 300}}) {
    auto a = testimg::Pattern(aw, ah, [](int x, int y) { return static_cast<std::uint32_t>(x * 131 + y * 977); });
    for (int level : {1, 37, 128, 200, 255}) {
      auto ours = Tagged(kTagD), oracle = Tagged(kTagD);
      Step(36, ours.get(), a.get(), b.get(), level);
      RippleOracle(oracle.get(), a.get(), b.get(), level);
      ASSERT_TRUE(SamePixels(*ours, *oracle)) << "level " << level << " A " << aw << "x" << ah;
    }
  }
}

// The vortices pixel by pixel as written, against the effect's per-ring
// turns. Products that pass 2^31 wrap, as 32-bit arithmetic does.
std::int32_t Wrap(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

void VortexOracle(int effect, Image* d, Image* a, Image* b, int level, int param, int w = 800, int h = 600) {
  const TransitionLookupBlock& t = *TransitionLookup;
  const int cx = w / 2, cy = h / 2, L = level;
  // Effects 16 and 17 first lay one picture down flat and then turn the other over it; param swaps
  // the two. Effect 18 turns A over whatever D already holds.
  Image* sampled = effect == 18 || param != 0 ? a : b;
  if (effect != 18) Image::Copy(d, 0, 0, param == 0 ? a : b, 0, 0, w, h);
  // Sets how far the centre turns: the amount grows with the level for param 0 and runs back to
  // rest otherwise and in effect 18.
  const int K = effect == 18 ? 2 * (255 - L) : param == 0 ? 2 * L : 2 * (256 - L);
  // Distance from the centre to the corner. No point of the rectangle lies farther out, so E - R
  // is never negative and the corner does not turn.
  const std::int32_t E = t.Dist(cy, cx);
  for (int y = 0; y < std::min(h, d->Height()); ++y) {
    for (int x = 0; x < std::min(w, d->Width()); ++x) {
      int ox = x - cx, oy = y - cy;
      const std::int32_t R = t.Dist(std::abs(oy), std::abs(ox));
      if (effect == 16) {
        // Zooms by the inverse: at level 128 an offset of 100 samples at 200, so the picture
        // appears at half size. Levels 0 and 256 would divide by zero for one of the params, and
        // the tests stay between them.
        ox = ox * 256 / (param == 0 ? 256 - L : L);
        oy = oy * 256 / (param == 0 ? 256 - L : L);
      }
      // With E - R worth 500 whole units and K at 256 this is 1000 % 512 = 488, so the table index
      // becomes 24.
      const int turn = (((E - R) >> 16) * K >> 7) % 512;
      const int i = (512 - turn) & 511;
      // Stepping back 128 of the 512 entries is a quarter turn, which makes the cosine table serve
      // as the sine.
      const std::int64_t C = t.cos[i], S = t.cos[(i - 128) & 511];
      // Each product is wrapped and shifted by itself before the two are combined. At level 254
      // with param 0 the zoom makes 51200 of an offset of 400, and any table value above 41943
      // then passes 2^31.
      const int u = cx + (Wrap(C * ox) >> 16) - (Wrap(S * oy) >> 16);
      const int v = cy + (Wrap(S * ox) >> 16) + (Wrap(C * oy) >> 16);
      if (u < 0 || v < 0 || u >= sampled->Width() || v >= sampled->Height()) continue;
      const std::uint32_t sp = Px(*sampled, u, v), dp = Px(*d, x, y);
      std::uint32_t out = dp & 0xFF000000u;
      for (int ch = 0; ch < 3; ++ch) {
        const int sv = (sp >> (8 * ch)) & 0xFF, dv = (dp >> (8 * ch)) & 0xFF;
        // Effect 16 replaces the pixel. Effect 17 with param 0 fades the turning picture out as
        // the level rises, the others fade it in. Both products are added before the shift, so
        // equal colours stay exact, unlike in the ripple.
        const int mixed = effect == 16                 ? sv
                          : effect == 17 && param == 0 ? (dv * L + sv * (256 - L)) >> 8
                                                       : (sv * L + dv * (256 - L)) >> 8;
        out |= static_cast<std::uint32_t>(mixed) << (8 * ch);
      }
      d->GetSurface()->Row(y)[x] = out;
    }
  }
}

TEST(Oracle, Vortices) {
  ASSERT_TRUE(EnsureTransitionLookup());
  auto a = testimg::Pattern(800, 600, [](int x, int y) { return static_cast<std::uint32_t>(x * 131 + y * 977); });
  auto b = testimg::Pattern(800, 600, [](int x, int y) { return static_cast<std::uint32_t>(x * 7 ^ y * 7919); });
  for (int effect : {16, 17, 18}) {
    // The oracle ignores param for effect 18, so both rounds expect the same picture there.
    for (int param : {0, 1}) {
      for (int level : {1, 3, 128, 253, 254}) {
        auto ours = Tagged(kTagD), oracle = Tagged(kTagD);
        Step(effect, ours.get(), a.get(), b.get(), level, param);
        VortexOracle(effect, oracle.get(), a.get(), b.get(), level, param);
        ASSERT_TRUE(SamePixels(*ours, *oracle)) << effect << " level " << level << " param " << param;
      }
    }
  }
}

// Rectangles other than the screen, a D smaller than the rectangle, a
// sampled picture smaller than D, and D drawn from itself (pixel by pixel).
TEST(Oracle, VorticesOtherShapesAndInPlace) {
  ASSERT_TRUE(EnsureTransitionLookup());
  auto pattern = [](int w, int h, std::uint32_t k) {
    return testimg::Pattern(w, h, [k](int x, int y) { return static_cast<std::uint32_t>(x * 131 + y * 977) ^ k; });
  };
  struct Shape {
    int w, h, dw, dh, aw, ah;
  };
  // 333 x 201 has odd sides, so its centre is rounded down to (166, 100). With 1001 x 701 the
  // centre stays that of the rectangle, (500, 350), although D cuts the drawing short.
  for (const Shape& c : {Shape{333, 201, 800, 600, 800, 600}, Shape{1001, 701, 800, 600, 800, 600},
                         Shape{800, 600, 500, 400, 800, 600}, Shape{800, 600, 800, 600, 300, 200}}) {
    auto a = pattern(c.aw, c.ah, 0x5A5A5A5Au), b = pattern(800, 600, 0x00C0FFEEu);
    for (int effect : {16, 17, 18}) {
      for (int param : {0, 1}) {
        for (int level : {2, 128, 254}) {
          auto ours = Tagged(kTagD, c.dw, c.dh), oracle = Tagged(kTagD, c.dw, c.dh);
          RunTransition(effect, ours.get(), a.get(), b.get(), 0, 0, 0, 0, c.w, c.h, level, param);
          VortexOracle(effect, oracle.get(), a.get(), b.get(), level, param, c.w, c.h);
          ASSERT_TRUE(SamePixels(*ours, *oracle))
              << effect << " level " << level << " param " << param << " rect " << c.w << "x" << c.h;
        }
      }
    }
  }
  for (int effect : {16, 17, 18}) {
    for (int level : {3, 128, 253}) {
      auto b = pattern(800, 600, 0x00C0FFEEu);
      auto ours = pattern(800, 600, 1), oracle = pattern(800, 600, 1);
      // Param 1 makes A, here D itself, the sampled picture in all three effects. Later pixels
      // read ones already changed, so the scan order is part of the result; effects 16 and 17 have
      // also copied B over D by then.
      Step(effect, ours.get(), ours.get(), b.get(), level, 1);
      VortexOracle(effect, oracle.get(), oracle.get(), b.get(), level, 1);
      ASSERT_TRUE(SamePixels(*ours, *oracle)) << effect << " in place, level " << level;
    }
  }
}

// The ripple on a D smaller than the screen, and drawn from D itself.
TEST(Oracle, RippleSmallDAndInPlace) {
  ASSERT_TRUE(EnsureTransitionLookup());
  auto a = testimg::Pattern(800, 600, [](int x, int y) { return static_cast<std::uint32_t>(x * 131 + y * 977); });
  auto b = Tagged(kTagB);
  for (int level : {1, 99, 254}) {
    // The wave stays centred on (400, 300) even when D ends at 517 x 333.
    auto ours = Tagged(kTagD, 517, 333), oracle = Tagged(kTagD, 517, 333);
    Step(36, ours.get(), a.get(), b.get(), level);
    RippleOracle(oracle.get(), a.get(), b.get(), level);
    ASSERT_TRUE(SamePixels(*ours, *oracle)) << "small D, level " << level;
    auto self = Tagged(kTagA), selfOracle = Tagged(kTagA);
    Step(36, self.get(), self.get(), b.get(), level);
    RippleOracle(selfOracle.get(), selfOracle.get(), b.get(), level);
    ASSERT_TRUE(SamePixels(*self, *selfOracle)) << "in place, level " << level;
  }
}

// The flying tiles with true divisions and one Image call per tile.
void TileOracle(int effect, Image* d, Image* a, Image* b, int dx, int dy, int w, int h, int level) {
  const TransitionLookupBlock& t = *TransitionLookup;
  const int cx = w / 2, cy = h / 2, th = effect == 21 ? 2 : 4, wh = w + h, q = 2 * (256 - level);
  // How far the tiles fly: from nearly w + h down to 0 in effects 19 and 21, so they come to rest.
  // On the screen level 128 gives 1400 - 700 = 700.
  int spread = wh - (wh * level >> 8);
  if (effect == 19) Image::Copy(d, 0, 0, b, 0, 0, w, h);
  if (effect == 20) {
    Image::Copy(d, 0, 0, a, 0, 0, w, h);
    // Effect 20 runs the other way and scatters the tiles: 6 at level 1, 1390 at level 254.
    spread = wh - ((256 - level) * wh >> 8);
  }
  for (int y = 0, row = 0; y < h; y += th, ++row) {
    for (int x = 0, col = 0; x < w; x += 4, ++col) {
      int ox = x - cx, oy = y - cy;
      const int R = t.Dist(std::abs(oy), std::abs(ox)) >> 16;
      // The tile exactly at the centre has no direction and stays in place, which also avoids
      // dividing by 0.
      if (R != 0 && effect == 21) {
        // Scales the two axes by different table entries, so the direction of flight changes with
        // the level.
        ox = (Wrap(std::int64_t{t.cos[(q - 128) & 511]} * (ox * 256)) >> 16) / R;
        oy = (Wrap(std::int64_t{t.cos[q & 511]} * (oy * 256)) >> 16) / R;
      } else if (R != 0) {
        // Direction in 256ths: for an offset of 300 at distance 500 this is 153, and a spread of
        // 700 moves the tile 153 x 700 >> 8 = 418 pixels.
        ox = ox * 256 / R;
        oy = oy * 256 / R;
      }
      // Tiles at the right and bottom edges are cut: at 333 x 201 the last one is 1 x 1.
      const int cw = std::min(4, w - x), ch = std::min(th, h - y);
      if (effect == 21) {
        // Only the target moves. Where tiles overlap, the later one in row order stays on top, so
        // the order of the loops matters.
        Image::Copy(d, dx + x + (ox * spread >> 8), dy + y + (oy * spread >> 8), a, x, y, cw, ch);
        continue;
      }
      // Separate strides give each axis its own pattern. The values repeat every 64 tiles along a
      // row, and the vertical ones also every 4 rows.
      const int rj = t.rnd[(40 * row + 4 * col) & 255], ri = t.rnd[(64 * row + 4 * col) & 255];
      Image::StretchCrossFade(d, dx + x + (ox * rj * spread >> 16), dy + y + (oy * ri * spread >> 16), cw, ch, b, 0, x,
                              y, cw, ch, effect == 19 ? level : 255 - level);
    }
  }
}

TEST(Oracle, FlyingTiles) {
  ASSERT_TRUE(EnsureTransitionLookup());
  struct Case {
    int dx, dy, w, h, dw, dh, aw, ah;
  };
  for (const Case& c : {Case{0, 0, 800, 600, 800, 600, 800, 600}, Case{-50, 30, 333, 201, 800, 600, 800, 600},
                        Case{0, 0, 800, 600, 16, 16, 800, 600}, Case{7, -9, 800, 600, 800, 600, 300, 200},
                        Case{0, 0, 1198, 898, 800, 600, 800, 600}}) {
    auto a = Tagged(kTagA, c.aw, c.ah), b = Tagged(kTagB);
    for (int effect : {19, 20, 21}) {
      for (int level : {1, 2, 128, 254}) {
        auto ours = Tagged(kTagD, c.dw, c.dh), oracle = Tagged(kTagD, c.dw, c.dh);
        RunTransition(effect, ours.get(), a.get(), b.get(), c.dx, c.dy, 0, 0, c.w, c.h, level, 0);
        TileOracle(effect, oracle.get(), a.get(), b.get(), c.dx, c.dy, c.w, c.h, level);
        ASSERT_TRUE(SamePixels(*ours, *oracle)) << effect << " level " << level << " rect " << c.w << "x" << c.h;
      }
    }
  }
  // Tiles copied within one picture read what earlier tiles wrote.
  for (int level : {2, 128}) {
    // One picture serves as both source and target on each side, which fails if tiles are drawn in
    // a different order or from a saved copy.
    auto ours = Tagged(kTagA), oracle = Tagged(kTagA);
    Step(21, ours.get(), ours.get(), nullptr, level);
    TileOracle(21, oracle.get(), oracle.get(), nullptr, 0, 0, 800, 600, level);
    ASSERT_TRUE(SamePixels(*ours, *oracle)) << "in place, level " << level;
  }
}

// Through grey pixel by pixel, over rectangles that pictures of other sizes
// cut, with row lengths that leave a remainder after groups of four.
void GreyOracle(Image* d, Image* a, Image* b, int dx, int dy, int w, int h, int level) {
  // Runs twice through its range, once per half: 64 gives 128, 127 gives 254, 128 starts again at
  // 0 and 300 gives 88. Level -5 gives 246 and belongs to the first half.
  const int r = static_cast<int>((std::int64_t{level} * 2) & 255);
  auto inside = [&](const Image* p, int x, int y) { return x >= 0 && y >= 0 && x < p->Width() && y < p->Height(); };
  for (int y = dy; y < dy + h; ++y) {
    for (int x = dx; x < dx + w; ++x) {
      // B limits the area only below 128, where it is read. Columns beyond its 700 therefore stay
      // old in the first half and are drawn in the second.
      if (!inside(d, x, y) || !inside(a, x, y) || (level < 128 && !inside(b, x, y))) continue;
      const std::uint32_t ap = Px(*a, x, y), bp = level < 128 ? Px(*b, x, y) : 0;
      const int g = static_cast<int>((ap & 0xFF) + (ap >> 8 & 0xFF) + (ap >> 16 & 0xFF)) / 3;
      std::uint32_t out = Px(*d, x, y) & 0xFF000000u;
      for (int ch = 0; ch < 3; ++ch) {
        const int av = ap >> (8 * ch) & 0xFF, bv = bp >> (8 * ch) & 0xFF;
        // First from B to the grey of A, then from that grey to A's colours; at level 128 r is 0
        // and the pixel is pure grey. Negative differences round downward: -1 x 2 >> 8 is -1, not
        // 0, so a version that truncates would be off by one.
        const int v = level >= 128 ? g + ((av - g) * r >> 8) : bv + ((g - bv) * r >> 8);
        out |= static_cast<std::uint32_t>(v) << (8 * ch);
      }
      d->GetSurface()->Row(y)[x] = out;
    }
  }
}

TEST(Oracle, ThroughGrey) {
  auto a =
      testimg::Pattern(800, 600, [](int x, int y) { return static_cast<std::uint32_t>(x * 2654435761u ^ y * 40503u); });
  auto b = testimg::Pattern(700, 650, [](int x, int y) { return static_cast<std::uint32_t>(x * 7 ^ y * 7919); });
  struct Rect {
    int dx, dy, w, h;
  };
  // 37 is nine groups of four and one more, and the last rectangle starts outside the pictures on
  // both axes.
  for (const Rect& c : {Rect{0, 0, 800, 600}, Rect{13, 7, 37, 5}, Rect{-5, -3, 803, 606}}) {
    for (int level : {-5, 1, 64, 127, 128, 129, 200, 255, 300}) {
      auto ours = Tagged(kTagD, 790, 610), oracle = Tagged(kTagD, 790, 610);
      RunTransition(73, ours.get(), a.get(), b.get(), c.dx, c.dy, 0, 0, c.w, c.h, level, 0);
      GreyOracle(oracle.get(), a.get(), b.get(), c.dx, c.dy, c.w, c.h, level);
      ASSERT_TRUE(SamePixels(*ours, *oracle)) << "level " << level << " at " << c.dx << "," << c.dy;
    }
  }
}

// Runs the OracleSets tests once per blitter set; the plain Oracle tests are not repeated this
// way.
INSTANTIATE_TEST_SUITE_P(PlainAndMmx, OracleSets, testing::Values(2, 4));

}  // namespace
