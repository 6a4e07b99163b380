// Test seams of the file services: map the virtual "c:\game" onto a test
// directory instead of the process's current directory, and make closes or
// writes fail as a broken disk would.
#pragma once
#include <string>

#include "platform/files.h"

namespace plat {


// c:\game is `hostDir` while the object lives.
class ScopedGameRoot {
 public:
  explicit ScopedGameRoot(const std::string& hostDir) { detail::SetGameRootOverride(hostDir); }
  ~ScopedGameRoot() { detail::SetGameRootOverride(""); }
  ScopedGameRoot(const ScopedGameRoot&) = delete;
  ScopedGameRoot& operator=(const ScopedGameRoot&) = delete;
};

// The given faults hold while the object lives.
class ScopedFileFaults {
 public:
  explicit ScopedFileFaults(const FileFaults& faults) { detail::SetFileFaults(faults); }
  ~ScopedFileFaults() { detail::SetFileFaults({}); }
  ScopedFileFaults(const ScopedFileFaults&) = delete;
  ScopedFileFaults& operator=(const ScopedFileFaults&) = delete;
};

}  // namespace plat
