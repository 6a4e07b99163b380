/*
 * Answers file look-ups from maps keyed by canonical path, guarded by one mutex. Files from Put
 * point at the caller's bytes, while Store keeps the bytes in written_ and points the files_ entry
 * at them. A directory exists either because it was made or because some file's key lies beneath
 * it. Methods ending in Locked expect mutex_ to be held already; taking it again there would
 * deadlock, as it is not recursive.
 */
#include "platform/memory_disk.h"

#include "platform/files.h"
#include "platform/text.h"

namespace plat {

bool MemoryDisk::Put(std::string_view path, const void* data, std::size_t size) {
  std::string name;
  auto key = detail::CanonicalPath(path, &name);
  if (!key || *key == "c:\\game") return false;
  std::lock_guard<std::mutex> lock(mutex_);
  files_[*key] = File{static_cast<const std::uint8_t*>(data), size, name};
  return true;
}

void MemoryDisk::Remove(std::string_view path) {
  auto key = detail::CanonicalPath(path);
  std::lock_guard<std::mutex> lock(mutex_);
  if (!key) return;
  files_.erase(*key);
  written_.erase(*key);
}

void MemoryDisk::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  files_.clear();
  written_.clear();
  directories_.clear();
}

void MemoryDisk::RemoveWritten() {
  std::lock_guard<std::mutex> lock(mutex_);
  // These entries point into the strings of written_, so they go first. A put file that Store
  // replaced does not come back.
  for (const auto& [key, bytes] : written_) files_.erase(key);
  written_.clear();
}

void MemoryDisk::TakeWrites(bool on) {
  std::lock_guard<std::mutex> lock(mutex_);
  takesWrites_ = on;
}

std::optional<MemoryDisk::File> MemoryDisk::FindFile(const std::string& canonical) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = files_.find(canonical);
  if (it == files_.end()) return std::nullopt;
  return it->second;
}

namespace {

// A name ending in a lead byte that stands alone names no directory: before
// a separator that byte would have taken it as its second byte.
bool EndsInLoneLead(const std::string& s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (!IsPathLead(static_cast<unsigned char>(s[i]))) continue;
    if (i + 1 == s.size()) return true;
    ++i;  // its second byte
  }
  return false;
}

// The path above the last name; separators are found outside double-byte
// characters, whose second byte may be a backslash.
std::string ParentOf(const std::string& s) {
  std::size_t last = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\') last = i;
    if (IsPathLead(static_cast<unsigned char>(s[i]))) ++i;
  }
  return s.substr(0, last);
}

}  // namespace

bool MemoryDisk::IsDirectory(const std::string& canonical) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return IsDirectoryLocked(canonical);
}

bool MemoryDisk::IsDirectoryLocked(const std::string& canonical) const {
  if (canonical == "c:\\game" || directories_.count(canonical)) return true;
  if (EndsInLoneLead(canonical)) return false;
  const std::string prefix = canonical + "\\";
  // Keys are sorted, so the first one not below the prefix decides. For "c:\game\sav" that may be
  // "c:\game\save\1.dat", which the comparison rejects because the prefix ends in a backslash.
  auto it = files_.lower_bound(prefix);
  return it != files_.end() && it->first.compare(0, prefix.size(), prefix) == 0;
}

bool MemoryDisk::Writable(const std::string& canonical) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return WritableLocked(canonical);
}

bool MemoryDisk::WritableLocked(const std::string& canonical) const {
  // Only below c:\game, where the game writes: c:\game.dat stays as put.
  const bool inGame = canonical.rfind("c:\\game\\", 0) == 0;
  return takesWrites_ && inGame && !IsDirectoryLocked(canonical) && IsDirectoryLocked(ParentOf(canonical));
}

bool MemoryDisk::Store(const std::string& canonical, const std::string& name, std::string bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!WritableLocked(canonical)) return false;
  // Inserting other keys does not move a map's strings, so the pointer stored below lasts until
  // this key is stored again or erased.
  std::string& kept = written_[canonical];
  kept = std::move(bytes);
  files_[canonical] = File{reinterpret_cast<const std::uint8_t*>(kept.data()), kept.size(), name};
  return true;
}

bool MemoryDisk::MakeDirectory(const std::string& canonical) {
  std::lock_guard<std::mutex> lock(mutex_);
  // WritableLocked already refuses an existing directory; the count refuses a name that a file
  // holds.
  if (!WritableLocked(canonical) || files_.count(canonical)) return false;
  directories_.insert(canonical);
  return true;
}

}  // namespace plat
