// A stand-in for the disk under the game's files: while one is installed
// (plat::ScopedMemoryDisk in platform/fake/fake_files.h), every look-up of
// "c:\game\..." and "c:\game.dat" is answered from it alone and no host file
// is touched. Fuzz targets and tests serve their bytes through it. It is
// read-only unless it takes writes: then the game's writes (Config.dat, the
// saves) and new directories land on it, in memory.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace plat {

class MemoryDisk {
 public:
  struct File {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::string name;  // the last name of the path as it was put, CP932
  };

  // Serves the `size` bytes at `data` as the file at the virtual path `path`,
  // replacing any file there. The bytes are not copied: they must stay valid
  // and unchanged while the file is served or open. False (nothing served)
  // when the path lies outside the game's files or is c:\game itself.
  bool Put(std::string_view path, const void* data, std::size_t size);
  bool Put(std::string_view path, std::string_view bytes) { return Put(path, bytes.data(), bytes.size()); }
  void Remove(std::string_view path);
  // Forgets every file, and every written file and made directory.
  void Clear();
  // Off by default: writes and new directories fail.
  void TakeWrites(bool on);
  // Forgets the written files; the files put and the directories made stay.
  void RemoveWritten();

  // For the file services, by canonical path: whether a file may be written
  // there (the disk takes writes, the parent directory exists, no directory
  // is in its place); a written file, an owned copy that replaces any file
  // there; a made directory, under an existing one.
  bool Writable(const std::string& canonical) const;
  bool Store(const std::string& canonical, const std::string& name, std::string bytes);
  bool MakeDirectory(const std::string& canonical);

  // For the file services: look-ups by canonical path (detail::CanonicalPath).
  std::optional<File> FindFile(const std::string& canonical) const;
  // c:\game and every directory that a served file's path passes through.
  bool IsDirectory(const std::string& canonical) const;

 private:
  bool IsDirectoryLocked(const std::string& canonical) const;
  bool WritableLocked(const std::string& canonical) const;

  mutable std::mutex mutex_;
  std::map<std::string, File> files_;
  bool takesWrites_ = false;
  std::map<std::string, std::string> written_;  // the bytes of written files
  std::set<std::string> directories_;           // made ones, each with its parents
};

}  // namespace plat
