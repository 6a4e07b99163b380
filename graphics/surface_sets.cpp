// The two blitter sets: the same loops, each with its own row kernels.
#include "graphics/image.h"
#include "graphics/surface_blit.h"
#include "graphics/surface_kernels_internal.h"

namespace {

// Ties each blitter set's row kernels to the one shared blit loop. A surface method passes itself
// as the destination to the matching static function, which takes one kernel from its set's active
// table, fills RowParams with what that kernel needs and hands both to RunBasicBlit, whose result
// goes back unchanged. The two surface classes differ here only in the Set argument. Factors
// travel destination first through these signatures.
template <blit::Set kSet>
struct SetBlits {
  static const blit::KernelSet& K() { return blit::ActiveKernels(kSet); }
  static int Keyed(Surface* d, Image* src, int x, int y, const RECT* sr, const SIZE* ds, RECT* clip) {
    blit::RowParams p;
    // The key is read before RunBasicBlit sees the source, so a null image has to be handled here;
    // it is still passed on, with key 0.
    p.key = src ? src->ColourKey() : 0;
    return blit::RunBasicBlit(d, src, x, y, sr, ds, clip, K().keyed, p);
  }
  static int Copy(Surface* d, Image* src, int x, int y, const RECT* sr, const SIZE* ds, RECT* clip) {
    return blit::RunBasicBlit(d, src, x, y, sr, ds, clip, K().copy, {});
  }
  static int Alpha(Surface* d, Image* src, int x, int y, const RECT* sr, const SIZE* ds, RECT* clip) {
    return blit::RunBasicBlit(d, src, x, y, sr, ds, clip, K().alpha, {});
  }
  static int Factor(Surface* d, Image* src, int x, int y, std::uint32_t df, std::uint32_t sf, const RECT* sr,
                    const SIZE* ds, RECT* clip) {
    blit::RowParams p;
    p.dstFactor = df;
    p.srcFactor = sf;
    return blit::RunBasicBlit(d, src, x, y, sr, ds, clip, K().factor, p);
  }
  static int AlphaFactor(Surface* d, Image* src, int x, int y, std::uint32_t df, std::uint32_t sf, const RECT* sr,
                         const SIZE* ds, RECT* clip) {
    // The constructor takes the source factor first, the reverse of this parameter list, and a
    // swap would still compile. Building the table once per blit spares the scalar kernels a
    // rebuild per row. With sf byte 128, alpha 100 gives 100 * 128 >> 8 = 50 and alpha 255 gives
    // 256 * 128 >> 8 = 128.
    const blit::AlphaFactorTable table(sf, df);  // rebuilt on every call
    blit::RowParams p;
    p.dstFactor = df;
    p.srcFactor = sf;
    // The pointer refers to this stack frame, so it is valid only until RunBasicBlit returns. The
    // factors are set as well because the SIMD bodies compute their weights from them and not from
    // the table.
    p.table = &table;
    return blit::RunBasicBlit(d, src, x, y, sr, ds, clip, K().alphaFactor, p);
  }
};

using Plain = SetBlits<blit::Set::kPlain>;
using Mmx = SetBlits<blit::Set::kMmx>;

}  // namespace

int SurfacePlain::CopyKeyed(Image* src, int x, int y, const RECT* sr, const SIZE* ds, RECT* clip) {
  return Plain::Keyed(this, src, x, y, sr, ds, clip);
}
int SurfacePlain::Copy(Image* src, int x, int y, const RECT* sr, const SIZE* ds, RECT* clip) {
  return Plain::Copy(this, src, x, y, sr, ds, clip);
}
int SurfacePlain::BlendAlpha(Image* src, int x, int y, const RECT* sr, const SIZE* ds, RECT* clip) {
  return Plain::Alpha(this, src, x, y, sr, ds, clip);
}
int SurfacePlain::BlendFactor(Image* src, int x, int y, std::uint32_t df, std::uint32_t sf, const RECT* sr,
                              const SIZE* ds, RECT* clip) {
  return Plain::Factor(this, src, x, y, df, sf, sr, ds, clip);
}
int SurfacePlain::BlendAlphaFactor(Image* src, int x, int y, std::uint32_t df, std::uint32_t sf, const RECT* sr,
                                   const SIZE* ds, RECT* clip) {
  // Source alpha 0 still rewrites the pixel in this set: with the destination weight 255, a
  // channel of 200 becomes 200 * 255 >> 8 = 199, and the alpha byte becomes 0.
  return Plain::AlphaFactor(this, src, x, y, df, sf, sr, ds, clip);
}

int SurfaceMmx::CopyKeyed(Image* src, int x, int y, const RECT* sr, const SIZE* ds, RECT* clip) {
  return Mmx::Keyed(this, src, x, y, sr, ds, clip);
}
int SurfaceMmx::Copy(Image* src, int x, int y, const RECT* sr, const SIZE* ds, RECT* clip) {
  return Mmx::Copy(this, src, x, y, sr, ds, clip);
}
int SurfaceMmx::BlendAlpha(Image* src, int x, int y, const RECT* sr, const SIZE* ds, RECT* clip) {
  return Mmx::Alpha(this, src, x, y, sr, ds, clip);
}
int SurfaceMmx::BlendFactor(Image* src, int x, int y, std::uint32_t df, std::uint32_t sf, const RECT* sr,
                            const SIZE* ds, RECT* clip) {
  // In this set the top bytes of df and sf matter, as they weigh the alpha channel; the plain set
  // clears that channel.
  return Mmx::Factor(this, src, x, y, df, sf, sr, ds, clip);
}
int SurfaceMmx::BlendAlphaFactor(Image* src, int x, int y, std::uint32_t df, std::uint32_t sf, const RECT* sr,
                                 const SIZE* ds, RECT* clip) {
  return Mmx::AlphaFactor(this, src, x, y, df, sf, sr, ds, clip);
}
