// velmora-tool text: draws a text with the game's glyph renderer and font
// lookup into a transparent black picture, for looking at glyphs.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/font_renderer.h"
#include "graphics/image.h"
#include "platform/freetype/freetype_glyphs.h"
#include "platform/text.h"
#include "tools/command.h"
#include "tools/lib/pam_writer.h"

namespace tool {
namespace {

constexpr int kMargin = 4;

bool IsLead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// The CP932 characters of each line, a character being one or two bytes.
std::vector<std::vector<std::string>> SplitLines(const std::string& cp932) {
  std::vector<std::vector<std::string>> lines(1);
  for (std::size_t i = 0; i < cp932.size();) {
    if (cp932[i] == '\n') {
      lines.emplace_back();
      ++i;
      continue;
    }
    const std::size_t n = IsLead(static_cast<unsigned char>(cp932[i])) && i + 1 < cp932.size() ? 2 : 1;
    lines.back().push_back(cp932.substr(i, n));
    i += n;
  }
  return lines;
}

struct Options {
  int height = 26;
  bool vertical = false;
  std::uint32_t colour = 0xFFFFFF;
  std::string text, out;
};

bool ParseArgs(const Args& args, Options* o, std::string* error) {
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--vertical") {
      o->vertical = true;
    } else if ((a == "--height" || a == "--colour") && i + 1 < args.size()) {
      const std::string& v = args[++i];
      char* end = nullptr;
      const long n = std::strtol(v.c_str(), &end, a == "--height" ? 10 : 16);
      if (v.empty() || *end) return *error = "bad value for " + a + ": " + v, false;
      if (a == "--height" && (n < 1 || n > 512)) return *error = "height must be 1 to 512", false;
      if (a == "--colour" && (v.size() != 6 || n < 0)) return *error = "colour must be RRGGBB", false;
      if (a == "--height")
        o->height = static_cast<int>(n);
      else
        o->colour = static_cast<std::uint32_t>(n);
    } else {
      rest.push_back(a);
    }
  }
  if (rest.size() != 2 || rest[0].empty()) return *error = "expected TEXT and OUT.pam", false;
  o->text = rest[0];
  o->out = rest[1];
  return true;
}

// Lines run down the page, 40 px apart at 26 px; columns run right to left,
// 42 px apart at 22 px, as the play screen spaces them.
int LineStep(const Options& o) { return o.vertical ? (o.height * 42 + 11) / 22 : (o.height * 40 + 13) / 26; }

int Run(const Args& args) {
  Options o;
  std::string error;
  if (!ParseArgs(args, &o, &error)) return Fail(2, error);
  const auto lines = SplitLines(plat::Utf8ToCp932(o.text));

  plat::InstallFreeTypeGlyphs();
  FontRenderer font(nullptr);
  font.SetFont(o.height, o.vertical ? 1 : 0);
  const int ascent = font.ascent(), descent = std::max(0, o.height - ascent);

  // Measure: the longest line along the writing direction.
  int longest = 0;
  for (const auto& line : lines) {
    int pen = 0;
    for (const auto& c : line) pen += font.DrawChar(nullptr, 0, 0, c.c_str(), o.colour);
    longest = std::max(longest, pen);
  }
  const int across = static_cast<int>(lines.size() - 1) * LineStep(o) + o.height;
  const int w = 2 * kMargin + (o.vertical ? across : longest), h = 2 * kMargin + (o.vertical ? longest : across);
  if (static_cast<long long>(w) * h > 64LL << 20) return Fail(1, "text too large");

  Image img;
  img.Create(nullptr, w, h, 32);
  img.Clear(0, nullptr);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    // A vertical cell at pen x covers columns [x - descent, x + ascent) and
    // rows from y + ascent down.
    int x = o.vertical ? kMargin + descent + (static_cast<int>(lines.size() - 1 - k)) * LineStep(o) : kMargin;
    int y = o.vertical ? kMargin - ascent : kMargin + static_cast<int>(k) * LineStep(o);
    for (const auto& c : lines[k]) {
      const int advance = font.DrawChar(&img, x, y, c.c_str(), o.colour);
      (o.vertical ? y : x) += advance;
    }
  }
  if (!WritePam(o.out, img)) return Fail(1, "cannot write " + o.out);
  return 0;
}

const Command reg("text", "[--height N] [--vertical] [--colour RRGGBB] TEXT OUT.pam", &Run);

}  // namespace
}  // namespace tool
