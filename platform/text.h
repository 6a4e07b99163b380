// Conversion between the CP932 bytes the game holds and UTF-8 at the edge of
// the platform (titles, boxes, file names). Invalid input never fails: an
// unconvertible byte becomes U+FFFD one way and "?" the other.
#pragma once
#include <string>
#include <string_view>

namespace plat {

// True for a byte that starts a double-byte character in a path name (the
// byte after it is never a separator or a letter).
inline bool IsPathLead(unsigned char c) { return (c >= 0x80 && c <= 0xA0) || c >= 0xE0; }

std::string Cp932ToUtf8(std::string_view cp932);
std::string Utf8ToCp932(std::string_view utf8);

}  // namespace plat
