// Basic Win32-shaped types of the platform layer. The game code is written in
// terms of these so that window procedures, rectangles and message parameters
// read as the game's own logic expects them; the values keep Windows' widths.
#pragma once
#include <cstdint>

namespace plat {

class Window;  // a top-level window of the active window system
using HWND = Window*;
struct InstanceTag;
using HINSTANCE = InstanceTag*;

using UINT = std::uint32_t;
using DWORD = std::uint32_t;
using WORD = std::uint16_t;
using BYTE = std::uint8_t;
using BOOL = int;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

struct RECT {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const RECT&, const RECT&) = default;
};
struct POINT {
  std::int32_t x = 0, y = 0;
  friend bool operator==(const POINT&, const POINT&) = default;
};

inline bool IsRectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

inline WORD LOWORD(std::uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
inline WORD HIWORD(std::uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
inline LPARAM MAKELPARAM(int lo, int hi) {
  return static_cast<LPARAM>(
      static_cast<std::uint32_t>((static_cast<WORD>(lo)) | (static_cast<std::uint32_t>(static_cast<WORD>(hi)) << 16)));
}

// Fuzz builds (compiled with FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION) lower
// the allocation caps on outside input to what a fuzzer can afford for every
// input, so that a header asking for much is refused as quickly as one asking
// for little. Production builds keep their caps.
#if defined(FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION)
inline constexpr bool kFuzzingBuild = true;
#else
inline constexpr bool kFuzzingBuild = false;
#endif

}  // namespace plat
