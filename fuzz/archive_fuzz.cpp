// Arbitrary archives and stage streams. The first byte chooses the way in:
// odd: the rest is bmp.dat beside the game's bmp directory, and every entry
// it lists is loaded through MemoryFile (and OpenPacked); even: the rest is a
// stage stream handed to each decoder and to the pipeline with the flags in
// the next three bytes.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data/memory_file.h"
#include "data/pack_stages.h"
#include "data/paths.h"
#include "platform/fake/fake_files.h"

namespace {

const std::string& GameDir() {
  static const std::string dir = [] {
    char tmpl[] = "/tmp/velmora-archive-fuzz-XXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    std::string game = std::string(tmpl) + "/game";
    if (mkdir(game.c_str(), 0700) != 0) std::abort();
    plat::detail::SetGameRootOverride(game);
    static std::string top = tmpl;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(top, ec);
    });
    return game;
  }();
  return dir;
}

void Check(const MemoryFile& file, int result) {
  // After any failure there is no data; after a success every byte is readable.
  if (result != kMemoryFileOk && (file.Data() || file.Size())) std::abort();
  volatile std::uint8_t sink = 0;
  for (std::uint32_t i = 0; result == kMemoryFileOk && i < file.Size(); i += 4096) sink = sink + file.Data()[i];
}

void FuzzArchive(const std::uint8_t* data, std::size_t size) {
  std::string path = GameDir() + "/bmp.dat";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  std::vector<std::string> names;
  if (plat::HANDLE archive = plat::OpenHostFileForRead(path)) {
    ScanPackIndex(archive, [&](const PackEntry& e) {
      const void* zero = std::memchr(e.name, 0, sizeof e.name);
      names.emplace_back(e.name, zero ? static_cast<const char*>(zero) - e.name : sizeof e.name);
      return names.size() >= 8;
    });
    plat::CloseHandle(archive);
  }
  names.push_back("a.bmp");
  for (const std::string& name : names) {
    MemoryFile file;
    Check(file, file.Open("bmp\\" + name));
    PackEntry entry{};
    if (plat::HANDLE h = OpenPacked("bmp\\" + name, &entry)) plat::CloseHandle(h);
  }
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
  GameDir();
  if (data[0] & 1)
    FuzzArchive(data + 1, size - 1);
  else
    FuzzStages(data + 1, size - 1);
  return 0;
}
