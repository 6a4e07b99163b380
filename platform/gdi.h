// The small part of GDI the picture code stands on: 32-bit top-down DIB
// sections, memory device contexts that select one, movable global memory for
// packed DIBs, and BitBlt between device contexts. A window's paint context
// (platform/window.h) is a device context over the window's own picture,
// clipped to the paint rectangle.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/types.h"

namespace plat {

// A top-down 32-bit pixel buffer (bytes B, G, R, A), zero when created.
struct DibSection {
  std::uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
};
using HBITMAP = DibSection*;

struct DeviceContext {
  HBITMAP bitmap = nullptr;  // the selected DIB section, if any
  bool clipped = false;      // when set, drawing into this context stays inside `clip`
  RECT clip;
};
using HDC = DeviceContext*;

enum : DWORD { SRCCOPY = 0x00CC0020 };

// Null when the size is not positive or too large, or memory runs out.
HBITMAP CreateDIBSection32(int width, int height, void** bits);
HDC CreateCompatibleDC(HDC reference);
// Returns the previously selected bitmap.
HBITMAP SelectObject(HDC dc, HBITMAP bitmap);
BOOL DeleteDC(HDC dc);
BOOL DeleteObject(HBITMAP bitmap);

// Copies w x h pixels from (sx, sy) of the source's bitmap to (x, y) of the
// destination's, clipped to both bitmaps and to the destination's clip; parts
// outside are not drawn (no reads or writes outside either buffer).
BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop);

// Movable global memory, as packed DIBs are handed around in.
struct GlobalBlock;
using HGLOBAL = GlobalBlock*;
enum : UINT { GMEM_MOVEABLE = 0x0002, GMEM_ZEROINIT = 0x0040 };
HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes);  // null on failure
void* GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);
HGLOBAL GlobalFree(HGLOBAL block);  // null on success
std::size_t GlobalSize(HGLOBAL block);

}  // namespace plat
