// Test seams of the file services: map the virtual "c:\game" onto a test
// directory instead of the process's current directory, serve the game's
// files from memory, and make closes or writes fail as a broken disk would.
#pragma once
#include <string>

#include "platform/fake/scoped_service.h"
#include "platform/files.h"
#include "platform/memory_disk.h"

namespace plat {

// c:\game is `hostDir` while the object lives.
class ScopedGameRoot {
 public:
  explicit ScopedGameRoot(const std::string& hostDir) { detail::SetGameRootOverride(hostDir); }
  ~ScopedGameRoot() { detail::SetGameRootOverride(""); }
  ScopedGameRoot(const ScopedGameRoot&) = delete;
  ScopedGameRoot& operator=(const ScopedGameRoot&) = delete;
};

// The game's files come from memory while the object lives: c:\game holds
// exactly the files put on it (and the directories their paths pass through),
// c:\game.dat only when put there, and no host file is read, written or made
// (writes and new directories fail, or with TakeWrites(true) are kept on the
// disk, in memory, until it is cleared). Every loader then reads them as it reads
// the host's: CreateFileForRead, OpenPacked and MemoryFile, FileStream, the
// Ogg decoder, FindFile. A fuzz target keeps one for the whole run and puts
// each input in place, without a copy:
//
//   static plat::ScopedMemoryDisk disk;
//   disk->Put("c:\\game\\bmp.dat", data, size);  // any virtual path, any case
//   MemoryFile file;
//   file.Open("bmp\\a.bmp");                     // an entry of that archive
//   disk->Clear();                               // before the bytes go
//
// Put replaces the file at the same path. The bytes must outlive every read
// and open handle: a target clears the disk before it returns.
using ScopedMemoryDisk = ScopedService<MemoryDisk, &detail::SetMemoryDisk>;

// The given faults hold while the object lives.
class ScopedFileFaults {
 public:
  explicit ScopedFileFaults(const FileFaults& faults) { detail::SetFileFaults(faults); }
  ~ScopedFileFaults() { detail::SetFileFaults({}); }
  ScopedFileFaults(const ScopedFileFaults&) = delete;
  ScopedFileFaults& operator=(const ScopedFileFaults&) = delete;
};

}  // namespace plat
