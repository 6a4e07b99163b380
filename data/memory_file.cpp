/*
 * Finds a path as a plain file or as an archive entry and loads its decoded content into one
 * buffer. MemoryFile::Open gets from OpenPacked a handle already positioned at the data;
 * LoadFromHandle reads it, runs the packing stages and closes the handle. The archive search reads
 * each index in order through ScanPackIndex, and FindPackEntry then seeks to the match. MemoryFile
 * keeps its position between 0 and its size, which Read relies on.
 */
#include "data/memory_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "data/pack_stages.h"
#include "data/paths.h"

namespace {

// Index entries read per call: one read for any archive the game ships.
constexpr std::uint32_t kIndexChunk = 8192;

// A read that succeeds but delivers fewer bytes counts as a failure too.
bool ReadExactly(plat::HANDLE file, void* dst, std::uint32_t count) {
  plat::DWORD got = 0;
  return plat::ReadFile(file, dst, count, &got) && got == count;
}

// The top byte is widened to unsigned before its shift, since a value of 128 or more shifted by 24
// would not fit a signed int. The bytes 10 00 01 00 (hex) give 0x00010010.
std::uint32_t LittleEndian32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The stored name as compared: up to its zero, lower-cased outside
// double-byte characters; false when the 32 bytes hold no zero.
bool EntryNameMatches(const PackEntry& entry, std::string_view wanted) {
  const char* end = static_cast<const char*>(std::memchr(entry.name, 0, sizeof entry.name));
  // The length is compared first, so only names of the right length are copied and lower-cased.
  if (!end || static_cast<std::size_t>(end - entry.name) != wanted.size()) return false;
  return LowerSjis(std::string(entry.name, end)) == wanted;
}

}  // namespace

const char* PackLookupText(PackLookup lookup) {
  switch (lookup) {
    case PackLookup::kFound: return "found";
    case PackLookup::kNoMagic: return "no PACKDAT. magic";
    case PackLookup::kNoHeader: return "header cut short";
    case PackLookup::kEmpty: return "entry count of 0 or less";
    case PackLookup::kShortIndex: return "index cut short";
    case PackLookup::kNotListed: return "no such entry";
    case PackLookup::kSeekFailed: return "entry offset cannot be reached";
  }
  return "unknown";
}

// Reads on without any seek, so the handle must stand at the archive's first byte, and `visit`
// must not move it unless it ends the walk.
PackLookup ScanPackIndex(plat::HANDLE archive, const std::function<bool(const PackEntry&)>& visit) {
  std::uint8_t header[kPackHeaderSize];
  // The magic is read apart from the rest, so that a file ending within bytes 8 to 15 answers
  // kNoHeader rather than kNoMagic.
  if (!ReadExactly(archive, header, 8) || std::memcmp(header, kPackMagic, 8) != 0) return PackLookup::kNoMagic;
  if (!ReadExactly(archive, header + 8, 8)) return PackLookup::kNoHeader;
  // Taken as signed: a count of 0x80000000 or more turns negative and is answered as kEmpty.
  std::int32_t count = static_cast<std::int32_t>(LittleEndian32(header + 12));
  if (count <= 0) return PackLookup::kEmpty;
  // A damaged count may be far above what the file holds: the buffer is never
  // larger than the file's index can be (plus one entry, to see it end).
  const std::int64_t fileSize = plat::GetFileSize(archive);
  // For a file of 496 bytes this is 480 / 48 + 1 = 11 entries. With a count of 1,000,000 the
  // buffer still holds 11; the read brings 10 whole entries, these are visited, and the walk ends
  // with kShortIndex.
  const std::int64_t held = std::max<std::int64_t>(fileSize - kPackHeaderSize, 0) / sizeof(PackEntry) + 1;
  const auto fits = static_cast<std::uint32_t>(fileSize < 0 ? kIndexChunk : std::min<std::int64_t>(held, kIndexChunk));
  const std::uint32_t chunkEntries = std::min<std::uint32_t>(count, fits);
  std::vector<std::uint8_t> chunk(chunkEntries * sizeof(PackEntry));
  for (std::uint32_t done = 0; done < static_cast<std::uint32_t>(count);) {
    std::uint32_t want = std::min<std::uint32_t>(count - done, chunkEntries);
    plat::DWORD got = 0;
    bool readOk = plat::ReadFile(archive, chunk.data(), want * sizeof(PackEntry), &got);
    // Rounds down, so an entry cut off in the middle is never visited.
    std::uint32_t whole = got / sizeof(PackEntry);
    for (std::uint32_t i = 0; i < whole; ++i) {
      PackEntry entry;
      const std::uint8_t* p = chunk.data() + i * sizeof(PackEntry);
      std::memcpy(entry.name, p, sizeof entry.name);
      entry.offset = LittleEndian32(p + 32);
      entry.flags = LittleEndian32(p + 36);
      entry.allocSize = LittleEndian32(p + 40);
      entry.readSize = LittleEndian32(p + 44);
      if (visit(entry)) return PackLookup::kFound;
    }
    // Entries before a short read still count, as when read one by one.
    if (!readOk || whole < want) return PackLookup::kShortIndex;
    done += want;
  }
  return PackLookup::kNotListed;
}

PackLookup FindPackEntry(plat::HANDLE archive, std::string_view entryName, PackEntry* out) {
  PackEntry match{};
  PackLookup lookup = ScanPackIndex(archive, [&](const PackEntry& entry) {
    if (!EntryNameMatches(entry, entryName)) return false;
    // Copied because the entry is a local of the scan and is gone once the scan returns.
    match = entry;
    return true;
  });
  if (lookup != PackLookup::kFound) return lookup;
  // The scan has left the file position behind the last chunk read, not at the data. `out` is
  // filled only after the seek succeeds, so a failed look-up leaves it untouched.
  if (plat::SetFilePointer(archive, match.offset, plat::FILE_BEGIN) != match.offset) return PackLookup::kSeekFailed;
  out->offset = match.offset;
  out->flags = match.flags;
  out->allocSize = match.allocSize;
  out->readSize = match.readSize;
  return PackLookup::kFound;
}

plat::HANDLE OpenPacked(const std::string& path, PackEntry* result) {
  if (path.empty()) return nullptr;
  std::string full = MakeFullPath(path);
  if (plat::HANDLE file = plat::CreateFileForRead(full)) {
    std::int64_t size = plat::GetFileSize(file);
    // A size that does not fit is reported as one above every cap.
    std::uint32_t size32 = size < 0 || size >= kPackNoSize ? kPackNoSize - 1 : static_cast<std::uint32_t>(size);
    // The flags stay as the caller set them; LoadAndDecode passes a zeroed entry, so a plain file
    // goes through no stage.
    result->offset = 0;
    result->allocSize = size32;
    result->readSize = size32;
    return file;
  }
  std::string dir = full;
  // For D:\a\b\c\d.bmp this tries D:\a\b\c.dat with the entry d.bmp, then D:\a\b.dat with c\d.bmp,
  // and so on upwards. Each round begins by moving one directory up, so `continue` makes progress.
  for (;;) {
    ParentDir(dir);
    std::string up = dir;
    if (ParentDir(up) == 1) return nullptr;  // a root's archive is never tried
    std::string entryName = full.substr(dir.size());
    std::string archivePath = dir.substr(0, dir.size() - 1) + ".dat";
    plat::HANDLE archive = plat::CreateFileForRead(archivePath);
    if (!archive) continue;
    // On a match the open archive passes to the caller; otherwise it is closed before the next
    // round.
    if (FindPackEntry(archive, entryName, result) == PackLookup::kFound) return archive;
    plat::CloseHandle(archive);
  }
}

// --- MemoryFile

MemoryFile::~MemoryFile() { PackFree(data_); }

std::string MemoryFile::GetFileName() const { return FileNameOf(path_); }
std::string MemoryFile::GetExtension() const { return ExtensionOf(path_); }

int MemoryFile::Open(const std::string& path) { return LoadAndDecode(path); }

int MemoryFile::Close() {
  PackFree(data_);
  data_ = nullptr;
  size_ = 0;
  pos_ = 0;
  path_.clear();
  return 0;
}

bool MemoryFile::Read(void* dst, std::uint32_t count, std::uint32_t* got) {
  if (!dst) return false;
  // Cannot wrap, because the position never exceeds the size. With 10 bytes, position 8 and a
  // count of 5, 2 bytes are copied; at the end the read succeeds with 0.
  std::uint32_t n = std::min(count, size_ - pos_);
  if (n) std::memcpy(dst, data_ + pos_, n);
  pos_ += n;
  if (got) *got = n;
  return true;
}

std::uint32_t MemoryFile::Seek(std::int32_t offset, int origin) {
  // The sum is made in 64 bits so that it cannot overflow before the clamp. With 10 bytes, offset
  // -4 from origin 2 gives 6; an unknown origin counts as the start.
  std::int64_t from = origin == 1 ? pos_ : origin == 2 ? size_ : 0;
  pos_ = static_cast<std::uint32_t>(std::clamp<std::int64_t>(from + offset, 0, size_));
  return pos_;
}

int MemoryFile::Fail(int result, const char* reason) {
  failure_ = reason;
  return result;
}

int MemoryFile::LoadAndDecode(const std::string& path) {
  if (path.empty()) return kMemoryFileEmptyPath;
  // Must come before the path is stored, since Close clears it. An empty path returns earlier and
  // leaves the previous content loaded.
  Close();
  path_ = path;
  failure_ = "";
  PackEntry entry{};
  plat::HANDLE file = OpenPacked(path, &entry);
  if (!file) {
    failure_ = "not found";
    return kMemoryFileNotFound;
  }
  int result = LoadFromHandle(file, entry);
  // A damaged or oversized entry is no fault the player is told of; keep a
  // trace (not in fuzz builds, where nearly every input is damaged).
  if (result != kMemoryFileOk && !plat::kFuzzingBuild)
    std::fprintf(stderr, "velmora: %s: %s\n", path.c_str(), failure_);
  return result;
}

// Closes `file` on every way out, so the caller must not close it again. Damaged data and a failed
// closing go through Close, which clears the path as well; the other failures keep the path.
int MemoryFile::LoadFromHandle(plat::HANDLE file, const PackEntry& entry) {
  PackFree(data_);
  data_ = nullptr;
  size_ = 0;
  pos_ = 0;
  failure_ = "";
  // Tested before the cap, which this marker value would also exceed, so that the two cases keep
  // separate results.
  if (entry.allocSize == kPackNoSize) {
    plat::CloseHandle(file);
    return Fail(kMemoryFileNoSize, "entry has no size");
  }
  if (entry.allocSize > kMaxMemoryFileSize) {
    plat::CloseHandle(file);
    return Fail(kMemoryFileNoMemory, "entry size above the allocation cap");
  }
  // From here the stored bytes are known to fit the buffer, and the length of the zero fill below
  // is at least 1.
  if (entry.readSize > entry.allocSize) {
    plat::CloseHandle(file);
    Close();
    return Fail(kMemoryFileDamaged, "read size above the allocation size");
  }
  // The extra byte is for the terminator; the cap above keeps the sum from wrapping. With
  // allocSize 100 and readSize 60, the fill below clears 41 bytes.
  std::uint8_t* buffer = PackAlloc(entry.allocSize + 1);
  if (!buffer) {
    plat::CloseHandle(file);
    return Fail(kMemoryFileNoMemory, "allocation failed");
  }
  if (!ReadExactly(file, buffer, entry.readSize)) {
    PackFree(buffer);
    plat::CloseHandle(file);
    Close();
    return Fail(kMemoryFileDamaged, "stored bytes cut short");
  }
  // Bytes past the stored ones, and one terminator, are zero.
  std::memset(buffer + entry.readSize, 0, entry.allocSize - entry.readSize + 1);
  PackBuffer decoded{buffer, entry.allocSize};
  std::uint32_t stages = entry.flags & PackFlagMask;
  if (stages) {
    // The stages take only the stored bytes as input. Without stages the size stays allocSize,
    // zero fill included.
    decoded.size = entry.readSize;
    StageResult stage = RunPackStages(stages, &decoded);
    if (!stage.ok()) {
      plat::CloseHandle(file);
      if (stage.status == StageStatus::kNoMemory) return Fail(kMemoryFileNoMemory, stage.reason);
      Close();
      return Fail(kMemoryFileDamaged, stage.reason);
    }
  }
  // Taken from `decoded` rather than `buffer`, because the stages were given its address and may
  // have changed both fields.
  data_ = decoded.data;
  size_ = decoded.size;
  // The buffer already belongs to the object here, so Close releases it when closing the handle
  // fails.
  if (!plat::CloseHandle(file)) {
    Close();
    return Fail(kMemoryFileCloseFailed, "closing the file failed");
  }
  pos_ = 0;
  return kMemoryFileOk;
}
