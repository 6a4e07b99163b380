// Memory files and packed archives. A data file is found by OpenPacked as a
// plain file at its full path or as an entry of a "PACKDAT." archive named
// after one of its enclosing directories ("<dir>.dat"); MemoryFile reads it
// whole and undoes the entry's packing stages (pack_stages.h).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/types.h"

// The 48-byte index entry of an archive, also the result of OpenPacked.
struct PackEntry {
  char name[32];            // relative path, "\" separators, zero-terminated
  std::uint32_t offset;     // of the stored bytes from the start of the archive
  std::uint32_t flags;      // packing stages (pack_stages.h)
  std::uint32_t allocSize;  // bytes to allocate; 0xFFFFFFFF: no size
  std::uint32_t readSize;   // stored bytes
};
static_assert(sizeof(PackEntry) == 48);

inline constexpr char kPackMagic[8] = {'P', 'A', 'C', 'K', 'D', 'A', 'T', '.'};
inline constexpr std::uint32_t kPackHeaderSize = 16;
inline constexpr std::uint32_t kPackNoSize = 0xFFFFFFFF;

// Finds `path` as a plain file or an archive entry. Returns an open handle
// positioned at the data (the caller closes it) and fills offset, flags,
// allocSize and readSize of `result`; null when the path is empty or nothing
// was found.
plat::HANDLE OpenPacked(const std::string& path, PackEntry* result);

// How one archive answered a look-up (every answer but kFound sends the
// search one directory up).
enum class PackLookup { kFound, kNoMagic, kNoHeader, kEmpty, kShortIndex, kNotListed, kSeekFailed };
const char* PackLookupText(PackLookup lookup);

// Walks the index of the archive open in `archive` from its start; `visit`
// sees each entry in order and returns true to stop there (kFound).
PackLookup ScanPackIndex(plat::HANDLE archive, const std::function<bool(const PackEntry&)>& visit);
// Looks `entryName` (already lower-cased) up in one archive; on a match fills
// `out` and positions the file at the entry's data.
PackLookup FindPackEntry(plat::HANDLE archive, std::string_view entryName, PackEntry* out);

// The abstract file interface.
class FileBase {
 public:
  virtual int Open(const std::string& path) = 0;
  virtual std::string GetPath() const = 0;
  virtual std::string GetFileName() const = 0;
  virtual std::string GetExtension() const = 0;
  virtual std::uint8_t* Data() const = 0;
  virtual std::uint32_t Size() const = 0;
  virtual int Close() = 0;
  virtual bool Read(void* dst, std::uint32_t count, std::uint32_t* got) = 0;
  virtual std::uint32_t Seek(std::int32_t offset, int origin) = 0;
  virtual ~FileBase() = default;
};

// Results of MemoryFile::Open.
enum : int {
  kMemoryFileEmptyPath = -1,
  kMemoryFileOk = 0,
  kMemoryFileNotFound = 1,
  kMemoryFileNoSize = 2,
  kMemoryFileNoMemory = 3,
  kMemoryFileDamaged = 4,
  kMemoryFileCloseFailed = 5,
};

// The largest buffer a memory file or a decoding stage allocates; a size
// above it is treated as a failed allocation (256 KiB in fuzz builds: a
// fuzzer's few kilobytes of input decode to as much as a stage is allowed,
// and every such input would otherwise cost the pages and the decoding of a
// mebibyte).
inline constexpr std::uint32_t kMaxMemoryFileSize = plat::kFuzzingBuild ? 256u << 10 : 64u << 20;

class MemoryFile : public FileBase {
 public:
  MemoryFile() = default;
  ~MemoryFile() override;
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  int Open(const std::string& path) override;
  std::string GetPath() const override { return path_; }
  std::string GetFileName() const override;
  std::string GetExtension() const override;
  std::uint8_t* Data() const override { return data_; }
  std::uint32_t Size() const override { return size_; }
  int Close() override;
  // Copies min(count, Size() - pos) bytes; false only for a null destination.
  bool Read(void* dst, std::uint32_t count, std::uint32_t* got) override;
  // Origins 0, 1, 2: from the start, the position, the end; the result is
  // clamped to 0..Size().
  std::uint32_t Seek(std::int32_t offset, int origin) override;

  // Steps after the look-up: reads the entry from `file` (positioned at its
  // data), undoes its stages and closes `file`. Returns Open's results 0, 2-5.
  int LoadFromHandle(plat::HANDLE file, const PackEntry& entry);
  // Why the last Open or LoadFromHandle failed ("" after a success).
  const char* FailureReason() const { return failure_; }

 private:
  int LoadAndDecode(const std::string& path);
  int Fail(int result, const char* reason);

  std::uint8_t* data_ = nullptr;
  std::uint32_t size_ = 0;
  std::uint32_t pos_ = 0;
  std::string path_;
  const char* failure_ = "";
};
