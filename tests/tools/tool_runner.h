// Runs the built velmora-tool from a tools test: its exit status and what it
// printed (stdout and stderr together).
#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace testing_support {

inline std::filesystem::path ToolPath() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "tools" / "velmora-tool";
}

struct ToolOutcome {
  int status = -1;
  std::string out;
};

inline ToolOutcome RunTool(const std::string& args) {
  std::string command = std::string("'") + ToolPath().string() + "' " + args + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  ToolOutcome outcome;
  if (!pipe) return outcome;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) outcome.out.append(buf, n);
  int raw = ::pclose(pipe);
  outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return outcome;
}

}  // namespace testing_support
