// CP932 codes to Unicode, from a table built once through iconv.
#pragma once
#include <cstdint>

namespace plat {

// `code` is a single byte or lead * 256 + trail; 0 when CP932 has no such
// character (or for code 0 itself).
char32_t Cp932ToUnicode(std::uint32_t code);

}  // namespace plat
