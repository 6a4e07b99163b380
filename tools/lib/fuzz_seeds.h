// The seeds of the fuzz targets (fuzz/seeds/TARGET/NAME), made by our own
// writers: archives and stage streams with every stage and combination of
// stages, BMP files of every depth, Ogg Vorbis streams. `velmora-tool
// fuzz-seeds DIR` writes them; a test checks that the committed ones are
// these and that each is read whole by the loader its target feeds.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tool {

struct FuzzSeed {
  std::string target;  // the fuzz target, e.g. "bmp_fuzz"
  std::string name;    // the file name in the target's seed folder
  std::vector<std::uint8_t> bytes;
};

// Every stage combination of archive entries, as the flag words packers write.
std::vector<std::uint32_t> AllStageCombinations();

std::vector<FuzzSeed> MakeFuzzSeeds();

}  // namespace tool
