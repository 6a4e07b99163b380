// The line format of the sample game's description files (samples/*.txt):
// one statement a line, words separated by blanks, "double-quoted" words
// taken whole (UTF-8, with \" and \\), # to the end of the line a comment.
// A statement whose first word is a block keyword ("picture", "sound",
// "movie"...) begins a block; the statements after it belong to it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tool {

// A description file: its name (for messages) and its text.
struct DescriptionFile {
  std::string name;
  std::string text;
};

struct DescriptionLine {
  int number = 0;  // from 1
  std::vector<std::string> words;
};

// False with "line N: ..." in `error` when a quote is not closed.
bool SplitDescription(const std::string& text, std::vector<DescriptionLine>* lines, std::string* error);

// Reads the words of one statement in order; the first failure is kept and
// reported by Error() as "line N: ...".
class WordReader {
 public:
  explicit WordReader(const DescriptionLine& line, std::size_t first = 1) : line_(line), next_(first) {}

  bool More() const { return next_ < line_.words.size(); }
  std::string Word(const char* what);
  int Int(const char* what);
  double Number(const char* what);
  // RRGGBB (opaque) or AARRGGBB in hex.
  std::uint32_t Colour(const char* what);
  // WIDTHxHEIGHT.
  void Size(int* w, int* h);
  // The next word when it equals `word` (and it is taken), else false.
  bool Take(const std::string& word);
  // Fails unless every word was read.
  void End();

  bool ok() const { return error_.empty(); }
  std::string Error() const { return "line " + std::to_string(line_.number) + ": " + error_; }
  void Fail(const std::string& why) {
    if (error_.empty()) error_ = why;
  }

 private:
  const DescriptionLine& line_;
  std::size_t next_;
  std::string error_;
};

}  // namespace tool
