// File services shaped like the Win32 calls the game makes. The game sees a
// virtual current directory "c:\game": every path it passes is CP932 bytes
// under that root ("\" or "/" separators, ASCII letters in any case), mapped
// onto the process's real current directory, each name matched
// case-insensitively (ASCII letters only) and converted to UTF-8. The one
// path outside the root that exists is "c:\game.dat", the real directory's
// sibling "<dirname>.dat". Anything else is not found, so the game can reach
// only its own files. Only regular files are opened.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/types.h"

namespace plat {

// --- Handles for reading (CreateFile, ReadFile, SetFilePointer, GetFileSize,
// CloseHandle). A handle is used by one thread at a time.
struct FileHandle;
using HANDLE = FileHandle*;

// Opens an existing regular file for reading; null when there is none.
HANDLE CreateFileForRead(std::string_view path);
// Opens a host path (not a virtual one) for reading: for the tools only.
HANDLE OpenHostFileForRead(const std::string& hostPath);

// Reads up to `count` bytes at the file position; false on an I/O error.
// `got` (optional) receives the number of bytes read, 0 at the end.
bool ReadFile(HANDLE file, void* dst, DWORD count, DWORD* got);

enum : int { FILE_BEGIN = 0, FILE_CURRENT = 1, FILE_END = 2 };
// Moves the file position; returns the new position, or -1 on failure (a
// negative result position or a bad origin).
std::int64_t SetFilePointer(HANDLE file, std::int64_t distance, int origin);
// The file's size in bytes, or -1 on failure.
std::int64_t GetFileSize(HANDLE file);
// Releases the handle in every case; false when the close reported an error.
bool CloseHandle(HANDLE file);

// --- Attributes, find, directories.
enum : DWORD {
  FILE_ATTRIBUTE_READONLY = 0x1,
  FILE_ATTRIBUTE_DIRECTORY = 0x10,
  FILE_ATTRIBUTE_NORMAL = 0x80,
  INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF,
};
DWORD GetFileAttributes(std::string_view path);

struct FindData {
  DWORD attributes = 0;
  std::uint64_t size = 0;
  std::string name;  // the stored name, CP932
};
// Looks one path up (no wildcards); false when nothing is there.
bool FindFile(std::string_view path, FindData* out);

// Creates one directory whose parent exists; false when it exists already or
// cannot be made.
bool CreateDirectory(std::string_view path);

// The host path of the regular file at a virtual path, for libraries that
// open files by name themselves; "" when there is none.
std::string HostPathOfFile(std::string_view path);

// The virtual current directory, "c:\game" (no final separator).
std::string GetCurrentDirectory();

// --- Buffered streams for whole-block files (save\Config.dat, save files).
// A stream opened for writing goes to a temporary file in the same directory;
// Close flushes it to disk and renames it over the target, so a failure at any
// point keeps the previous file. A stream dropped without Close is discarded.
class FileStream {
 public:
  enum class Mode { kRead, kWrite };
  // Null when the file cannot be opened (for reading: missing or not a
  // regular file; for writing: the directory is missing or not writable).
  static std::unique_ptr<FileStream> Open(std::string_view path, Mode mode);
  ~FileStream();
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  // Reads up to `count` bytes; returns the number read.
  std::size_t Read(void* dst, std::size_t count);
  // Writes all `count` bytes; false (and the stream is failed) otherwise.
  bool Write(const void* src, std::size_t count);
  // Ends the stream; for writing, commits it. False when anything failed.
  bool Close();

 private:
  struct Impl;
  explicit FileStream(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// Test seams, used through platform/fake/fake_files.h.
struct FileFaults {
  bool failClose = false;  // CloseHandle releases the handle but reports failure
  bool failWrite = false;  // FileStream::Write fails (nothing reaches the target)
};

class MemoryDisk;

namespace detail {
// "" restores the real current directory.
void SetGameRootOverride(const std::string& hostDir);
void SetFileFaults(const FileFaults& faults);
// While `disk` is set (null: the host's files again) it answers for the game's
// files alone: reads come from it, and writes and new directories go to it
// when it takes them (else they fail).
void SetMemoryDisk(MemoryDisk* disk);
// The one spelling of a virtual path under the game's files: "c:\game" and
// its names joined by "\", ASCII letters lower-cased outside double-byte
// characters, empty and "." names dropped; or "c:\game.dat". Null for a path
// outside them (".." included). `lastName` (optional) receives the path's
// last name as written.
std::optional<std::string> CanonicalPath(std::string_view path, std::string* lastName = nullptr);
}  // namespace detail

}  // namespace plat
