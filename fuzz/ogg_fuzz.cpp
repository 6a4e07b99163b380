// The Ogg decoder on arbitrary bytes: open, decode (bounded), seek, decode
// again. Nothing may read outside its buffers or loop without end.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "sound/ogg_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = "/tmp/velmora-ogg-fuzz-" + std::to_string(getpid()) + ".ogg";
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  } else {
    return 0;
  }
  OggFile ogg;
  if (!ogg.OpenHostFile(path.c_str())) return 0;
  plat::PcmWaveFormat format = ogg.GetFormat();
  std::vector<std::uint8_t> block(33076 - 33076 % (format.nBlockAlign ? format.nBlockAlign : 1));
  unsigned got = 0;
  for (int i = 0; i < 64 && !ogg.IsEof(); ++i) ogg.Read(block.data(), static_cast<unsigned>(block.size()), &got);
  if (ogg.Seek(static_cast<unsigned>(ogg.GetTotalSamples()) / 2)) ogg.Read(block.data(), 4096, &got);
  ogg.Seek(0);
  ogg.Read(block.data(), 4096, &got);
  (void)ogg.Tell();
  (void)ogg.GetTotalTime();
  return 0;
}
