// The Ogg decoder on arbitrary streams served from memory: open, decode
// (bounded), seek, decode again. Nothing may read outside its buffers or loop
// without end. The mutator changes pages as pages (packet bytes, header
// fields, whole pages) and writes each with its segment table and CRC worked
// out again, so that changed streams get past the page check into the
// decoder and our callbacks; now and then a page keeps a stale CRC.
#include <cstddef>
#include <cstdint>

#include "fuzz/ogg_pages.h"
#include "platform/fake/fake_files.h"
#include "sound/ogg_file.h"

namespace {

constexpr char kPath[] = "c:\\game\\voice\\fuzz.ogg";
// Blocks decoded from the start (each 4,096 bytes or less).
constexpr int kReads = 16;

}  // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed) {
  return fuzz::MutateOggStream(data, size, maxSize, seed);
}

extern "C" std::size_t LLVMFuzzerCustomCrossOver(const std::uint8_t* data1, std::size_t size1,
                                                 const std::uint8_t* data2, std::size_t size2, std::uint8_t* out,
                                                 std::size_t maxOutSize, unsigned int seed) {
  return fuzz::CrossOggStreams(data1, size1, data2, size2, out, maxOutSize, seed);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static plat::ScopedMemoryDisk disk;
  disk->Put(kPath, data, size);
  OggFile ogg;
  if (ogg.Open(kPath)) {
    plat::PcmWaveFormat format = ogg.GetFormat();
    static std::uint8_t block[4096];
    const unsigned whole = 4096 - 4096 % (format.nBlockAlign ? format.nBlockAlign : 1);
    unsigned got = 0;
    for (int i = 0; i < kReads && !ogg.IsEof(); ++i) ogg.Read(block, whole, &got);
    if (ogg.Seek(static_cast<unsigned>(ogg.GetTotalSamples()) / 2)) ogg.Read(block, sizeof block, &got);
    ogg.Seek(0);
    ogg.Read(block, sizeof block, &got);
    (void)ogg.Tell();
    (void)ogg.GetTotalTime();
    ogg.Close();
  }
  disk->Clear();
  return 0;
}
