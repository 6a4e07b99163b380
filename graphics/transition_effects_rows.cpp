// Transitions that move whole rows or columns of A: the random jitters, the
// cosine waves and the random slides.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "graphics/transition_effects.h"
#include "graphics/transition_effects_util.h"
#include "platform/clock.h"
#include "platform/random.h"

using fx::Narrow;

namespace {

// Effects 1 and 2: each row of A at a random offset in [-M/2, M/2).
int Jitter(Image* d, Image* a, int dx, int dy, int w, int h, int level, bool settle) {
  fx::Lookup();  // only for the generator's seeding by the first build
  if (level <= 0) return 0;
  if (fx::AtFull(level)) return fx::FullCopy(d, a, dx, dy, dx, dy, w, h);
  const int M = settle ? 256 - level : level;
  // Every row draws its random number, seen or not, as the generator's
  // history is shared with the other jittering effects.
  for (std::int64_t i = 0; i < h; ++i) {
    const int r = plat::rand() % M;
    Image::Copy(d, Narrow(std::int64_t{dx} + r - (M >> 1)), Narrow(dy + i), a, 0, Narrow(dy + i), w, 1);
  }
  return 0;
}

// Effects 22 and 23: A's row i shifted by COS[i + phase] x (255 - L) x 2.
int Wave(Image* d, Image* a, int dx, int dy, int w, int h, int level, int phase) {
  const TransitionLookupBlock* t = fx::Lookup();
  if (!t) return 0;
  const std::int64_t amp = (255 - std::int64_t{level}) * 2;
  const fx::RowRange rows = fx::VisibleRows(d, dy, h);
  for (std::int64_t i = rows.first; i < rows.end; ++i) {
    const std::int64_t shift = fx::Cos(*t, static_cast<std::int32_t>(i) + phase) * amp >> 16;
    Image::Copy(d, Narrow(dx + shift), Narrow(dy + i), a, 0, Narrow(i), w, 1);
  }
  return 0;
}

// COS[(i & 63) x 8]: a period of 64 rows.
std::int64_t RowWave(const TransitionLookupBlock& t, std::int64_t i) { return fx::Cos(t, (i & 63) * 8); }

// A speed of 16 to 25 per row or column, drawn anew on every call.
std::int64_t SlideLength(int level) {
  const std::uint32_t v = static_cast<std::uint32_t>(plat::rand()) * plat::timeGetTime() % 10 + 16;
  return (std::int64_t{level} * 5 / 32 + 1) * v;
}

// A's columns copied in place, column i over rows [top, top + height), as
// the calls copy A (i, top, 1, height) would but row by row: each call clips
// its column to D and draws nothing when the clipped column leaves A.
struct ColumnRun {
  std::int64_t top = 0, height = 0;
};
void CopyColumns(Image* dst, Image* src, const std::vector<ColumnRun>& runs) {
  const fx::Pixels d = fx::PixelsOf(dst), a = fx::PixelsOf(src);
  if (!d || !a) return;
  std::vector<std::int64_t> top(runs.size()), bottom(runs.size());
  std::int64_t first = d.h, last = 0;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    top[i] = std::max<std::int64_t>(runs[i].top, 0);
    bottom[i] = std::min<std::int64_t>(runs[i].top + runs[i].height, d.h);
    const bool drawn = runs[i].height > 0 && static_cast<int>(i) < d.w && static_cast<int>(i) < a.w &&
                       top[i] < bottom[i] && bottom[i] <= a.h;
    if (!drawn) {
      bottom[i] = top[i] = 0;
      continue;
    }
    first = std::min(first, top[i]);
    last = std::max(last, bottom[i]);
  }
  for (std::int64_t y = first; y < last; ++y) {
    std::uint32_t* dr = d.Row(y);
    const std::uint32_t* ar = a.Row(y);
    for (std::size_t i = 0; i < runs.size(); ++i) {
      if (y >= top[i] && y < bottom[i]) dr[i] = ar[i];
    }
  }
}

}  // namespace

int TransitionEffect1(Image* d, Image* a, Image*, int dx, int dy, int, int, int w, int h, int level, int) {
  return Jitter(d, a, dx, dy, w, h, level, true);
}
int TransitionEffect2(Image* d, Image* a, Image*, int dx, int dy, int, int, int w, int h, int level, int) {
  return Jitter(d, a, dx, dy, w, h, level, false);
}

int TransitionEffect22(Image* d, Image* a, Image*, int dx, int dy, int, int, int w, int h, int level, int) {
  return Wave(d, a, dx, dy, w, h, level, 0);
}
int TransitionEffect23(Image* d, Image* a, Image*, int dx, int dy, int, int, int w, int h, int level, int) {
  return Wave(d, a, dx, dy, w, h, level, -256);
}

// Wavy crossfade: B's row under A's row at opacity L, both shifted together.
int TransitionEffect24(Image* d, Image* a, Image* b, int dx, int dy, int, int, int, int h, int level, int) {
  const TransitionLookupBlock* t = fx::Lookup();
  if (!t) return 0;
  const fx::RowRange rows = fx::VisibleRows(d, dy, h);
  for (std::int64_t i = rows.first; i < rows.end; ++i) {
    const std::int64_t shift = RowWave(*t, i) * (255 - std::int64_t{level}) >> 16;
    Image::CrossFadeOver(d, Narrow(dx + shift), Narrow(dy + i), a, b, 0, Narrow(i), 800, 1, level);
  }
  return 0;
}

// A's rows swinging out on a growing wave while B fades out quadratically.
int TransitionEffect25(Image* d, Image* a, Image* b, int dx, int dy, int, int, int w, int h, int level, int) {
  const TransitionLookupBlock* t = fx::Lookup();
  if (!t) return 0;
  const std::int64_t L = level;
  const auto opacity = static_cast<int>(static_cast<std::uint32_t>(255 - L * L / 256));
  const fx::RowRange rows = fx::VisibleRows(d, dy, h);
  for (std::int64_t i = rows.first; i < rows.end; ++i) {
    const std::int64_t s = RowWave(*t, i) * L >> 16;
    Image::Copy(d, dx, Narrow(dy + i), a, 0, Narrow(i), Narrow(s < 0 ? w : s), 1);
    Image::CrossFadeOver(d, Narrow(dx + s), Narrow(dy + i), b, a, 0, Narrow(i), 800, 1, opacity);
  }
  return 0;
}

// A's rows sliding in from the left at random speeds.
int TransitionEffect26(Image* d, Image* a, Image*, int, int, int, int, int, int, int level, int) {
  for (int i = 0; i < 600; ++i) fx::CopySame(d, a, 0, i, SlideLength(level), 1);
  return 0;
}
// A's columns sliding in from the top at random speeds.
int TransitionEffect27(Image* d, Image* a, Image*, int, int, int, int, int, int, int level, int) {
  std::vector<ColumnRun> runs(800);
  for (ColumnRun& r : runs) r = {0, SlideLength(level)};
  CopyColumns(d, a, runs);
  return 0;
}
// A's rows sliding in from the right.
int TransitionEffect60(Image* d, Image* a, Image*, int, int, int, int, int, int, int level, int) {
  for (int i = 0; i < 600; ++i) {
    const std::int64_t b = SlideLength(level);
    fx::CopySame(d, a, 800 - b, i, b, 1);
  }
  return 0;
}
// A's columns sliding in from the bottom.
int TransitionEffect61(Image* d, Image* a, Image*, int, int, int, int, int, int, int level, int) {
  std::vector<ColumnRun> runs(800);
  for (ColumnRun& r : runs) {
    const std::int64_t b = SlideLength(level);
    r = {std::max<std::int64_t>(600 - b, 0), 600 - b > 0 ? b : 600};
  }
  CopyColumns(d, a, runs);
  return 0;
}
