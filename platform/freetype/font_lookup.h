// Finding font files through fontconfig, by family and for Japanese text.
#pragma once
#include <optional>
#include <string>

namespace plat {

struct FontFile {
  std::string path;
  int index = 0;
  std::string family;
};

// The family a face name of the game stands for ("Nsimsun" is IPAGothic;
// other names stand for themselves). UTF-8.
std::string FamilyForFace(const std::string& cp932Face);
// The installed font of exactly this family (fontconfig's substitutes do
// not count).
std::optional<FontFile> FindFamily(const std::string& family);
// Fontconfig's best match for Japanese text, if it covers Japanese.
std::optional<FontFile> FindJapaneseFont();

}  // namespace plat
