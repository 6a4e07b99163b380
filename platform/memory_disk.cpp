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
  if (key) files_.erase(*key);
}

void MemoryDisk::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  files_.clear();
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

}  // namespace

bool MemoryDisk::IsDirectory(const std::string& canonical) const {
  if (canonical == "c:\\game") return true;
  if (EndsInLoneLead(canonical)) return false;
  const std::string prefix = canonical + "\\";
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = files_.lower_bound(prefix);
  return it != files_.end() && it->first.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace plat
