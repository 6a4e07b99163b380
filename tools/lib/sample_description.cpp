/*
 * Cuts description text into numbered lines of words, then lets a caller read a line's words by
 * type. SplitDescription handles quotes, escapes and comments; WordReader walks one line and keeps
 * its first failure, so callers can read several words and check ok() once at the end.
 */
#include "tools/lib/sample_description.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace tool {

bool SplitDescription(const std::string& text, std::vector<DescriptionLine>* lines, std::string* error) {
  std::istringstream in(text);
  std::string raw;
  for (int number = 1; std::getline(in, raw); ++number) {
    DescriptionLine line{number, {}};
    std::string word;
    bool inWord = false, quoted = false;
    for (std::size_t i = 0; i < raw.size(); ++i) {
      const char c = raw[i];
      if (quoted) {
        if (c == '\\' && i + 1 < raw.size() && (raw[i + 1] == '"' || raw[i + 1] == '\\')) {
          word += raw[++i];
        } else if (c == '"') {
          quoted = false;
        } else {
          word += c;
        }
        continue;
      }
      if (c == '#') break;
      if (c == ' ' || c == '\t' || c == '\r') {
        if (inWord) line.words.push_back(word);
        word.clear();
        inWord = false;
        continue;
      }
      // Set by an opening quote too, so "" yields an empty word. Quotes do not split words: a"b
      // c"d is the one word ab cd.
      inWord = true;
      if (c == '"') {
        quoted = true;
      } else {
        word += c;
      }
    }
    if (quoted) {
      if (error) *error = "line " + std::to_string(number) + ": a quote is not closed";
      return false;
    }
    if (inWord) line.words.push_back(word);
    // Lines without words are dropped but still counted, so every line handed on has a words[0]
    // and its true number.
    if (!line.words.empty()) lines->push_back(std::move(line));
  }
  return true;
}

std::string WordReader::Word(const char* what) {
  if (!More()) {
    Fail(std::string("missing ") + what);
    return {};
  }
  return line_.words[next_++];
}

int WordReader::Int(const char* what) {
  const std::string w = Word(what);
  if (!ok()) return 0;
  char* end = nullptr;
  errno = 0;
  // Base 0 also takes hex with 0x and octal with a leading zero: 010 reads as 8.
  const long v = std::strtol(w.c_str(), &end, 0);
  if (w.empty() || *end || errno || v < -(1L << 30) || v > (1L << 30)) Fail(std::string("bad ") + what + ": " + w);
  return static_cast<int>(v);
}

double WordReader::Number(const char* what) {
  const std::string w = Word(what);
  if (!ok()) return 0;
  char* end = nullptr;
  const double v = std::strtod(w.c_str(), &end);
  if (w.empty() || *end) Fail(std::string("bad ") + what + ": " + w);
  return v;
}

std::uint32_t WordReader::Colour(const char* what) {
  const std::string w = Word(what);
  if (!ok()) return 0;
  char* end = nullptr;
  const unsigned long v = std::strtoul(w.c_str(), &end, 16);
  if ((w.size() != 6 && w.size() != 8) || *end) Fail(std::string("bad colour for ") + what + ": " + w);
  // Six digits get full alpha: FF8000 becomes 0xFFFF8000. Eight digits carry their own.
  return static_cast<std::uint32_t>(v) | (w.size() == 6 ? 0xFF000000u : 0);
}

void WordReader::Size(int* w, int* h) {
  const std::string s = Word("size");
  if (!ok()) return;
  char* end = nullptr;
  const long width = std::strtol(s.c_str(), &end, 10);
  // The width must end right at the x, as in 640x480. On failure *w and *h keep their old values.
  if (*end != 'x') return Fail("bad size: " + s);
  char* tail = nullptr;
  const long height = std::strtol(end + 1, &tail, 10);
  if (*tail || width < 1 || height < 1 || width > 8192 || height > 8192) return Fail("bad size: " + s);
  *w = static_cast<int>(width);
  *h = static_cast<int>(height);
}

// A mismatch is no failure, which suits optional words.
bool WordReader::Take(const std::string& word) {
  if (!More() || line_.words[next_] != word) return false;
  ++next_;
  return true;
}

void WordReader::End() {
  if (More()) Fail("unexpected " + line_.words[next_]);
}

}  // namespace tool
