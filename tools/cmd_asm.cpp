// velmora-tool asm SRC OUT: assembles a script listing (UTF-8) into a script
// file as the game reads it.
#include <string>

#include "tools/command.h"
#include "tools/lib/file_io.h"
#include "tools/lib/script_listing.h"

namespace {

int Run(const tool::Args& args) {
  if (args.size() != 2) return tool::Fail(2, "usage: asm SRC OUT");
  auto listing = tool::ReadHostFile(args[0]);
  if (!listing) return tool::Fail(1, "cannot read " + args[0]);
  tool::AssembledScript script = tool::AssembleScript(std::string(listing->begin(), listing->end()));
  if (!script.ok) return tool::Fail(1, script.error);
  if (!tool::WriteHostFile(args[1], script.bytes)) return tool::Fail(1, "cannot write " + args[1]);
  return 0;
}

tool::Command reg("asm", "SRC OUT   assemble a script listing (syntax: tools/lib/script_listing.h)", &Run);

}  // namespace
