/*
 * Converts the one- and two-byte codes through iconv on the first lookup, then answers each lookup
 * by indexing the finished array. Zero means "no character" throughout: the array starts as zeros
 * and a failed conversion stores zero, so callers test one value.
 */
#include "platform/freetype/cp932_table.h"

#include <iconv.h>

#include <vector>

namespace plat {
namespace {

bool IsLead(int b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

char32_t ConvertOne(iconv_t cd, const unsigned char* bytes, std::size_t count) {
  // Clears any state left by the previous code, since one descriptor serves the whole table.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char in[2] = {static_cast<char>(bytes[0]), count > 1 ? static_cast<char>(bytes[1]) : '\0'};
  unsigned char out[8] = {};
  char* src = in;
  char* dst = reinterpret_cast<char*>(out);
  std::size_t left = count, room = sizeof out;
  if (iconv(cd, &src, &left, &dst, &room) == static_cast<std::size_t>(-1) || left != 0) return 0;
  if (sizeof out - room != 4) return 0;  // one character exactly
  // Assembles the little-endian bytes by hand, so the host's byte order does not matter: code
  // 0x82A0 gives 42 30 00 00, which is U+3042.
  return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | static_cast<std::uint32_t>(out[3]) << 24);
}

std::vector<char32_t> BuildTable() {
  std::vector<char32_t> table(0x10000, 0);
  iconv_t cd = iconv_open("UTF-32LE", "CP932");
  // Without a converter the table stays all zeros for the life of the process.
  if (cd == reinterpret_cast<iconv_t>(-1)) return table;
  for (int b = 1; b < 0x100; ++b) {
    if (IsLead(b)) {
      for (int t = 0x40; t <= 0xFC; ++t) {
        if (t == 0x7F) continue;
        const unsigned char pair[2] = {static_cast<unsigned char>(b), static_cast<unsigned char>(t)};
        table[b << 8 | t] = ConvertOne(cd, pair, 2);
      }
    } else {
      const unsigned char one = static_cast<unsigned char>(b);
      table[b] = ConvertOne(cd, &one, 1);
    }
  }
  iconv_close(cd);
  return table;
}

}  // namespace

char32_t Cp932ToUnicode(std::uint32_t code) {
  static const std::vector<char32_t> table = BuildTable();
  return code < table.size() ? table[code] : 0;
}

}  // namespace plat
