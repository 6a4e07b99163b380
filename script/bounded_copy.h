// Copies of script-given names and texts into fixed fields: at most size - 1
// bytes, never ending on the first byte of a double-byte character, always
// zero-terminated and zero-filled behind.
#pragma once
#include <cstddef>
#include <string_view>

inline void CopyBounded(char* dst, std::size_t size, std::string_view src) {
  if (size == 0) return;
  std::size_t n = 0;
  while (n < src.size()) {
    auto c = static_cast<unsigned char>(src[n]);
    if (c == 0) break;
    std::size_t step = ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) && n + 1 < src.size() ? 2 : 1;
    if (n + step > size - 1) break;
    n += step;
  }
  for (std::size_t i = 0; i < size; ++i) dst[i] = i < n ? src[i] : '\0';
}
