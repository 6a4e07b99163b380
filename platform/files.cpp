/*
 * Gives the game its Windows-style file calls over virtual CP932 paths, c:\game and c:\game.dat.
 * ParseVirtual takes a path apart for both back ends: Resolve then looks up each name on the host
 * without regard to ASCII case, while CanonicalPath builds a lowercase key for the memory disk.
 * While a memory disk is installed, calls that take a virtual path use it alone and do not fall
 * back to the host. An open handle or stream keeps the back end it was opened on. Files written
 * through FileStream take their place only in Close.
 */
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "platform/memory_disk.h"
#include "platform/text.h"

namespace plat {

// A host file, or (fd -1) a file of the memory disk.
struct FileHandle {
  // With a real descriptor the kernel keeps the position and the other fields are unused.
  int fd = -1;
  // Borrowed from the memory disk; CloseHandle frees only the handle, so the bytes must outlive
  // it.
  const std::uint8_t* bytes = nullptr;
  std::int64_t size = 0;
  std::int64_t pos = 0;
};

namespace {

// Guards the two pointers to settings below, the root and the disk, not the disk's contents.
std::mutex gRootMutex;
std::string gRootOverride;
MemoryDisk* gDisk = nullptr;
std::atomic<bool> gFailClose{false};
std::atomic<bool> gFailWrite{false};

// Asked anew for each lookup, so without an override a change of the working directory takes
// effect at once.
std::string HostRoot() {
  {
    std::lock_guard<std::mutex> lock(gRootMutex);
    if (!gRootOverride.empty()) return gRootOverride;
  }
  std::vector<char> buf(4096);
  while (!getcwd(buf.data(), buf.size())) {
    // ERANGE only means that the buffer is too small, so it is doubled; other errors fall back to
    // the relative ".".
    if (errno != ERANGE) return ".";
    buf.resize(buf.size() * 2);
  }
  return buf.data();
}

MemoryDisk* Disk() {
  std::lock_guard<std::mutex> lock(gRootMutex);
  return gDisk;
}

bool IsLead(unsigned char c) { return IsPathLead(c); }

// Works on UTF-8 too, whose multi-byte characters hold no bytes in the ASCII range. CP932 needs
// AppendCp932Lower instead.
std::string AsciiLower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Appends one CP932 name with AsciiLower's letters: trail bytes stay as they are.
void AppendCp932Lower(std::string* out, std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    // In the pair 0x83 0x41 the second byte looks like 'A'; lowering it would make another
    // character. A lead byte at the very end counts as a plain one.
    if (IsLead(static_cast<unsigned char>(c)) && i + 1 < s.size()) {
      *out += c;
      c = s[++i];
    } else if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
    *out += c;
  }
}

// Splits a CP932 path on "\" and "/" outside double-byte characters.
std::vector<std::string_view> SplitPath(std::string_view path) {
  // Empty parts are kept, so n separators give n + 1 parts: "c:\game\" gives "c:", "game" and "".
  std::vector<std::string_view> parts;
  parts.reserve(8);
  std::size_t start = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    char c = path[i];
    if (c == '\\' || c == '/') {
      parts.push_back(path.substr(start, i - start));
      start = i + 1;
    } else if (IsLead(static_cast<unsigned char>(c)) && i + 1 < path.size()) {
      // Skips the trail byte, which can be 0x5C, the code of the backslash.
      ++i;
    }
  }
  parts.push_back(path.substr(start));
  return parts;
}

// Only `a` is folded; `lower` must already be in lowercase.
bool EqualsIgnoringCase(std::string_view a, std::string_view lower) {
  if (a.size() != lower.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if ((a[i] >= 'A' && a[i] <= 'Z' ? a[i] - 'A' + 'a' : a[i]) != lower[i]) return false;
  return true;
}

// Follows symbolic links; any failure of stat counts as missing.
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
    // Taking the smallest name makes the choice independent of readdir's order: for "save.dat",
    // "SAVE.DAT" wins over "Save.dat".
    if (AsciiLower(entry) == want && (!best || entry < *best)) best = entry;
  }
  ::closedir(d);
  return best;
}

// A virtual path taken apart: c:\game.dat, or the names below c:\game as
// written (empty and "." names dropped). Null outside the game's files.
struct VirtualPath {
  bool gameDat = false;
  std::vector<std::string_view> names;  // views into the path
};
// "C:/Game/.\Data\\x.bin" gives the names Data and x.bin. The views point into `path`, which must
// outlive the result.
std::optional<VirtualPath> ParseVirtual(std::string_view path) {
  std::vector<std::string_view> parts = SplitPath(path);
  if (parts.size() < 2 || !EqualsIgnoringCase(parts[0], "c:")) return std::nullopt;
  while (parts.size() > 2 && parts.back().empty()) parts.pop_back();  // a final separator
  if (EqualsIgnoringCase(parts[1], "game.dat") && parts.size() == 2) return VirtualPath{true, {parts[1]}};
  if (!EqualsIgnoringCase(parts[1], "game")) return std::nullopt;
  // The names below c:\game, kept in place.
  std::size_t kept = 0;
  // `kept` stays behind `i`, so moving a name forward cannot overwrite a part not yet looked at.
  for (std::size_t i = 2; i < parts.size(); ++i) {
    std::string_view part = parts[i];
    if (part.empty() || part == ".") continue;
    // ".." is refused rather than resolved, which keeps lookups from climbing above the root. A
    // NUL would cut the name short in the host's C calls.
    if (part == ".." || part.find('\0') != std::string_view::npos) return std::nullopt;
    parts[kept++] = part;
  }
  parts.resize(kept);
  return VirtualPath{false, std::move(parts)};
}

// The host path of a virtual path; with `allowNewLast` the last name may be
// missing (for creating it). Null when the path is outside the game's files.
std::optional<std::string> Resolve(std::string_view path, bool allowNewLast) {
  auto parsed = ParseVirtual(path);
  if (!parsed) return std::nullopt;
  std::string root = HostRoot();
  if (parsed->gameDat) {
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    // c:\game.dat lies beside the root and takes its name: root /home/u/disk gives
    // /home/u/disk.dat. A root without a parent, such as "/" or ".", has none.
    std::size_t slash = root.rfind('/');
    if (slash == std::string::npos || slash + 1 == root.size()) return std::nullopt;
    std::string parent = slash == 0 ? "/" : root.substr(0, slash);
    auto name = FindInDir(parent, root.substr(slash + 1) + ".dat");
    if (!name) return std::nullopt;
    return parent + "/" + *name;
  }
  std::string host = root;
  const std::vector<std::string_view>& names = parsed->names;
  // Each level is searched in the directory found so far, so every name may differ in case from
  // the host's. With no names, c:\game itself, the root is returned unchecked.
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::string name = Cp932ToUtf8(names[i]);
    auto found = FindInDir(host, name);
    if (!found) {
      // A missing last name is taken as written; a missing directory before it fails even when
      // creating.
      if (!(allowNewLast && i + 1 == names.size())) return std::nullopt;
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
  // Checks the opened descriptor, not the path, so the test holds for the very file that is read.
  // Clearing the flags then brings back blocking reads.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::fcntl(fd, F_SETFL, 0) != 0) {
    ::close(fd);
    return nullptr;
  }
  return new FileHandle{fd};
}

// The memory disk's file at `path`, opened; null when it has none.
HANDLE OpenOnDisk(const MemoryDisk& disk, std::string_view path) {
  auto key = detail::CanonicalPath(path);
  auto file = key ? disk.FindFile(*key) : std::nullopt;
  if (!file) return nullptr;
  return new FileHandle{-1, file->data, static_cast<std::int64_t>(file->size), 0};
}

// Files report the name stored on the disk, directories the last name as the path spells it. `out`
// is written only on success.
bool FindOnDisk(const MemoryDisk& disk, std::string_view path, FindData* out) {
  std::string name;
  auto key = detail::CanonicalPath(path, &name);
  if (!key) return false;
  FindData found;
  if (auto file = disk.FindFile(*key)) {
    found = {FILE_ATTRIBUTE_NORMAL, file->size, file->name};
  } else if (disk.IsDirectory(*key)) {
    found = {FILE_ATTRIBUTE_DIRECTORY, 0, name};
  } else {
    return false;
  }
  if (out) *out = found;
  return true;
}

}  // namespace

namespace detail {
// An empty string brings back the working directory as the root.
void SetGameRootOverride(const std::string& hostDir) {
  std::lock_guard<std::mutex> lock(gRootMutex);
  gRootOverride = hostDir;
}
void SetFileFaults(const FileFaults& faults) {
  gFailClose = faults.failClose;
  gFailWrite = faults.failWrite;
}
void SetMemoryDisk(MemoryDisk* disk) {
  std::lock_guard<std::mutex> lock(gRootMutex);
  gDisk = disk;
}

// "C:/Game/Save//A.DAT" gives the key "c:\game\save\a.dat", while `lastName` receives "A.DAT" in
// its own case. Spellings that differ only in separators, ASCII case or "." parts share one key.
std::optional<std::string> CanonicalPath(std::string_view path, std::string* lastName) {
  auto parsed = ParseVirtual(path);
  if (!parsed) return std::nullopt;
  if (lastName) *lastName = parsed->names.empty() ? "game" : parsed->names.back();
  if (parsed->gameDat) return "c:\\game.dat";
  std::string key = "c:\\game";
  key.reserve(path.size());
  for (std::string_view name : parsed->names) {
    key += '\\';
    AppendCp932Lower(&key, name);
  }
  return key;
}
}  // namespace detail

HANDLE CreateFileForRead(std::string_view path) {
  if (MemoryDisk* disk = Disk()) return OpenOnDisk(*disk, path);
  auto host = Resolve(path, false);
  return host ? OpenRegular(*host) : nullptr;
}

HANDLE OpenHostFileForRead(const std::string& hostPath) { return OpenRegular(hostPath); }

// Reaching the end is a success with a smaller `got`, possibly 0; false means a bad argument or a
// read error. A null `dst` is accepted when `count` is 0.
bool ReadFile(HANDLE file, void* dst, DWORD count, DWORD* got) {
  if (got) *got = 0;
  if (!file || (!dst && count)) return false;
  if (file->fd < 0) {
    // With size 100 and position 90, a request for 32 gives 10. A position past the end makes the
    // difference negative, which the clamp turns into 0.
    auto n = static_cast<DWORD>(std::clamp<std::int64_t>(file->size - file->pos, 0, count));
    if (n) std::memcpy(dst, file->bytes + file->pos, n);
    file->pos += n;
    if (got) *got = n;
    return true;
  }
  DWORD total = 0;
  // read may return less than asked before the end, so it is repeated until the count is met or it
  // gives 0.
  while (total < count) {
    ssize_t n = ::read(file->fd, static_cast<char*>(dst) + total, count - total);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Bytes read before the error are still reported.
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
  // The origin indexes the table above, so values outside 0 to 2 must stop here.
  if (!file || origin < 0 || origin > 2) return -1;
  if (file->fd < 0) {
    std::int64_t base = origin == FILE_BEGIN ? 0 : origin == FILE_CURRENT ? file->pos : file->size;
    std::int64_t target = 0;
    // An overflowing or negative target leaves the position as it was. One past the end is
    // accepted, and reads there give 0 bytes.
    if (__builtin_add_overflow(base, distance, &target) || target < 0) return -1;
    return file->pos = target;
  }
  off_t pos = ::lseek(file->fd, static_cast<off_t>(distance), kWhence[origin]);
  return pos < 0 ? -1 : static_cast<std::int64_t>(pos);
}

std::int64_t GetFileSize(HANDLE file) {
  struct stat st;
  if (file && file->fd < 0) return file->size;
  if (!file || ::fstat(file->fd, &st) != 0) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

bool CloseHandle(HANDLE file) {
  if (!file) return false;
  bool ok = file->fd < 0 || ::close(file->fd) == 0;
  delete file;
  // The injected failure comes after the handle is released, so a test of it leaks nothing and the
  // handle is gone either way.
  return ok && !gFailClose;
}

bool FindFile(std::string_view path, FindData* out) {
  if (MemoryDisk* disk = Disk()) return FindOnDisk(*disk, path, out);
  auto host = Resolve(path, false);
  struct stat st;
  if (!host || ::stat(host->c_str(), &st) != 0) return false;
  if (out) {
    out->attributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    out->size = static_cast<std::uint64_t>(st.st_size);
    std::size_t slash = host->rfind('/');
    // The name as the host spells it, not as the caller wrote it; for c:\game that is the root
    // directory's own name.
    out->name = Utf8ToCp932(slash == std::string::npos ? *host : host->substr(slash + 1));
  }
  return true;
}

DWORD GetFileAttributes(std::string_view path) {
  FindData data;
  return FindFile(path, &data) ? data.attributes : INVALID_FILE_ATTRIBUTES;
}

bool CreateDirectory(std::string_view path) {
  if (MemoryDisk* disk = Disk()) {
    auto key = detail::CanonicalPath(path);
    return key && disk->MakeDirectory(*key);
  }
  auto host = Resolve(path, true);
  // Resolve finds an existing entry in any ASCII case, so creating "SAVE" beside "save" fails
  // instead of making a twin.
  if (!host || Exists(*host)) return false;
  return ::mkdir(host->c_str(), 0777) == 0;
}

std::string HostPathOfFile(std::string_view path) {
  if (Disk()) return "";  // no host file while the game's files are in memory
  auto host = Resolve(path, false);
  struct stat st;
  if (!host || ::stat(host->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return "";
  return *host;
}

std::string GetCurrentDirectory() { return "c:\\game"; }

// --- FileStream

struct FileStream::Impl {
  FILE* file = nullptr;
  HANDLE memory = nullptr;     // reading from the memory disk instead
  MemoryDisk* disk = nullptr;  // writing to the memory disk instead: at diskKey
  std::string diskKey, diskName, written;
  Mode mode = Mode::kRead;
  std::string target;  // writing: the file the temporary one replaces
  std::string temp;
  bool failed = false;
};

FileStream::FileStream(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// A write stream destroyed without Close is given up: the temporary file is removed, or the
// collected bytes dropped, and the target stays as it was.
FileStream::~FileStream() {
  if (impl_->memory) CloseHandle(impl_->memory);
  if (!impl_->file) return;
  std::fclose(impl_->file);
  if (impl_->mode == Mode::kWrite) ::unlink(impl_->temp.c_str());
}

std::unique_ptr<FileStream> FileStream::Open(std::string_view path, Mode mode) {
  auto impl = std::make_unique<Impl>();
  impl->mode = mode;
  if (MemoryDisk* disk = Disk()) {
    if (mode == Mode::kRead) {
      impl->memory = OpenOnDisk(*disk, path);
      if (!impl->memory) return nullptr;
    } else {
      auto key = detail::CanonicalPath(path, &impl->diskName);
      // Refused at opening, before any data is collected; the disk itself is changed only by Store
      // in Close.
      if (!key || !disk->Writable(*key)) return nullptr;
      impl->disk = disk;
      impl->diskKey = *key;
    }
    return std::unique_ptr<FileStream>(new FileStream(std::move(impl)));
  }
  auto host = Resolve(path, mode == Mode::kWrite);
  if (!host) return nullptr;
  struct stat st;
  bool exists = ::stat(host->c_str(), &st) == 0;
  if (mode == Mode::kRead) {
    HANDLE handle = OpenRegular(*host);
    if (!handle) return nullptr;
    impl->file = ::fdopen(handle->fd, "rb");
    // A successful fdopen takes over the descriptor. The handle is therefore deleted directly, as
    // CloseHandle would close it under the stream.
    if (!impl->file) ::close(handle->fd);
    delete handle;
    if (!impl->file) return nullptr;
    return std::unique_ptr<FileStream>(new FileStream(std::move(impl)));
  }
  if (exists && !S_ISREG(st.st_mode)) return nullptr;
  std::size_t slash = host->rfind('/');
  // In the target's own directory, since rename cannot cross file systems: /g/save.dat is written
  // as /g/.save.dat. plus six characters that mkstemp fills in.
  std::string temp = host->substr(0, slash + 1) + "." + host->substr(slash + 1) + ".XXXXXX";
  // mkstemp creates the file with mode 0600; the next call gives it the mode of the file it
  // replaces, or 0644 for a new one.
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
  if (impl_->memory && dst) {
    DWORD got = 0;
    // Counts above what a DWORD holds are capped, so such a read comes back short.
    ReadFile(impl_->memory, dst, static_cast<DWORD>(std::min<std::size_t>(count, 0xFFFFFFFF)), &got);
    return got;
  }
  if (!impl_->file || impl_->mode != Mode::kRead || !dst) return 0;
  return std::fread(dst, 1, count, impl_->file);
}

// A failure sticks: later writes return false, and Close then discards the file rather than
// storing one with a gap.
bool FileStream::Write(const void* src, std::size_t count) {
  if (impl_->disk) {
    if (gFailWrite) impl_->failed = true;
    if (!impl_->failed) impl_->written.append(static_cast<const char*>(src), count);
    return !impl_->failed;
  }
  if (!impl_->file || impl_->mode != Mode::kWrite || impl_->failed) return false;
  if (gFailWrite || std::fwrite(src, 1, count, impl_->file) != count) impl_->failed = true;
  return !impl_->failed;
}

// Publishes what was written, and its result is the only sign that the file is in place. The
// pointers are cleared first, so a second Close returns false and the destructor has nothing left
// to release.
bool FileStream::Close() {
  if (HANDLE memory = std::exchange(impl_->memory, nullptr)) return CloseHandle(memory);
  if (MemoryDisk* disk = std::exchange(impl_->disk, nullptr))
    return !impl_->failed && disk->Store(impl_->diskKey, impl_->diskName, std::move(impl_->written));
  if (!impl_->file) return false;
  FILE* file = impl_->file;
  impl_->file = nullptr;
  if (impl_->mode == Mode::kRead) return std::fclose(file) == 0;
  // The data must reach the storage before the rename, or a crash could leave the target's name on
  // an incomplete file.
  bool ok = !impl_->failed && std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
  // fclose stands first in the expression so that it runs even when an earlier step failed.
  ok = std::fclose(file) == 0 && ok;
  // The rename replaces the old file in one step, so a reader sees either the old contents or the
  // new.
  ok = ok && ::rename(impl_->temp.c_str(), impl_->target.c_str()) == 0;
  if (!ok) ::unlink(impl_->temp.c_str());
  return ok;
}

}  // namespace plat
