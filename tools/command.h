// velmora-tool's commands: each cmd_*.cpp defines one and registers it with a
// static Command object; main() dispatches on the first argument.
#pragma once
#include <string>
#include <vector>

namespace tool {

using Args = std::vector<std::string>;
using Run = int (*)(const Args& args);  // args after the command name; returns the exit status

struct Command {
  Command(const char* name, const char* usage, Run run);
};

// Prints "velmora-tool: MESSAGE" to stderr and returns `status`.
int Fail(int status, const std::string& message);

}  // namespace tool
