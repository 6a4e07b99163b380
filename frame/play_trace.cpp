/*
 * Hands play events to one installed callback and turns CP932 bytes into text that fits on one
 * trace line. Emit passes its fields on unescaped, so script text has to go through Text before
 * it.
 */
#include "frame/play_trace.h"

#include <cstdio>

#include "platform/text.h"

namespace trace {
namespace {
Sink gSink = nullptr;
void* gContext = nullptr;

void Hex(std::string& out, unsigned char c) {
  // Four characters and the closing null: 0x1F becomes \x1F.
  char buf[5];
  std::snprintf(buf, sizeof buf, "\\x%02X", c);
  out += buf;
}

bool IsLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
// This range holds 0x5C, the backslash, so Text must take a pair whole or it would escape half a
// character.
bool IsTrail(unsigned char c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }

}  // namespace

void SetSink(Sink sink, void* context) {
  gSink = sink;
  gContext = context;
}

bool Enabled() { return gSink != nullptr; }

void Emit(std::initializer_list<std::string_view> fields) {
  if (gSink) gSink(gContext, fields);
}

std::string Text(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c == '\t') {
      out += "\\t";
      ++i;
      continue;
    }
    if (c == '\n') {
      out += "\\n";
      ++i;
      continue;
    }
    if (c == '\\') {
      out += "\\\\";
      ++i;
      continue;
    }
    if (c < 0x20 || c == 0x7F) {
      Hex(out, c);
      ++i;
      continue;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    // A lead byte that ends the input or precedes a bad trail gets n = 1, and the next byte is
    // examined afresh: 81 20 gives \x81 and a space.
    std::size_t n = IsLead(c) && i + 1 < s.size() && IsTrail(static_cast<unsigned char>(s[i + 1])) ? 2 : 1;
    // Half-width katakana stand alone; anything else single is no character.
    if (n == 1 && !(c >= 0xA1 && c <= 0xDF)) {
      Hex(out, c);
      ++i;
      continue;
    }
    std::string utf8 = plat::Cp932ToUtf8(s.substr(i, n));
    // A pair can pass the range tests and still have no character assigned.
    if (utf8.empty() || utf8 == "\xEF\xBF\xBD") {
      for (std::size_t k = 0; k < n; ++k) Hex(out, static_cast<unsigned char>(s[i + k]));
    } else {
      out += utf8;
    }
    i += n;
  }
  return out;
}

}  // namespace trace
