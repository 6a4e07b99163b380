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
