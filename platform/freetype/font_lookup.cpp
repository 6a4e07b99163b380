/*
 * Turns a face name into a font file in two steps: the name is mapped to a UTF-8 family, then
 * fontconfig is asked for its best match. Fontconfig nearly always offers some substitute, so both
 * searches pass Match a check that rejects a font of another family or one without Japanese.
 * Nothing is cached here except whether fontconfig started.
 */
#include "platform/freetype/font_lookup.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <cstdlib>

#include "platform/text.h"

namespace plat {
namespace {

// Fontconfig's configuration, loaded once and released at exit (nothing holds
// fontconfig objects beyond a lookup).
bool StartFontconfig() {
  // A failed start is remembered as well, so later lookups fail at once instead of trying again.
  static const bool started = [] {
    if (!FcInit()) return false;
    std::atexit(FcFini);
    return true;
  }();
  return started;
}

// Fontconfig's match for a pattern, with the family it found; `check` decides
// whether the match will do.
template <typename Check>
std::optional<FontFile> Match(FcPattern* pattern, Check check) {
  // Match owns `pattern` from here and destroys it on every path, so callers must not use it
  // afterwards; a null pattern just finds nothing.
  std::optional<FontFile> found;
  if (!pattern || !StartFontconfig()) {
    if (pattern) FcPatternDestroy(pattern);
    return found;
  }
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcChar8* file = nullptr;
  FcChar8* family = nullptr;
  int index = 0;
  if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
      FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch && check(match)) {
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    // The strings belong to `match`, so they are copied into the FontFile before it is destroyed
    // below.
    found = FontFile{reinterpret_cast<const char*>(file), index, reinterpret_cast<const char*>(family)};
  }
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return found;
}

// A font can list several family names, for instance one per language, so each is compared,
// ignoring ASCII case.
bool HasFamily(FcPattern* match, const std::string& family) {
  FcChar8* name = nullptr;
  for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
    if (strcasecmp(reinterpret_cast<const char*>(name), family.c_str()) == 0) return true;
  return false;
}

FcPattern* JapanesePattern() {
  FcPattern* p = FcPatternCreate();
  if (!p) return nullptr;
  FcLangSet* langs = FcLangSetCreate();
  FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>("ja"));
  FcPatternAddLangSet(p, FC_LANG, langs);
  FcLangSetDestroy(langs);
  FcPatternAddBool(p, FC_SCALABLE, FcTrue);
  return p;
}

}  // namespace

std::string FamilyForFace(const std::string& cp932Face) {
  if (strcasecmp(cp932Face.c_str(), "Nsimsun") == 0) return "IPAGothic";
  return Cp932ToUtf8(cp932Face);
}

std::optional<FontFile> FindFamily(const std::string& family) {
  if (family.empty()) return std::nullopt;
  FcPattern* p = JapanesePattern();
  if (p) FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  return Match(p, [&](FcPattern* m) { return HasFamily(m, family); });
}

std::optional<FontFile> FindJapaneseFont() {
  return Match(JapanesePattern(), [](FcPattern* m) {
    FcLangSet* langs = nullptr;
    // FcLangEqual demands the language itself; a match differing in territory is refused.
    return FcPatternGetLangSet(m, FC_LANG, 0, &langs) == FcResultMatch &&
           FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) == FcLangEqual;
  });
}

}  // namespace plat
