// Images and their surfaces: every picture of the game is an `Image`, a
// 32-bit top-down pixel buffer (bytes B, G, R, A; 0xAARRGGBB read as a
// little-endian word) behind a small facade. The pixels and the drawing code
// live in a `Surface`; `SurfacePlain` and `SurfaceMmx` differ only in the five
// basic blits, and the processor level picks one when the image is built.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/types.h"

using plat::HBITMAP;
using plat::HDC;
using plat::HGLOBAL;
using plat::HWND;
using plat::POINT;
using plat::RECT;

// A destination size for the scaled blits.
struct SIZE {
  std::int32_t cx = 0, cy = 0;
  friend bool operator==(const SIZE&, const SIZE&) = default;
};

class Image;

// A per-pixel offset map for `Surface::DisplaceCopy`.
struct DisplacementMap {
  std::int32_t width = 0;
  std::int32_t height = 0;
  POINT* offsets = nullptr;  // width x height entries
  POINT** rows = nullptr;    // height row pointers into offsets
};

// The clipped rectangles and the nearest-neighbour stepping state that
// `Surface::ClipBlit` hands to one blit.
struct BlitAxis {
  std::int64_t error = 0;  // carries into one extra source pixel at >= 0
  std::int64_t remainder = 0;
  std::int64_t extent = 0;
  std::int64_t step = 0;  // whole source pixels per destination pixel
};
struct BlitState {
  RECT src;  // clipped source rectangle
  RECT dst;  // clipped destination rectangle
  bool unscaled = true;
  BlitAxis x, y;
};

// Heap pixels are refused above these (counted as an allocation failure).
// Fuzz builds allow 2 MiB: the 800x600 screen fits, and converting larger
// pictures would slow the fuzzer several times.
constexpr int kMaxSurfaceSide = 16384;
constexpr std::int64_t kMaxSurfaceBytes = plat::kFuzzingBuild ? 2LL << 20 : 256LL << 20;
// Flag bit asking for a DIB section with a memory device context.
constexpr std::uint32_t kSurfaceDibFlag = 0x80000000u;

class Surface {
 public:
  Surface();
  virtual ~Surface();
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  // Slot 1: converts a packed DIB into this surface's pixels and frees it.
  // 0 converted; 1 null handle; 2 bit count not 1, 4, 8, 16, 24 or 32.
  virtual int LoadDib(HGLOBAL dib, int flags);

  // Slots 2 to 6, the basic blits; each set implements them its own way.
  virtual int CopyKeyed(Image* src, int x, int y, const RECT* srcRect, const SIZE* dstSize, RECT* clip) = 0;
  virtual int Copy(Image* src, int x, int y, const RECT* srcRect, const SIZE* dstSize, RECT* clip) = 0;
  virtual int BlendAlpha(Image* src, int x, int y, const RECT* srcRect, const SIZE* dstSize, RECT* clip) = 0;
  virtual int BlendFactor(Image* src, int x, int y, std::uint32_t dstFactor, std::uint32_t srcFactor,
                          const RECT* srcRect, const SIZE* dstSize, RECT* clip) = 0;
  virtual int BlendAlphaFactor(Image* src, int x, int y, std::uint32_t dstFactor, std::uint32_t srcFactor,
                               const RECT* srcRect, const SIZE* dstSize, RECT* clip) = 0;

  // Slots 7 to 24: one implementation shared by both sets (surface_warp.cpp).
  // Quads are top-left, top-right, bottom-left, bottom-right. The warps return
  // 1 for a crossed quad, else 0.
  virtual int WarpKeyed(Image* src, const POINT srcQuad[4], const POINT dstQuad[4], RECT* clip, int mode);
  virtual int WarpKeyedFromRect(Image* src, const RECT* srcRect, const POINT dstQuad[4], RECT* clip);
  virtual int WarpKeyedToRect(Image* src, const POINT srcQuad[4], const RECT* dstRect, RECT* clip);
  virtual int WarpCopy(Image* src, const POINT srcQuad[4], const POINT dstQuad[4], RECT* clip, int mode);
  virtual int WarpCopyFromRect(Image* src, const RECT* srcRect, const POINT dstQuad[4], RECT* clip);
  virtual int WarpCopyToRect(Image* src, const POINT srcQuad[4], const RECT* dstRect, RECT* clip);
  virtual int WarpFactor(Image* src, const POINT srcQuad[4], const POINT dstQuad[4], std::uint32_t dstFactor,
                         std::uint32_t srcFactor, RECT* clip, int mode);
  virtual int WarpFactorFromRect(Image* src, const RECT* srcRect, const POINT dstQuad[4], std::uint32_t dstFactor,
                                 std::uint32_t srcFactor, RECT* clip);
  virtual int WarpFactorToRect(Image* src, const POINT srcQuad[4], const RECT* dstRect, std::uint32_t dstFactor,
                               std::uint32_t srcFactor, RECT* clip);
  virtual int WarpFactorUnkeyed(Image* src, const POINT srcQuad[4], const POINT dstQuad[4], std::uint32_t dstFactor,
                                std::uint32_t srcFactor, RECT* clip, int mode);
  virtual int WarpFactorUnkeyedFromRect(Image* src, const RECT* srcRect, const POINT dstQuad[4],
                                        std::uint32_t dstFactor, std::uint32_t srcFactor, RECT* clip);
  virtual int WarpFactorUnkeyedToRect(Image* src, const POINT srcQuad[4], const RECT* dstRect, std::uint32_t dstFactor,
                                      std::uint32_t srcFactor, RECT* clip);
  virtual int RotateKeyed(Image* src, const RECT* srcRect, int x, int y, int degrees, int scale, int anchor,
                          RECT* clip);
  virtual int RotateCopy(Image* src, const RECT* srcRect, int x, int y, int degrees, int scale, int anchor, RECT* clip);
  virtual int RotateFactor(Image* src, const RECT* srcRect, int x, int y, int degrees, std::uint32_t dstFactor,
                           std::uint32_t srcFactor, int scale, int anchor, RECT* clip);
  virtual int RotateFactorUnkeyed(Image* src, const RECT* srcRect, int x, int y, int degrees, std::uint32_t dstFactor,
                                  std::uint32_t srcFactor, int scale, int anchor, RECT* clip);
  virtual int ReservedBlit(Image* src, int x, int y, const RECT* srcRect, const SIZE* dstSize, RECT* clip);
  virtual int DisplaceCopy(Image* src, DisplacementMap* map, int x, int y, const RECT* srcRect, RECT* clip);

  // Storage.
  void Create(int width, int height);    // Allocate, then every pixel = fill colour
  void Allocate(int width, int height);  // old pixels always go first
  void Destroy();
  void GetSize(int* width, int* height) const;
  const RECT* GetBounds() const { return &bounds_; }
  int Width() const { return bounds_.right; }
  int Height() const { return bounds_.bottom; }
  int Pitch() const { return pitch_; }
  bool HasPixels() const { return pixels_ != nullptr; }
  void SetColourKey(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
  std::uint32_t ColourKey() const { return colourKey_; }
  // 1 without pixels; colour 0xFFFFFFFF stands for the fill colour; a null
  // rect is the whole surface, any other is clipped to it.
  int Fill(std::uint32_t colour, const RECT* rect);
  std::uint8_t* PixelAddress(int x, int y) const;
  // Row y's first pixel; y must lie inside the surface.
  std::uint32_t* Row(int y) const { return rows_[static_cast<std::size_t>(y)]; }
  void OrFlags(std::uint32_t flags) { flags_ |= flags; }
  HDC DeviceContext() const { return dc_; }

  // The shared set-up of the basic blits: 0 draw with *state; 1 nothing
  // visible; 2 the clipped source rectangle leaves the source surface.
  int ClipBlit(Image* src, int x, int y, const RECT* srcRect, const SIZE* dstSize, RECT* clip, BlitState* state);

 protected:
  void* heapBlock_ = nullptr;
  std::uint8_t* pixels_ = nullptr;
  RECT bounds_;
  int pitch_ = 0;
  std::vector<std::uint32_t*> rows_;
  std::uint32_t colourKey_ = 0x00FF00;
  std::uint32_t fillColour_ = 0;
  std::uint32_t flags_ = 0;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
};

// Integer arithmetic, two channels per multiplication.
class SurfacePlain final : public Surface {
 public:
  int CopyKeyed(Image* src, int x, int y, const RECT* srcRect, const SIZE* dstSize, RECT* clip) override;
  int Copy(Image* src, int x, int y, const RECT* srcRect, const SIZE* dstSize, RECT* clip) override;
  int BlendAlpha(Image* src, int x, int y, const RECT* srcRect, const SIZE* dstSize, RECT* clip) override;
  int BlendFactor(Image* src, int x, int y, std::uint32_t dstFactor, std::uint32_t srcFactor, const RECT* srcRect,
                  const SIZE* dstSize, RECT* clip) override;
  int BlendAlphaFactor(Image* src, int x, int y, std::uint32_t dstFactor, std::uint32_t srcFactor, const RECT* srcRect,
                       const SIZE* dstSize, RECT* clip) override;
};

// Four 16-bit lanes per pixel (SSE2 on x86-64, the same arithmetic in scalar
// code elsewhere).
class SurfaceMmx final : public Surface {
 public:
  int CopyKeyed(Image* src, int x, int y, const RECT* srcRect, const SIZE* dstSize, RECT* clip) override;
  int Copy(Image* src, int x, int y, const RECT* srcRect, const SIZE* dstSize, RECT* clip) override;
  int BlendAlpha(Image* src, int x, int y, const RECT* srcRect, const SIZE* dstSize, RECT* clip) override;
  int BlendFactor(Image* src, int x, int y, std::uint32_t dstFactor, std::uint32_t srcFactor, const RECT* srcRect,
                  const SIZE* dstSize, RECT* clip) override;
  int BlendAlphaFactor(Image* src, int x, int y, std::uint32_t dstFactor, std::uint32_t srcFactor, const RECT* srcRect,
                       const SIZE* dstSize, RECT* clip) override;
};

// Builds the destination quad of a rectangle turned by `degrees` and scaled
// by scale / 65536 about an anchor (0 top-left, 1 top-right, 2 bottom-left,
// 3 bottom-right, 4 centre). -1 without a source, 1 for an empty result.
int RotateQuad(POINT out[4], Image* src, const RECT* srcRect, int x, int y, int degrees, int scale, int anchor);

class Image {
 public:
  Image();
  virtual ~Image();
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  // Slot 1: ReadBmp, then CreateFromDib. 0 loaded (load state 3), 1 failed
  // (load state 4).
  virtual int LoadFile(std::string name, int flags);
  // Slot 2: reads a BMP file into a packed DIB (null on failure) and stores
  // its bit count.
  virtual HGLOBAL ReadBmp(std::string name);
  // Slot 3: Surface::LoadDib.
  virtual int CreateFromDib(HGLOBAL dib, int flags);
  // As LoadFile, for a BMP file already in memory (the tool and the fuzzer).
  int LoadFromBytes(const std::uint8_t* data, std::size_t size, int flags);

  bool Create(HWND window, int width, int height, int bitDepth);
  bool Load(HWND window, const char* path);
  bool FillRect(int x, int y, int w, int h, std::uint32_t colour);
  int Clear(std::uint32_t colour, const RECT* rect);
  int Width() const;
  int Height() const;
  int Pitch() const;
  std::uint8_t* PixelAddress(int x, int y) const;
  int BitDepth() const { return bitCount_; }
  int LoadState() const { return loadState_; }
  void SetFlags(std::uint32_t flags);
  HDC GetDC() const;
  void GetSize(int* width, int* height) const;
  const RECT* GetBounds() const;
  Surface* GetSurface() const { return surface_; }
  // The colour key of the keyed blits (0x00RRGGBB, alpha 0 by default).
  std::uint32_t ColourKey() const;

  // Drawing calls: destination first, then its position, then the source
  // and its rectangle as x, y, width, height. All return true.
  static bool Copy(Image* dst, int x, int y, Image* src, int sx, int sy, int w, int h);
  static bool BlendAlpha(Image* dst, int x, int y, Image* src, int sx, int sy, int w, int h);
  bool CopyTo(Image* dst, int x, int y, int sx, int sy, int w, int h);
  static bool StretchCopy(Image* dst, int x, int y, int dstW, int dstH, Image* src, int sx, int sy, int w, int h);
  static bool BlendAlphaFaded(Image* dst, int x, int y, Image* src, int sx, int sy, int w, int h, int opacity);
  static bool StretchBlendAlphaFaded(Image* dst, int x, int y, int dstW, int dstH, Image* src, int sx, int sy, int w,
                                     int h, int opacity);
  static bool StretchCrossFade(Image* dst, int x, int y, int dstW, int dstH, Image* src, int ignored, int sx, int sy,
                               int w, int h, int opacity);
  bool BlendOver(Image* base, int x, int y, Image* overlay, int sx, int sy, int w, int h, int opacity, int ignored);
  static bool CrossFadeOver(Image* dst, int x, int y, Image* overlay, Image* base, int sx, int sy, int w, int h,
                            int opacity);
  static bool CopyInverted(Image* dst, int x, int y, Image* src, int sx, int sy, int w, int h);
  static bool CopySetAlpha(Image* dst, int x, int y, Image* src, int sx, int sy, int w, int h, int alpha);
  static bool NullFilter(Image* dst, int x, int y, Image* src, int sx, int sy, int w, int h);

  // Full-argument forwarders to the receiver's surface.
  int CopyKeyedEx(Image* src, int x, int y, const RECT* srcRect, const SIZE* dstSize, RECT* clip);
  int CopyEx(Image* src, int x, int y, const RECT* srcRect, const SIZE* dstSize, RECT* clip);
  int BlendAlphaFactorEx(Image* src, int x, int y, std::uint32_t dstFactor, std::uint32_t srcFactor,
                         const RECT* srcRect, const SIZE* dstSize, RECT* clip);
  int WarpCopy(Image* src, const POINT srcQuad[4], const POINT dstQuad[4], RECT* clip, int mode);
  int WarpFactorUnkeyed(Image* src, const POINT srcQuad[4], const POINT dstQuad[4], std::uint32_t dstFactor,
                        std::uint32_t srcFactor, RECT* clip, int mode);

  // Which rows the interlaced transitions touch next; they flip it on their
  // source image after each step.
  std::uint8_t rowParity = 0;

 private:
  int bitCount_ = 0;
  Surface* surface_ = nullptr;
  int loadState_ = 1;
};

// The global image table: 0 to 63 numbered layers, 64 the back buffer the
// window shows, 65 and 66 the script engine's backup pictures.
constexpr int kImageTableSize = 67;
constexpr int kBackBufferEntry = 64;
extern Image* ImageTable[kImageTableSize];
inline Image*& BackBuffer() { return ImageTable[kBackBufferEntry]; }
