// The alpha blends written once over a vector type V, so that the SSE2 and
// the AVX2 files compile the same arithmetic for 4 or 8 pixels per step. V
// supplies the lane operations (see the traits in those files); every
// function here carries VELMORA_SIMD_TARGET, which the including file
// defines as its instruction set's target attribute (or as nothing).
//
// The channels stay packed, two 16-bit lanes per pixel: x << 8 per lane puts
// blue and red in the high bytes, x & 0x0000FF00 green (alpha dropped), and
// mulhi(c << 8, w) = c * w >> 8 exactly for any 16-bit weight w, so each
// term is floored on its own as in the scalar form, and the byte-saturating
// sum of the two packed terms is min(255, sum).
//
// Everything is in an unnamed namespace: each including file gets its own
// copy compiled for its own instruction set, and no inline function of one
// set can stand in for the other's at link time.
#pragma once
#include <cstdint>
#include <cstring>

#include "graphics/surface_kernels.h"

#ifndef VELMORA_SIMD_TARGET
#error "define VELMORA_SIMD_TARGET before including this header"
#endif

namespace blit {
namespace {

// Bodies that say so skip source alphas that are all 0 (kSkipClear: such
// pixels stay) or copy those that are all 255 (kCopyOpaque: such pixels are
// copied whole), as sprites have wide transparent and opaque areas. Each
// check covers two steps at once, which halves its cost where it fails.
template <class Body>
constexpr bool kSkipsClear = requires {
  requires Body::kSkipClear;
};
template <class Body>
constexpr bool kCopiesOpaque = requires {
  requires Body::kCopyOpaque;
};

// Runs body(s, d) -> new d over n pixels, V::kPixels at a time; a short tail
// goes through the same body via a small buffer, so every width takes the
// same arithmetic.
template <class V, class Body>
VELMORA_SIMD_TARGET inline void ForEachVector(std::uint32_t* d, const std::uint32_t* s, int n, const Body& body) {
  using Reg = typename V::Reg;
  constexpr int kStep = V::kPixels;
  int i = 0;
  if constexpr (kSkipsClear<Body> || kCopiesOpaque<Body>) {
    for (; i + 2 * kStep <= n; i += 2 * kStep) {
      const Reg s0 = V::Load(s + i), s1 = V::Load(s + i + kStep);
      if (kSkipsClear<Body> && V::AllAlphaZero(V::Or(s0, s1))) continue;
      if (kCopiesOpaque<Body> && V::AllAlphaFull(V::And(s0, s1))) {
        V::Store(d + i, s0);
        V::Store(d + i + kStep, s1);
        continue;
      }
      V::Store(d + i, body(s0, V::Load(d + i)));
      V::Store(d + i + kStep, body(s1, V::Load(d + i + kStep)));
    }
  }
  for (; i + kStep <= n; i += kStep) V::Store(d + i, body(V::Load(s + i), V::Load(d + i)));
  if (i < n) {
    alignas(32) std::uint32_t sb[kStep] = {}, db[kStep] = {};
    const std::size_t bytes = static_cast<std::size_t>(n - i) * 4;
    std::memcpy(sb, s + i, bytes);
    std::memcpy(db, d + i, bytes);
    V::Store(db, body(V::Load(sb), V::Load(db)));
    std::memcpy(d + i, db, bytes);
  }
}

// Blue, green and red terms x_c * w_c >> 8 as packed bytes, alpha 0: wBlueRed
// holds the blue and red weights in a pixel's low and high lane, wGreen the
// green weight in its low lane.
template <class V>
VELMORA_SIMD_TARGET inline typename V::Reg Terms(typename V::Reg x, typename V::Reg wBlueRed, typename V::Reg wGreen) {
  const typename V::Reg blueRed = V::MulHi16(V::template Sll16<8>(x), wBlueRed);
  const typename V::Reg green = V::MulHi16(V::And(x, V::Set32(0x0000FF00)), wGreen);
  return V::Or(blueRed, V::template Sll16<8>(green));
}

// MMX slot 4: 255 copies the pixel whole, 0 leaves it, others weigh
// a : 256 - a with alpha 0. As the weights sum to 256 no sum passes 255, so
// the terms add in 16-bit lanes. At a = 0 the weights 0 and 256 give the
// destination's colours with alpha 0, so only its alpha byte is put back.
template <class V>
struct MmxAlphaBody {
  static constexpr bool kSkipClear = true;
  static constexpr bool kCopyOpaque = true;
  using Reg = typename V::Reg;
  VELMORA_SIMD_TARGET Reg operator()(Reg s, Reg d) const {
    const Reg ws = V::AlphaPair(s);
    const Reg wd = V::Sub16(V::Set16(256), ws);
    const Reg green = V::Set32(0x0000FF00);
    const Reg blueRed = V::Add16(V::MulHi16(V::template Sll16<8>(s), ws), V::MulHi16(V::template Sll16<8>(d), wd));
    const Reg greens = V::Add16(V::MulHi16(V::And(s, green), ws), V::MulHi16(V::And(d, green), wd));
    const Reg mixed = V::Or(blueRed, V::template Sll16<8>(greens));
    const Reg opaque = V::CmpEq32(ws, V::Set32(0x00FF00FF));
    const Reg clear = V::CmpEq32(ws, V::Zero());
    return V::Select(opaque, s, V::Or(mixed, V::And(clear, d)));
  }
};

// Slot 6: ws = a-hat * F >> 8 and wd = 255 - (a-hat * (255 - G) >> 8) per
// channel, worked out per pixel (both at most 255). kUniform: blue, green
// and red share one factor byte (the facade's opacities), so one weight
// serves all three. kKeepClear: pixels of alpha 0 stay whole (the MMX set,
// unscaled).
template <class V, bool kUniform, bool kKeepClear>
struct AlphaFactorBody {
  static constexpr bool kSkipClear = kKeepClear;
  static constexpr bool kCopyOpaque = false;
  using Reg = typename V::Reg;
  Reg fBlueRed, fGreen, gBlueRed, gGreen;  // F and 255 - G in the lane layout of Terms
  VELMORA_SIMD_TARGET AlphaFactorBody(std::uint32_t srcFactor, std::uint32_t dstFactor)
      : fBlueRed(BlueRedLanes(srcFactor)),
        fGreen(GreenLanes(srcFactor)),
        gBlueRed(BlueRedLanes(~dstFactor)),
        gGreen(GreenLanes(~dstFactor)) {}
  VELMORA_SIMD_TARGET static Reg BlueRedLanes(std::uint32_t f) { return V::Set32((f & 0xFF) | (f & 0xFF0000)); }
  VELMORA_SIMD_TARGET static Reg GreenLanes(std::uint32_t f) { return V::Set32((f >> 8 & 0xFF) * 0x10001u); }
  // hat * f >> 8 per lane.
  VELMORA_SIMD_TARGET static Reg Scale(Reg hat, Reg f) { return V::template Srl16<8>(V::MulLo16(hat, f)); }
  VELMORA_SIMD_TARGET Reg operator()(Reg s, Reg d) const {
    const Reg a = V::AlphaPair(s);
    const Reg hat = V::Sub16(a, V::CmpEq16(a, V::Set16(255)));
    const Reg max = V::Set16(255);
    const Reg wsBlueRed = Scale(hat, fBlueRed);
    const Reg wdBlueRed = V::Sub16(max, Scale(hat, gBlueRed));
    const Reg wsGreen = kUniform ? wsBlueRed : Scale(hat, fGreen);
    const Reg wdGreen = kUniform ? wdBlueRed : V::Sub16(max, Scale(hat, gGreen));
    const Reg mixed = V::AddSatU8(Terms<V>(s, wsBlueRed, wsGreen), Terms<V>(d, wdBlueRed, wdGreen));
    return kKeepClear ? V::Select(V::CmpEq32(a, V::Zero()), d, mixed) : mixed;
  }
};

// Blue, green and red weighed alike (the alpha byte's weight is never used).
inline bool Uniform(std::uint32_t factor) {
  const std::uint32_t b = factor & 0xFF;
  return ((factor >> 8) & 0xFF) == b && ((factor >> 16) & 0xFF) == b;
}

template <class V>
VELMORA_SIMD_TARGET void MmxAlphaRowOf(std::uint32_t* d, const std::uint32_t* s, int n, const RowParams&) {
  ForEachVector<V>(d, s, n, MmxAlphaBody<V>());
}

template <class V, bool kKeepClear>
VELMORA_SIMD_TARGET void AlphaFactorRowOf(std::uint32_t* d, const std::uint32_t* s, int n, const RowParams& p) {
  if (Uniform(p.srcFactor) && Uniform(p.dstFactor)) {
    ForEachVector<V>(d, s, n, AlphaFactorBody<V, true, kKeepClear>(p.srcFactor, p.dstFactor));
  } else {
    ForEachVector<V>(d, s, n, AlphaFactorBody<V, false, kKeepClear>(p.srcFactor, p.dstFactor));
  }
}

// The MMX set leaves pixels of alpha 0 alone in unscaled blits only.
template <class V>
VELMORA_SIMD_TARGET void MmxAlphaFactorRowOf(std::uint32_t* d, const std::uint32_t* s, int n, const RowParams& p) {
  if (p.scaled) {
    AlphaFactorRowOf<V, false>(d, s, n, p);
  } else {
    AlphaFactorRowOf<V, true>(d, s, n, p);
  }
}

}  // namespace
}  // namespace blit
