// velmora-tool fuzz-seeds DIR: writes the fuzz targets' seeds as
// DIR/TARGET/NAME (the committed ones live in fuzz/seeds).
#include <filesystem>

#include "tools/command.h"
#include "tools/lib/file_io.h"
#include "tools/lib/fuzz_seeds.h"

namespace {

int Run(const tool::Args& args) {
  if (args.size() != 1) return tool::Fail(2, "usage: fuzz-seeds DIR");
  namespace fs = std::filesystem;
  for (const tool::FuzzSeed& seed : tool::MakeFuzzSeeds()) {
    const fs::path dir = fs::path(args[0]) / seed.target;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !tool::WriteHostFile((dir / seed.name).string(), seed.bytes))
      return tool::Fail(1, "cannot write " + (dir / seed.name).string());
  }
  return 0;
}

tool::Command reg("fuzz-seeds", "DIR   write the fuzz targets' seeds as DIR/TARGET/NAME", &Run);

}  // namespace
