// Paths and data directories. Every routine treats paths as Shift-JIS byte
// strings: a byte in 0x80..0xA0 or 0xE0..0xFF starts a double-byte character,
// and the byte after it is never taken for a separator, a dot or a letter to
// lower-case (a lead byte with nothing after it stands alone).
#pragma once
#include <cstdint>
#include <string>

// One bit per kind of data.
enum ResourceKind : std::uint32_t {
  ResourceScript = 1,
  ResourceBmp = 2,
  ResourceChara = 4,
  ResourceVoice = 8,
  ResourceBgm = 16,
  ResourceSe = 32,
  ResourceSystem = 64,
};

// True for a byte that starts a double-byte character in path names.
inline bool IsPathLeadByte(unsigned char c) { return (c >= 0x80 && c <= 0xA0) || c >= 0xE0; }

// A-Z become a-z outside double-byte characters.
std::string LowerSjis(std::string s);

// The directory relative names resolve against; set to the current directory
// first when empty.
std::string GetBaseDir();
void SetBaseDir(const std::string& path);
void ResetBaseDirToCwd();

// The absolute, lower-cased, "\"-separated form of a path.
std::string MakeFullPath(const std::string& path);

// Cuts `s` to its parent directory, keeping the trailing separator; returns 1
// when nothing was removed (a root, or no separator), else 0.
int ParentDir(std::string& s);

std::string FileNameOf(const std::string& path);
std::string ExtensionOf(const std::string& path);
// The file name without its last extension (the directory is dropped too).
std::string StripExtension(const std::string& path);

// The data directory of one kind, with its final separator; "" for any value
// that is not one of the seven kinds.
std::string ResourceDir(std::uint32_t kind);
void InitResourceDirs();
void BuildResourceDir(std::uint32_t kind, const std::string& base);

// Creates every missing directory of a "\"-separated path; 1 on success,
// 0 when a prefix is not a directory or cannot be made.
int CreateDirectoryPath(const std::string& path);

// The owner object of the data-directory table, created and deleted by the
// window procedure; the table itself is process-wide.
class ResourceDirs {
 public:
  std::string ResourceDir(std::uint32_t kind) const { return ::ResourceDir(kind); }
  void InitResourceDirs() { ::InitResourceDirs(); }
};

// Test hook: empties the base directory and the data-directory table.
void ResetPathStateForTesting();
