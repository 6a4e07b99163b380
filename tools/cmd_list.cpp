// velmora-tool list ARCHIVE: one line per index entry: name, offset, flags in
// hex, allocSize, readSize.
#include <cstdio>
#include <cstring>

#include "data/memory_file.h"
#include "platform/text.h"
#include "tools/command.h"

namespace {

int Run(const tool::Args& args) {
  if (args.size() != 1) return tool::Fail(2, "usage: list ARCHIVE");
  plat::HANDLE archive = plat::OpenHostFileForRead(args[0]);
  if (!archive) return tool::Fail(1, "cannot open " + args[0]);
  // The callback returns false for every entry, so it never asks the scan to stop, and kNotListed
  // is the one result taken as success below; any other is reported as an error after the lines
  // already printed.
  PackLookup lookup = ScanPackIndex(archive, [](const PackEntry& e) {
    // A name that fills its field has no terminating zero, hence the bounded search.
    const void* zero = std::memchr(e.name, 0, sizeof e.name);
    std::size_t length = zero ? static_cast<const char*>(zero) - e.name : sizeof e.name;
    std::printf("%s %u 0x%x %u %u\n", plat::Cp932ToUtf8(std::string(e.name, length)).c_str(), e.offset, e.flags,
                e.allocSize, e.readSize);
    return false;
  });
  plat::CloseHandle(archive);
  if (lookup != PackLookup::kNotListed) return tool::Fail(1, args[0] + ": " + PackLookupText(lookup));
  return 0;
}

tool::Command reg("list", "ARCHIVE   list the index: name offset flags allocSize readSize", &Run);

}  // namespace
