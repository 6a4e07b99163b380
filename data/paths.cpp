/*
 * Turns relative or quoted paths into full backslash paths, and caches a base directory and one
 * folder for each resource kind. Both caches fill on first use from the current directory, with an
 * empty string meaning not yet set, and later changes of the current directory don't reach them.
 * Searches for the last separator or dot, and the lowercasing, go through ForEachSingle, because
 * the second byte of a Shift-JIS character can equal a backslash or a capital letter.
 */
#include "data/paths.h"

#include <array>

#include "platform/files.h"

namespace {

std::string gBaseDir;
// Entries 0..6 hold the seven kinds' directories; entry 7 stays empty.
std::array<std::string, 8> gResourceDirs;

constexpr const char* kResourceFolders[7] = {"script\\", "bmp\\", "chara\\", "voice\\", "bgm\\", "se\\", "system\\"};

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Calls f(index) for every byte that is not the second byte of a double-byte
// character, in order; a lead byte with nothing after it stands alone.
template <typename F>
void ForEachSingle(const std::string& s, F f) {
  // The lead-byte test runs after f, so an f that writes to the string must not turn a byte into
  // or out of a lead byte.
  for (std::size_t i = 0; i < s.size(); ++i) {
    f(i);
    if (IsPathLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ++i;
  }
}

// Index of the last single byte for which `match` holds, at or after `from`;
// npos when there is none.
template <typename P>
std::size_t FindLast(const std::string& s, std::size_t from, P match) {
  std::size_t found = std::string::npos;
  // Scans from byte 0 even when `from` is larger, since character boundaries are only known from
  // the start.
  ForEachSingle(s, [&](std::size_t i) {
    if (i >= from && match(s[i])) found = i;
  });
  return found;
}

bool EndsWithSeparator(const std::string& s) {
  std::size_t last = FindLast(s, 0, IsSeparator);
  return last != std::string::npos && last + 1 == s.size();
}

// The part of a "\\server\" path that ParentDir never cuts.
std::size_t UncKeptLength(const std::string& s) {
  if (s.size() < 2 || s[0] != '\\' || s[1] != '\\') return 0;
  // Without a separator after the server name the whole string is kept.
  std::size_t kept = s.size();
  bool done = false;
  ForEachSingle(s, [&](std::size_t i) {
    if (!done && i >= 2 && IsSeparator(s[i])) {
      kept = i + 1;
      done = true;
    }
  });
  return kept;
}

// Maps a one-bit kind to its table index, 4 to 2 for example; zero, combined or higher bits give
// 7.
int KindIndex(std::uint32_t kind) {
  for (int i = 0; i < 7; ++i)
    if (kind == (1u << i)) return i;
  return 7;
}

}  // namespace

std::string LowerSjis(std::string s) {
  ForEachSingle(s, [&](std::size_t i) {
    if (s[i] >= 'A' && s[i] <= 'Z') s[i] = static_cast<char>(s[i] - 'A' + 'a');
  });
  return s;
}

std::string GetBaseDir() {
  if (gBaseDir.empty()) SetBaseDir(plat::GetCurrentDirectory());
  return gBaseDir;
}

void ResetBaseDirToCwd() { SetBaseDir(plat::GetCurrentDirectory()); }

void SetBaseDir(const std::string& path) {
  gBaseDir = path;
  if (gBaseDir.empty()) return;
  if (gBaseDir[0] == '"') {
    gBaseDir.erase(0, 1);
    // A quoted file path (a command line) gives its directory.
    if (FindLast(gBaseDir, 0, [](char c) { return c == '.'; }) != std::string::npos) {
      ParentDir(gBaseDir);
      return;
    }
  }
  if (!EndsWithSeparator(gBaseDir)) gBaseDir += '\\';
}

std::string MakeFullPath(const std::string& path) {
  std::string full;
  bool absolute = (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') || path.find(':') != std::string::npos;
  if (absolute) {
    full = path;
  } else {
    std::string base = GetBaseDir();
    std::size_t rel = 0;
    for (;;) {
      std::string_view rest(path.data() + rel, path.size() - rel);
      if (rest.size() >= 3 && rest[0] == '.' && rest[1] == '.' && IsSeparator(rest[2])) {
        ParentDir(base);
        rel += 3;
      } else if (rest.size() >= 2 && rest[0] == '.' && IsSeparator(rest[1])) {
        rel += 2;
      } else if (!rest.empty() && IsSeparator(rest[0])) {
        rel += 1;
      } else {
        break;
      }
    }
    // Extra "..\" steps at a drive root change nothing: with base C:\game\, "..\..\a.txt" gives
    // C:\a.txt. A ".." further inside the path stays as written.
    full = base + path.substr(rel);
  }
  ForEachSingle(full, [&](std::size_t i) {
    if (full[i] == '/') full[i] = '\\';
  });
  return LowerSjis(std::move(full));
}

int ParentDir(std::string& s) {
  if (s.empty()) return 1;
  std::size_t kept = UncKeptLength(s);
  std::size_t last = FindLast(s, kept, IsSeparator);
  if (last == std::string::npos) return 1;
  if (last + 1 == s.size()) {
    std::size_t before = FindLast(s.substr(0, last), kept, IsSeparator);
    if (before == std::string::npos) return 1;
    s.resize(before + 1);
    return 0;
  }
  s.resize(last + 1);
  return 0;
}

std::string FileNameOf(const std::string& path) {
  std::size_t last = FindLast(path, 0, IsSeparator);
  return last == std::string::npos ? path : path.substr(last + 1);
}

std::string ExtensionOf(const std::string& path) {
  std::string name = FileNameOf(path);
  std::size_t dot = FindLast(name, 0, [](char c) { return c == '.'; });
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

// Drops the directory as well: bmp\a.b.png becomes a.b.
std::string StripExtension(const std::string& path) {
  std::string name = FileNameOf(path);
  std::size_t dot = FindLast(name, 0, [](char c) { return c == '.'; });
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// An unknown kind yields an empty string, because BuildResourceDir leaves entry 7 alone.
std::string ResourceDir(std::uint32_t kind) {
  int index = KindIndex(kind);
  if (gResourceDirs[index].empty()) BuildResourceDir(kind, plat::GetCurrentDirectory());
  return gResourceDirs[index];
}

void InitResourceDirs() {
  for (int i = 0; i < 7; ++i) BuildResourceDir(1u << i, plat::GetCurrentDirectory());
}

void BuildResourceDir(std::uint32_t kind, const std::string& base) {
  int index = KindIndex(kind);
  if (index == 7) return;
  std::string entry = base;
  if (!entry.empty() && entry[0] == '"') entry.erase(0, 1);
  plat::DWORD attributes = plat::GetFileAttributes(entry);
  if (attributes != plat::INVALID_FILE_ATTRIBUTES && (attributes & plat::FILE_ATTRIBUTE_DIRECTORY)) {
    if (!EndsWithSeparator(entry)) entry += '\\';
  } else {
    // Anything that isn't an existing directory is taken as a file path: kind 2 with
    // C:\game\app.exe gives C:\game\bmp\.
    ParentDir(entry);
  }
  gResourceDirs[index] = entry + kResourceFolders[index];
}

// Creates missing directories from the outermost inwards, since each needs its parent. Returns 1
// on success or an empty path, 0 on failure, the reverse of ParentDir. C:\a\b checks C:\a, then
// C:\a\b; a plain file in the way fails, and later prefixes are then left untouched.
int CreateDirectoryPath(const std::string& path) {
  if (path.empty()) return 1;
  auto ensure = [](const std::string& prefix) {
    plat::DWORD attributes = plat::GetFileAttributes(prefix);
    if (attributes != plat::INVALID_FILE_ATTRIBUTES) return (attributes & plat::FILE_ATTRIBUTE_DIRECTORY) != 0;
    return plat::CreateDirectory(prefix);
  };
  bool ok = true;
  ForEachSingle(path, [&](std::size_t i) {
    // The root of a drive is never probed.
    if (ok && path[i] == '\\' && !(i > 0 && path[i - 1] == ':')) ok = ensure(path.substr(0, i));
  });
  return ok && ensure(path) ? 1 : 0;
}

void ResetPathStateForTesting() {
  gBaseDir.clear();
  for (auto& dir : gResourceDirs) dir.clear();
}
