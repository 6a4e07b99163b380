// Copies of pixel rows and other blocks that may lie in one buffer: memcpy
// unless the two ranges overlap, where only memmove is right. Sanitizer
// builds run memmove as a plain loop, many times slower than memcpy.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace plat {

inline void CopyBytes(void* dst, const void* src, std::size_t n) {
  const auto d = reinterpret_cast<std::uintptr_t>(dst);
  const auto s = reinterpret_cast<std::uintptr_t>(src);
  if (d < s + n && s < d + n) {
    std::memmove(dst, src, n);
  } else if (n) {
    std::memcpy(dst, src, n);
  }
}

}  // namespace plat
