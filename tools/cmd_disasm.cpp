// velmora-tool disasm FILE: prints a script file as a listing that asm turns
// back into the same bytes, whatever the file holds.
#include <cstdio>

#include "tools/command.h"
#include "tools/lib/file_io.h"
#include "tools/lib/script_listing.h"

namespace {

int Run(const tool::Args& args) {
  if (args.size() != 1) return tool::Fail(2, "usage: disasm FILE");
  auto script = tool::ReadHostFile(args[0]);
  if (!script) return tool::Fail(1, "cannot read " + args[0]);
  const std::string listing = tool::DisassembleScript(*script);
  std::fwrite(listing.data(), 1, listing.size(), stdout);
  return 0;
}

tool::Command reg("disasm", "FILE   print a script as a listing (mnemonics: tools/lib/script_ops.cpp)", &Run);

}  // namespace
