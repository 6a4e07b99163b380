// Whole-file reading and writing for the tool, the tests and the benchmarks
// (host paths, not the game's virtual ones).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tool {

std::optional<std::vector<std::uint8_t>> ReadHostFile(const std::string& path);
bool WriteHostFile(const std::string& path, const void* data, std::size_t size);
inline bool WriteHostFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  return WriteHostFile(path, bytes.data(), bytes.size());
}

}  // namespace tool

namespace tool {

// The game reaches only its own directory (c:\game is the current one), so a
// host file is handed to the game's loaders by entering the file's directory
// and naming the file there. On success returns the file's CP932 name; `exact`
// is false when the UTF-8 name has no CP932 form (the game cannot name it).
// Make output paths absolute before calling: the current directory changes.
struct GameName {
  std::string name;
  bool exact = true;
};
std::optional<GameName> EnterDirectoryOf(const std::string& hostPath, std::string* error);

}  // namespace tool
