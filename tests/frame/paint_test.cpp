// The paint: the back buffer copied into the window, shifted by each shake
// kind, against a scripted shake source. Every case is checked pixel by
// pixel against a model of the copy, clipped to the picture and the paint
// rectangle; uncovered pixels keep the window's previous picture.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "graphics/image.h"
#include "script/script_engine.h"
#include "tests/harness/engine_recorder.h"
#include "tests/harness/game_harness.h"

using namespace plat;
using testing_support::EngineRecorder;
using testing_support::GameHarness;

namespace {

constexpr std::uint32_t kOld = 0xFFDEADBE;  // the window's previous picture

std::uint32_t Source(int x, int y) { return 0xFF000000u | static_cast<std::uint32_t>(y << 10 | x); }

void FillBackBuffer() {
  Image* back = BackBuffer();
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      std::uint32_t v = Source(x, y);
      std::memcpy(back->PixelAddress(x, y), &v, 4);
    }
}

struct Shift {
  int dx = 0, dy = 0;
};

int OffsetOf(int kind, int row) {
  if (kind == 6) return (row % 5 - 2) * 3;
  if (kind == 7) return row % 3 == 0 ? 700 : row % 3 == 1 ? -700 : 2;
  return 7;
}

Shift WholeShift(int kind, int phase) {
  int o = OffsetOf(kind, 0);
  switch (kind) {
    case 0: return {o, 0};
    case 1: return {0, o};
    case 2:
    case 3: return phase == 1 ? Shift{o, o} : Shift{-o, o};
    case 4:
    case 5: return phase == 1 ? Shift{-o, o} : Shift{o, o};
    default: return {};
  }
}

// Where the window pixel (x, y) comes from, if it is drawn at all.
std::optional<std::pair<int, int>> Expected(int x, int y, const RECT& p, int kind, int phase) {
  int w = p.right - p.left, h = p.bottom - p.top;
  if (x < p.left || x >= p.right || y < p.top || y >= p.bottom) return std::nullopt;
  if (kind == 6) {
    int o = OffsetOf(6, y);
    if (x < p.left + o || x >= p.left + o + w) return std::nullopt;
    int sx = x - o;
    if (sx < 0 || sx >= 800) return std::nullopt;
    return std::pair{sx, y};
  }
  if (kind == 7) {
    int sy = y + OffsetOf(7, y);
    if (sy < 0 || sy >= 600) return std::nullopt;
    return std::pair{x, sy};
  }
  Shift s = WholeShift(kind, phase);
  int sx = x - s.dx, sy = y - s.dy;
  if (sx < p.left || sx >= p.left + w || sy < p.top || sy >= p.top + h) return std::nullopt;
  if (sx < 0 || sx >= 800 || sy < 0 || sy >= 600) return std::nullopt;
  return std::pair{sx, sy};
}

std::vector<int> RowsAsked(int kind) {
  if (kind <= 5) return {0};
  if (kind == 6 || kind == 7) {
    std::vector<int> rows(600);
    for (int i = 0; i < 600; ++i) rows[i] = i;
    return rows;
  }
  return {};
}

TEST(Paint, EachShakeKindShiftsThePictureAsSpecified) {
  GameHarness game;
  EngineRecorder rec;
  FillBackBuffer();
  const RECT rects[] = {{0, 0, 800, 600}, {100, 100, 300, 200}};
  for (int kind : {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11}) {
    for (int phase : {1, 2}) {
      for (const RECT& r : rects) {
        SCOPED_TRACE(testing::Message() << "kind " << kind << " phase " << phase << " rect " << r.left);
        gEngine->shakeOn = 1;
        gEngine->shakeKind = static_cast<std::uint8_t>(kind);
        gEngine->shakePhase = 0;
        rec.phaseAfter = phase;  // the engine keeps the phase inside ShakeOffset
        rec.shake = [kind](int row) { return static_cast<std::int16_t>(OffsetOf(kind, row)); };
        rec.Clear();
        std::fill(game.window()->picture.pixels, game.window()->picture.pixels + 800 * 600, kOld);
        InvalidateRect(game.window(), &r, 0);
        game.Pump();
        EXPECT_EQ(rec.shakeRows, RowsAsked(kind));
        int wrong = 0;
        for (int y = 0; y < 600; ++y)
          for (int x = 0; x < 800; ++x) {
            auto from = Expected(x, y, r, kind, phase);
            std::uint32_t want = from ? Source(from->first, from->second) : kOld;
            if (game.Pixel(x, y) != want && ++wrong <= 3)
              ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << game.Pixel(x, y) << " want " << want;
          }
        EXPECT_EQ(wrong, 0);
      }
    }
  }
}

TEST(Paint, WithoutAShakeThePaintRectIsCopiedInPlace) {
  GameHarness game;
  EngineRecorder rec;
  FillBackBuffer();
  gEngine->shakeKind = 0;  // a kind without shakeOn does nothing
  std::fill(game.window()->picture.pixels, game.window()->picture.pixels + 800 * 600, kOld);
  RECT r{-50, 590, 900, 700};  // reaches past the client area
  InvalidateRect(game.window(), &r, 0);
  game.Pump();
  EXPECT_TRUE(rec.shakeRows.empty());
  EXPECT_EQ(game.Pixel(0, 590), Source(0, 590));
  EXPECT_EQ(game.Pixel(799, 599), Source(799, 599));
  EXPECT_EQ(game.Pixel(0, 589), kOld);
}

}  // namespace
