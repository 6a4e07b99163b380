// Writing "PACKDAT." archives: the packer command and the tests' fixtures.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tool {

using Bytes = std::vector<std::uint8_t>;

// One index entry and its stored bytes. Sizes default to the stored size and
// the offset to where the writer places the bytes; tests override them to
// build damaged archives.
struct PackItem {
  std::string name;  // CP932, "\" separators, at most 31 bytes (longer is cut, with no zero)
  Bytes stored;
  std::uint32_t flags = 0;
  std::optional<std::uint32_t> allocSize;
  std::optional<std::uint32_t> readSize;
  std::optional<std::uint32_t> offset;
};

// An item holding `raw` put through the stages `flags` selects (flags is
// adjusted as EncodeStages does).
PackItem MakePackItem(const std::string& name, const Bytes& raw, std::uint32_t flags);

// The archive: magic, reserved word, count (or `countOverride`), the index,
// then every item's stored bytes in order.
Bytes WritePackArchive(const std::vector<PackItem>& items, std::optional<std::int32_t> countOverride = {});

}  // namespace tool
