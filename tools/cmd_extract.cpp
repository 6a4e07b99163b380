// velmora-tool extract ARCHIVE NAME OUT: writes entry NAME decoded by the
// game's own reading and decoding code; a missing entry or a failed check
// ends with status 1 and the reason.
#include <algorithm>

#include "data/memory_file.h"
#include "data/paths.h"
#include "platform/text.h"
#include "tools/command.h"
#include "tools/lib/file_io.h"

namespace {

int Run(const tool::Args& args) {
  if (args.size() != 3) return tool::Fail(2, "usage: extract ARCHIVE NAME OUT");
  plat::HANDLE archive = plat::OpenHostFileForRead(args[0]);
  if (!archive) return tool::Fail(1, "cannot open " + args[0]);
  std::string name = plat::Utf8ToCp932(args[1]);
  std::replace(name.begin(), name.end(), '/', '\\');
  PackEntry entry{};
  PackLookup lookup = FindPackEntry(archive, LowerSjis(name), &entry);
  if (lookup != PackLookup::kFound) {
    plat::CloseHandle(archive);
    return tool::Fail(1, args[1] + ": " + PackLookupText(lookup));
  }
  MemoryFile file;
  if (file.LoadFromHandle(archive, entry) != kMemoryFileOk) return tool::Fail(1, args[1] + ": " + file.FailureReason());
  if (!tool::WriteHostFile(args[2], file.Data(), file.Size())) return tool::Fail(1, "cannot write " + args[2]);
  return 0;
}

tool::Command reg("extract", "ARCHIVE NAME OUT   write one entry, decoded as the game reads it", &Run);

}  // namespace
