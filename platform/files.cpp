#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/text.h"

namespace plat {

struct FileHandle {
  int fd;
};

namespace {

std::mutex gRootMutex;
std::string gRootOverride;
std::atomic<bool> gFailClose{false};
std::atomic<bool> gFailWrite{false};

std::string HostRoot() {
  {
    std::lock_guard<std::mutex> lock(gRootMutex);
    if (!gRootOverride.empty()) return gRootOverride;
  }
  std::vector<char> buf(4096);
  while (!getcwd(buf.data(), buf.size())) {
    if (errno != ERANGE) return ".";
    buf.resize(buf.size() * 2);
  }
  return buf.data();
}

bool IsLead(unsigned char c) { return (c >= 0x80 && c <= 0xA0) || c >= 0xE0; }

std::string AsciiLower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Splits a CP932 path on "\" and "/" outside double-byte characters.
std::vector<std::string> SplitPath(std::string_view path) {
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < path.size(); ++i) {
    char c = path[i];
    if (c == '\\' || c == '/') {
      parts.emplace_back();
      continue;
    }
    parts.back() += c;
    if (IsLead(static_cast<unsigned char>(c)) && i + 1 < path.size()) parts.back() += path[++i];
  }
  return parts;
}

bool Exists(const std::string& host) {
  struct stat st;
  return ::stat(host.c_str(), &st) == 0;
}

// The entry of `dir` named `name` (UTF-8), the exact name first, else the
// first of the names equal to it in ASCII case, in byte order.
std::optional<std::string> FindInDir(const std::string& dir, const std::string& name) {
  if (Exists(dir + "/" + name)) return name;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return std::nullopt;
  std::string want = AsciiLower(name);
  std::optional<std::string> best;
  while (dirent* e = ::readdir(d)) {
    std::string entry = e->d_name;
    if (AsciiLower(entry) == want && (!best || entry < *best)) best = entry;
  }
  ::closedir(d);
  return best;
}

// The host path of a virtual path; with `allowNewLast` the last name may be
// missing (for creating it). Null when the path is outside the game's files.
std::optional<std::string> Resolve(std::string_view path, bool allowNewLast) {
  std::vector<std::string> parts = SplitPath(path);
  if (parts.size() < 2 || AsciiLower(parts[0]) != "c:") return std::nullopt;
  std::string root = HostRoot();
  std::string top = AsciiLower(parts[1]);
  std::size_t first = 2;
  while (parts.size() > first && parts.back().empty()) parts.pop_back();  // a final separator
  if (top == "game.dat" && parts.size() == 2) {
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    std::size_t slash = root.rfind('/');
    if (slash == std::string::npos || slash + 1 == root.size()) return std::nullopt;
    std::string parent = slash == 0 ? "/" : root.substr(0, slash);
    auto name = FindInDir(parent, root.substr(slash + 1) + ".dat");
    if (!name) return std::nullopt;
    return parent + "/" + *name;
  }
  if (top != "game") return std::nullopt;
  std::string host = root;
  for (std::size_t i = first; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    if (part.empty() || part == ".") continue;
    if (part == ".." || part.find('\0') != std::string::npos) return std::nullopt;
    std::string name = Cp932ToUtf8(part);
    auto found = FindInDir(host, name);
    if (!found) {
      if (!(allowNewLast && i + 1 == parts.size())) return std::nullopt;
      found = name;
    }
    host += "/" + *found;
  }
  return host;
}

HANDLE OpenRegular(const std::string& host) {
  // Non-blocking, so that a FIFO or device is refused rather than waited on.
  int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::fcntl(fd, F_SETFL, 0) != 0) {
    ::close(fd);
    return nullptr;
  }
  return new FileHandle{fd};
}

}  // namespace

namespace detail {
void SetGameRootOverride(const std::string& hostDir) {
  std::lock_guard<std::mutex> lock(gRootMutex);
  gRootOverride = hostDir;
}
void SetFileFaults(const FileFaults& faults) {
  gFailClose = faults.failClose;
  gFailWrite = faults.failWrite;
}
}  // namespace detail

HANDLE CreateFileForRead(std::string_view path) {
  auto host = Resolve(path, false);
  return host ? OpenRegular(*host) : nullptr;
}

HANDLE OpenHostFileForRead(const std::string& hostPath) { return OpenRegular(hostPath); }

bool ReadFile(HANDLE file, void* dst, DWORD count, DWORD* got) {
  if (got) *got = 0;
  if (!file || (!dst && count)) return false;
  DWORD total = 0;
  while (total < count) {
    ssize_t n = ::read(file->fd, static_cast<char*>(dst) + total, count - total);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (got) *got = total;
      return false;
    }
    if (n == 0) break;
    total += static_cast<DWORD>(n);
  }
  if (got) *got = total;
  return true;
}

std::int64_t SetFilePointer(HANDLE file, std::int64_t distance, int origin) {
  static constexpr int kWhence[3] = {SEEK_SET, SEEK_CUR, SEEK_END};
  if (!file || origin < 0 || origin > 2) return -1;
  off_t pos = ::lseek(file->fd, static_cast<off_t>(distance), kWhence[origin]);
  return pos < 0 ? -1 : static_cast<std::int64_t>(pos);
}

std::int64_t GetFileSize(HANDLE file) {
  struct stat st;
  if (!file || ::fstat(file->fd, &st) != 0) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

bool CloseHandle(HANDLE file) {
  if (!file) return false;
  bool ok = ::close(file->fd) == 0;
  delete file;
  return ok && !gFailClose;
}

bool FindFile(std::string_view path, FindData* out) {
  auto host = Resolve(path, false);
  struct stat st;
  if (!host || ::stat(host->c_str(), &st) != 0) return false;
  if (out) {
    out->attributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    out->size = static_cast<std::uint64_t>(st.st_size);
    std::size_t slash = host->rfind('/');
    out->name = Utf8ToCp932(slash == std::string::npos ? *host : host->substr(slash + 1));
  }
  return true;
}

DWORD GetFileAttributes(std::string_view path) {
  FindData data;
  return FindFile(path, &data) ? data.attributes : INVALID_FILE_ATTRIBUTES;
}

bool CreateDirectory(std::string_view path) {
  auto host = Resolve(path, true);
  if (!host || Exists(*host)) return false;
  return ::mkdir(host->c_str(), 0777) == 0;
}

std::string HostPathOfFile(std::string_view path) {
  auto host = Resolve(path, false);
  struct stat st;
  if (!host || ::stat(host->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return "";
  return *host;
}

std::string GetCurrentDirectory() { return "c:\\game"; }

// --- FileStream

struct FileStream::Impl {
  FILE* file = nullptr;
  Mode mode = Mode::kRead;
  std::string target;  // writing: the file the temporary one replaces
  std::string temp;
  bool failed = false;
};

FileStream::FileStream(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

FileStream::~FileStream() {
  if (!impl_->file) return;
  std::fclose(impl_->file);
  if (impl_->mode == Mode::kWrite) ::unlink(impl_->temp.c_str());
}

std::unique_ptr<FileStream> FileStream::Open(std::string_view path, Mode mode) {
  auto impl = std::make_unique<Impl>();
  impl->mode = mode;
  auto host = Resolve(path, mode == Mode::kWrite);
  if (!host) return nullptr;
  struct stat st;
  bool exists = ::stat(host->c_str(), &st) == 0;
  if (mode == Mode::kRead) {
    HANDLE handle = OpenRegular(*host);
    if (!handle) return nullptr;
    impl->file = ::fdopen(handle->fd, "rb");
    if (!impl->file) ::close(handle->fd);
    delete handle;
    if (!impl->file) return nullptr;
    return std::unique_ptr<FileStream>(new FileStream(std::move(impl)));
  }
  if (exists && !S_ISREG(st.st_mode)) return nullptr;
  std::size_t slash = host->rfind('/');
  std::string temp = host->substr(0, slash + 1) + "." + host->substr(slash + 1) + ".XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return nullptr;
  ::fchmod(fd, exists ? (st.st_mode & 07777) : 0644);
  impl->file = ::fdopen(fd, "wb");
  if (!impl->file) {
    ::close(fd);
    ::unlink(temp.c_str());
    return nullptr;
  }
  impl->target = *host;
  impl->temp = temp;
  return std::unique_ptr<FileStream>(new FileStream(std::move(impl)));
}

std::size_t FileStream::Read(void* dst, std::size_t count) {
  if (!impl_->file || impl_->mode != Mode::kRead || !dst) return 0;
  return std::fread(dst, 1, count, impl_->file);
}

bool FileStream::Write(const void* src, std::size_t count) {
  if (!impl_->file || impl_->mode != Mode::kWrite || impl_->failed) return false;
  if (gFailWrite || std::fwrite(src, 1, count, impl_->file) != count) impl_->failed = true;
  return !impl_->failed;
}

bool FileStream::Close() {
  if (!impl_->file) return false;
  FILE* file = impl_->file;
  impl_->file = nullptr;
  if (impl_->mode == Mode::kRead) return std::fclose(file) == 0;
  bool ok = !impl_->failed && std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
  ok = std::fclose(file) == 0 && ok;
  ok = ok && ::rename(impl_->temp.c_str(), impl_->target.c_str()) == 0;
  if (!ok) ::unlink(impl_->temp.c_str());
  return ok;
}

}  // namespace plat
