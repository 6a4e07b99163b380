// Drawing one effect slot into the play picture: its motion first, then one
// blend chosen by the picture's depth, the slot's kind, its turning, the mask
// mode and the kind of the last screen shake. Positions and sizes go to the
// drawing calls unchecked; each call clips to its pictures.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "graphics/image.h"
#include "graphics/pixel_ops.h"
#include "script/effect_slots.h"
#include "script/script_engine.h"

using namespace effect_slots;

namespace {

constexpr std::uint8_t kAddKind = 20, kMultiplyKind = 21;
constexpr std::uint8_t kRotationShake = 10, kAddToLayerShake = 11, kAddToScreenShake = 12;
// The quad warps step in 12.20 fixed point: coordinates and their spans
// must stay below 2048.
constexpr std::int64_t kWarpLimit = 2048;

struct Quads {
  POINT src[4];
  POINT dst[4];
};

bool InWarpRange(const std::int64_t (&q)[4][2]) {
  for (int axis = 0; axis < 2; ++axis) {
    std::int64_t lo = q[0][axis], hi = q[0][axis];
    for (const auto& p : q) lo = std::min(lo, p[axis]), hi = std::max(hi, p[axis]);
    if (lo < -kWarpLimit || hi >= kWarpLimit || hi - lo >= kWarpLimit) return false;
  }
  return true;
}

// The source rectangle scaled to w x h and turned by `degrees` about its
// centre, which lands on (x, y); clockwise on the screen for a positive
// angle. False when there is no quad to draw: an empty source side, or
// corners the warps cannot step.
bool TurnedQuads(const SlotValues& v, std::int32_t degrees, Quads* out) {
  if (v.sw == 0 || v.sh == 0) return false;
  const std::int64_t src[4][2] = {{v.sx, v.sy}, {v.sx + v.sw, v.sy}, {v.sx, v.sy + v.sh}, {v.sx + v.sw, v.sy + v.sh}};
  const std::int64_t cx = (2 * std::int64_t{v.sx} + v.sw) / 2, cy = (2 * std::int64_t{v.sy} + v.sh) / 2;
  const double theta = degrees * std::numbers::pi / 180;
  const double c = std::cos(theta), n = std::sin(theta);
  std::int64_t dst[4][2];
  for (int i = 0; i < 4; ++i) {
    const std::int64_t u = (src[i][0] - cx) * v.w / v.sw, w = (src[i][1] - cy) * v.h / v.sh;
    dst[i][0] = static_cast<std::int64_t>(std::trunc(u * c - w * n)) + v.x;
    dst[i][1] = static_cast<std::int64_t>(std::trunc(u * n + w * c)) + v.y;
  }
  if (!InWarpRange(src) || !InWarpRange(dst)) return false;
  for (int i = 0; i < 4; ++i) {
    out->src[i] = POINT{static_cast<std::int32_t>(src[i][0]), static_cast<std::int32_t>(src[i][1])};
    out->dst[i] = POINT{static_cast<std::int32_t>(dst[i][0]), static_cast<std::int32_t>(dst[i][1])};
  }
  return true;
}

// The same factor byte in blue, green and red.
std::uint32_t FactorWord(int value) {
  const auto f = static_cast<std::uint32_t>(std::clamp(value, 0, 255));
  return f | f << 8 | f << 16;
}

// The part of the work picture a warp onto `quad` can touch.
RECT QuadBox(const POINT (&quad)[4], const Image& work) {
  RECT box{quad[0].x, quad[0].y, quad[0].x + 1, quad[0].y + 1};
  for (const POINT& p : quad) {
    box = RECT{std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x + 1),
               std::max(box.bottom, p.y + 1)};
  }
  return RECT{std::max(box.left, 0), std::max(box.top, 0), std::min(box.right, work.Width()),
              std::min(box.bottom, work.Height())};
}

RECT Union(const RECT& a, const RECT& b) {
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

// A turned 32-bit picture: warped onto the cleared work picture, which keeps
// its alpha, then blended from there, so only the turned picture reaches the
// destination. The work picture is black (alpha 0) outside the part the last
// warp touched; only that part and the new one are cleared. The blend of
// the blitter set that leaves alpha-0 pixels alone needs only the new part;
// the other set changes every pixel it blends and gets the whole picture.
void DrawTurnedWithAlpha(Image* dst, Image* picture, const Quads& q, int a) {
  static RECT used{0, 0, kScreenW, kScreenH};
  Image* work = WorkSurface;
  if (!work || !work->GetSurface() || !dst || !dst->GetSurface()) return;
  const RECT box = QuadBox(q.dst, *work);
  const RECT clear = Union(used, box);
  work->Clear(0xFFFFFFFFu, &clear);
  work->WarpCopy(picture, q.src, q.dst, nullptr, 0);
  used = box;
  if (dynamic_cast<SurfaceMmx*>(dst->GetSurface())) {
    if (box.right > box.left && box.bottom > box.top)
      dst->BlendAlphaFactorEx(work, box.left, box.top, FactorWord(256 - a), FactorWord(a), &box, nullptr, nullptr);
  } else {
    dst->BlendAlphaFactorEx(work, 0, 0, FactorWord(256 - a), FactorWord(a), work->GetBounds(), nullptr, nullptr);
  }
}

void DrawTurned(Image* dst, Image* picture, const SlotValues& v, std::int32_t degrees, int a) {
  Quads q;
  if (!dst || !TurnedQuads(v, degrees, &q)) return;
  if (picture->BitDepth() == 32) {
    DrawTurnedWithAlpha(dst, picture, q, a);
  } else {
    dst->WarpFactorUnkeyed(picture, q.src, q.dst, FactorWord(256 - a), FactorWord(a), nullptr, 0);
  }
}

void AddWithAlpha(Image* dst, Image* picture, const SlotValues& v, int a) {
  if (GlobalPixelOps) GlobalPixelOps->StretchAddAlpha(dst, v.x, v.y, v.w, v.h, picture, v.sx, v.sy, v.sw, v.sh, a);
}

void Add(Image* dst, Image* picture, const SlotValues& v, int a) {
  if (GlobalPixelOps) GlobalPixelOps->StretchAdd(dst, v.x, v.y, v.w, v.h, picture, v.sx, v.sy, v.sw, v.sh, a);
}

}  // namespace

bool ScriptEngine::DrawEffectSlot(int s) {
  if (!IsSlot(s) || !EffectImages[s]) return true;
  Image* picture = EffectImages[s];
  UpdateSlotMotion(s);
  const int a = slotCurrent[8][s];
  if (!slotActive[s] || a <= 0) return true;

  // Layer 1 is what the rotation shake turns and what the mask mode reveals.
  Image* layer1 = ImageTable[1];
  Image* dst = shakeKind == kRotationShake || slotMask ? layer1 : BackBuffer();
  const SlotValues v = CurrentValues(*this, s);
  const std::uint8_t kind = slotKind[s];
  const bool turned = slotStartAngle[s] != 0;
  if (picture->BitDepth() == 32) {
    if (kind == kAddKind) {
      AddWithAlpha(dst, picture, v, a);
    } else if (turned) {
      DrawTurned(dst, picture, v, slotAngle[s], a);
    } else if (shakeKind == kRotationShake) {
      Image::StretchBlendAlphaFaded(layer1, v.x, v.y, v.w, v.h, picture, v.sx, v.sy, v.sw, v.sh, a - 1);
    } else if (shakeKind == kAddToLayerShake) {
      AddWithAlpha(layer1, picture, v, a);
    } else if (shakeKind == kAddToScreenShake) {
      AddWithAlpha(BackBuffer(), picture, v, a);
    } else {
      Image::StretchBlendAlphaFaded(dst, v.x, v.y, v.w, v.h, picture, v.sx, v.sy, v.sw, v.sh, a - 1);
    }
    return true;
  }
  if (kind == kAddKind) {
    Add(dst, picture, v, a);
  } else if (kind == kMultiplyKind && shakeKind == kRotationShake) {
    Add(layer1, picture, v, a);
  } else if (kind == kMultiplyKind) {
    if (GlobalPixelOps) GlobalPixelOps->MultiplyBlend(dst, v.x, v.y, picture, v.sx, v.sy, v.sw, v.sh, a);
  } else if (turned) {
    DrawTurned(dst, picture, v, slotAngle[s], a);
  } else {
    Image::StretchCrossFade(dst, v.x, v.y, v.w, v.h, picture, 0, v.sx, v.sy, v.sw, v.sh, a);
  }
  return true;
}
