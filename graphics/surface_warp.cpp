// Quad warps, rotation and the displacement copy: one implementation shared by
// both blitter sets.
#include "graphics/image.h"

int Surface::WarpKeyed(Image*, const POINT*, const POINT*, RECT*, int) { return 0; }
int Surface::WarpKeyedFromRect(Image*, const RECT*, const POINT*, RECT*) { return 0; }
int Surface::WarpKeyedToRect(Image*, const POINT*, const RECT*, RECT*) { return 0; }
int Surface::WarpCopy(Image*, const POINT*, const POINT*, RECT*, int) { return 0; }
int Surface::WarpCopyFromRect(Image*, const RECT*, const POINT*, RECT*) { return 0; }
int Surface::WarpCopyToRect(Image*, const POINT*, const RECT*, RECT*) { return 0; }
int Surface::WarpFactor(Image*, const POINT*, const POINT*, std::uint32_t, std::uint32_t, RECT*, int) { return 0; }
int Surface::WarpFactorFromRect(Image*, const RECT*, const POINT*, std::uint32_t, std::uint32_t, RECT*) { return 0; }
int Surface::WarpFactorToRect(Image*, const POINT*, const RECT*, std::uint32_t, std::uint32_t, RECT*) { return 0; }
int Surface::WarpFactorUnkeyed(Image*, const POINT*, const POINT*, std::uint32_t, std::uint32_t, RECT*, int) {
  return 0;
}
int Surface::WarpFactorUnkeyedFromRect(Image*, const RECT*, const POINT*, std::uint32_t, std::uint32_t, RECT*) {
  return 0;
}
int Surface::WarpFactorUnkeyedToRect(Image*, const POINT*, const RECT*, std::uint32_t, std::uint32_t, RECT*) {
  return 0;
}
int Surface::RotateKeyed(Image*, const RECT*, int, int, int, int, int, RECT*) { return 0; }
int Surface::RotateCopy(Image*, const RECT*, int, int, int, int, int, RECT*) { return 0; }
int Surface::RotateFactor(Image*, const RECT*, int, int, int, std::uint32_t, std::uint32_t, int, int, RECT*) {
  return 0;
}
int Surface::RotateFactorUnkeyed(Image*, const RECT*, int, int, int, std::uint32_t, std::uint32_t, int, int, RECT*) {
  return 0;
}
int Surface::DisplaceCopy(Image*, DisplacementMap*, int, int, const RECT*, RECT*) { return 0; }

int RotateQuad(POINT*, Image* src, const RECT*, int, int, int, int, int) { return src ? 1 : -1; }
