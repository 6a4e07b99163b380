/*
 * Turns a command's CP932 string into the quoted UTF-8 literal of a listing and back. Formatting
 * writes a character as text only when it converts back to the same bytes, and otherwise falls
 * back to \xNN, so parsing restores the string. The parsing functions share a position in the
 * line, move it past what they consume and append to the caller's string.
 */
#include "tools/lib/script_strings.h"

#include <cstdio>

#include "platform/text.h"

namespace tool {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The UTF-8 of a CP932 piece when it is printable text that converts back to
// the same bytes.
bool PrintableAs(std::string_view piece, std::string* utf8) {
  *utf8 = plat::Cp932ToUtf8(piece);
  if (utf8->empty() || utf8->find(kReplacement) != std::string::npos) return false;
  // The caller writes this text unescaped, so a piece yielding ASCII is refused: B1 22 would put a
  // bare quote into the literal.
  for (unsigned char c : *utf8)
    if (c < 0x80) return false;
  // CP932 has characters with two encodings; the one that does not come back stays as hex.
  return plat::Utf8ToCp932(*utf8) == piece;
}

void AppendHex(std::string& out, unsigned char b) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "\\x%02X", b);
  out += buf;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Length of the UTF-8 sequence at s[0] and its code point; 0 when malformed.
std::size_t DecodeUtf8(std::string_view s, char32_t* cp) {
  const unsigned char lead = s[0];
  std::size_t n = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead <= 0xDF ? 2 : 0;
  // Leads above F4 got n = 3 from the E0 test, so they are refused here.
  if (n == 0 || n > s.size() || lead > 0xF4) return 0;
  *cp = lead & (0x7F >> n);
  // Each continuation byte adds six bits: E3 81 93 gives 3, 0xC1, then 0x3053.
  for (std::size_t i = 1; i < n; ++i) {
    const unsigned char c = s[i];
    if ((c & 0xC0) != 0x80) return 0;
    *cp = (*cp << 6) | (c & 0x3F);
  }
  return n;
}

bool ParseEscape(std::string_view line, std::size_t& pos, std::string* cp932, std::string* error) {
  if (pos + 1 >= line.size()) return *error = "string not closed", false;
  const char c = line[pos + 1];
  if (c == '"' || c == '\\') {
    *cp932 += c;
    pos += 2;
    return true;
  }
  if (c == 'n') {
    *cp932 += '\n';
    pos += 2;
    return true;
  }
  // Exactly two digits are taken: \x414 is the byte 41, then the character 4.
  if (c == 'x' && pos + 3 < line.size() && HexDigit(line[pos + 2]) >= 0 && HexDigit(line[pos + 3]) >= 0) {
    *cp932 += static_cast<char>(HexDigit(line[pos + 2]) * 16 + HexDigit(line[pos + 3]));
    pos += 4;
    return true;
  }
  return *error = "unknown escape \\" + std::string(1, c) + " (\\\" \\\\ \\n \\xNN)", false;
}

}  // namespace

std::string FormatStringLiteral(std::string_view cp932) {
  std::string out = "\"";
  std::string utf8;
  for (std::size_t i = 0; i < cp932.size();) {
    const unsigned char b = cp932[i];
    if (b == '"' || b == '\\') {
      out += '\\';
      out += static_cast<char>(b);
      ++i;
    } else if (b == '\n') {
      out += "\\n";
      ++i;
    } else if (b >= 0x20 && b < 0x7F) {
      out += static_cast<char>(b);
      ++i;
    } else if (b >= 0x80 && i + 1 < cp932.size() && PrintableAs(cp932.substr(i, 2), &utf8)) {
      // The pair is tried before the single byte, so the 5C in 95 5C is never taken for a
      // backslash.
      out += utf8;
      i += 2;
    } else if (b >= 0x80 && PrintableAs(cp932.substr(i, 1), &utf8)) {
      out += utf8;
      ++i;
    } else {
      AppendHex(out, b);
      ++i;
    }
  }
  return out + "\"";
}

// pos must be at the opening quote; on success it ends just past the closing one.
bool ParseStringLiteral(std::string_view line, std::size_t& pos, std::string* cp932, std::string* error) {
  ++pos;  // the opening quote
  while (pos < line.size()) {
    const unsigned char c = line[pos];
    if (c == '"') {
      ++pos;
      return true;
    }
    if (c == '\\') {
      if (!ParseEscape(line, pos, cp932, error)) return false;
      continue;
    }
    if (c < 0x80) {
      *cp932 += static_cast<char>(c);
      ++pos;
      continue;
    }
    char32_t cp = 0;
    const std::size_t n = DecodeUtf8(line.substr(pos), &cp);
    if (n == 0) return *error = "invalid UTF-8 in a string", false;
    const std::string converted = plat::Utf8ToCp932(line.substr(pos, n));
    // A typed ? took the ASCII branch above, and 3F is no CP932 trail byte, so one here means a
    // failed conversion.
    if (converted.empty() || converted.find('?') != std::string::npos) {  // no mapping: iconv wrote "?"
      char buf[64];
      std::snprintf(buf, sizeof buf, "character U+%04X has no CP932 form", static_cast<unsigned>(cp));
      return *error = buf, false;
    }
    *cp932 += converted;
    pos += n;
  }
  return *error = "string not closed", false;
}

}  // namespace tool
