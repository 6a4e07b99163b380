// Arbitrary archives and stage streams, served from memory. The first byte
// chooses the way in. Odd: the rest is an archive; with bit 1 clear it is
// c:\game\bmp.dat and its entries are looked up as "bmp\<name>", with bit 1
// set it is c:\game.dat and they are looked up by their listed names; every
// entry it lists is loaded through MemoryFile (found by OpenPacked). Even: the rest
// is a stage stream handed to each decoder, and to the pipeline with the flags
// in its first three bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/memory_file.h"
#include "data/pack_stages.h"
#include "data/paths.h"
#include "platform/fake/fake_files.h"

namespace {

void Check(const MemoryFile& file, int result) {
  // After any failure there is no data; after a success every byte is readable.
  if (result != kMemoryFileOk && (file.Data() || file.Size())) std::abort();
  volatile std::uint8_t sink = 0;
  for (std::uint32_t i = 0; result == kMemoryFileOk && i < file.Size(); i += 4096) sink = sink + file.Data()[i];
}

// The listed entries: the first (and a name that may be missing) found by
// OpenPacked's walk up the path, the others looked up in the archive alone,
// which is the same look-up for much less path work.
void FuzzArchive(bool root, const std::uint8_t* data, std::size_t size) {
  static plat::ScopedMemoryDisk disk;
  const char* archivePath = root ? "c:\\game.dat" : "c:\\game\\bmp.dat";
  const std::string prefix = root ? "" : "bmp\\";
  disk->Put(archivePath, data, size);
  std::vector<std::string> names;
  if (plat::HANDLE archive = plat::CreateFileForRead(archivePath)) {
    ScanPackIndex(archive, [&](const PackEntry& e) {
      const void* zero = std::memchr(e.name, 0, sizeof e.name);
      names.emplace_back(e.name, zero ? static_cast<const char*>(zero) - e.name : sizeof e.name);
      return names.size() >= 8;
    });
    plat::CloseHandle(archive);
  }
  const std::string first = names.empty() ? "a.bmp" : names[0];
  for (const std::string& name : {first, std::string("a.bmp")}) {
    MemoryFile file;
    Check(file, file.Open(prefix + name));
  }
  for (std::size_t i = 1; i < names.size(); ++i) {
    MemoryFile file;
    PackEntry entry{};
    plat::HANDLE archive = plat::CreateFileForRead(archivePath);
    if (FindPackEntry(archive, LowerSjis(names[i]), &entry) == PackLookup::kFound) {
      Check(file, file.LoadFromHandle(archive, entry));
    } else {
      plat::CloseHandle(archive);
    }
  }
  disk->Clear();
}

void FuzzStages(const std::uint8_t* data, std::size_t size) {
  using Decoder = StageResult (*)(const std::uint8_t*, std::uint32_t, PackBuffer*);
  for (Decoder decode : {DecodeRecency, DecodeRange, DecodeLzss, DecodeBwt}) {
    PackBuffer out;
    StageResult result = decode(data, static_cast<std::uint32_t>(size), &out);
    if (result.ok() != (out.data != nullptr)) std::abort();
    PackFree(out.data);
  }
  if (size < 3) return;
  std::uint32_t flags = data[0] | (data[1] << 8) | (data[2] << 16);
  PackBuffer buffer{PackAlloc(static_cast<std::uint32_t>(size - 3)), static_cast<std::uint32_t>(size - 3)};
  std::memcpy(buffer.data, data + 3, size - 3);
  StageResult result = RunPackStages(flags, &buffer);
  if (!result.ok() && buffer.data) std::abort();
  PackFree(buffer.data);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  if (data[0] & 1)
    FuzzArchive(data[0] & 2, data + 1, size - 1);
  else
    FuzzStages(data + 1, size - 1);
  return 0;
}
