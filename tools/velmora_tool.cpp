/*
 * Dispatches the first command-line word to a handler in a name-keyed table, which Command
 * constructors fill and which must be complete before main looks a name up.
 */
#include <cstdio>
#include <map>
#include <string>

#include "tools/command.h"

namespace tool {
namespace {

struct Entry {
  const char* usage;
  Run run;
};

// A function-local static is built on first use, so a Command constructed during static
// initialization finds the map ready whatever the link order.
std::map<std::string, Entry>& Registry() {
  static std::map<std::string, Entry> r;
  return r;
}

int Help() {
  std::printf("usage: velmora-tool COMMAND ARGS...\ncommands:\n");
  for (auto& [name, e] : Registry()) std::printf("  %s %s\n", name.c_str(), e.usage);
  return 0;
}

}  // namespace

// Keeps the usage pointer, not its text, so the string must outlive the table; a repeated name
// replaces the earlier entry.
Command::Command(const char* name, const char* usage, Run run) { Registry()[name] = {usage, run}; }

int Fail(int status, const std::string& message) {
  std::fprintf(stderr, "velmora-tool: %s\n", message.c_str());
  return status;
}

}  // namespace tool

int main(int argc, char** argv) {
  if (argc < 2 || std::string(argv[1]) == "help" || std::string(argv[1]) == "--help") return tool::Help();
  auto it = tool::Registry().find(argv[1]);
  if (it == tool::Registry().end()) {
    tool::Fail(2, std::string("unknown command ") + argv[1]);
    tool::Help();
    return 2;
  }
  // argc is at least 2 here, so with no further words the range is empty.
  tool::Args args(argv + 2, argv + argc);
  return it->second.run(args);
}
