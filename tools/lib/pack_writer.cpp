/*
 * Lays an archive out in one growing buffer: the zeroed header and index come first, then the
 * items' stored bytes are appended while their index entries are filled in behind them.
 * MakePackItem does the encoding beforehand, so WritePackArchive copies bytes as they stand.
 */
#include "tools/lib/pack_writer.h"

#include <cstring>

#include "data/memory_file.h"
#include "tools/lib/stage_encoders.h"

namespace tool {
namespace {

void PutLittleEndian32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

PackItem MakePackItem(const std::string& name, const Bytes& raw, std::uint32_t flags) {
  PackItem item;
  item.name = name;
  // EncodeStages may change flags through the pointer, so the item takes them only after the call.
  item.stored = EncodeStages(raw, &flags);
  item.flags = flags;
  return item;
}

Bytes WritePackArchive(const std::vector<PackItem>& items, std::optional<std::int32_t> countOverride) {
  const std::size_t indexEnd = kPackHeaderSize + items.size() * sizeof(PackEntry);
  Bytes out(indexEnd, 0);
  std::memcpy(out.data(), kPackMagic, sizeof kPackMagic);
  PutLittleEndian32(out.data() + 12,
                    static_cast<std::uint32_t>(countOverride.value_or(static_cast<std::int32_t>(items.size()))));
  for (std::size_t i = 0; i < items.size(); ++i) {
    const PackItem& item = items[i];
    // Worked out anew for each item, because the insert below can move the buffer.
    std::uint8_t* e = out.data() + kPackHeaderSize + i * sizeof(PackEntry);
    // The name field is 32 bytes, zero-filled; a 32-byte name fills it without a terminator.
    // NOLINTNEXTLINE(bugprone-not-null-terminated-result)
    std::memcpy(e, item.name.data(), std::min<std::size_t>(item.name.size(), 32));
    std::uint32_t size = static_cast<std::uint32_t>(item.stored.size());
    // Before the insert, out.size() is exactly where this item's bytes will start.
    PutLittleEndian32(e + 32, item.offset.value_or(static_cast<std::uint32_t>(out.size())));
    PutLittleEndian32(e + 36, item.flags);
    PutLittleEndian32(e + 40, item.allocSize.value_or(size));
    PutLittleEndian32(e + 44, item.readSize.value_or(size));
    out.insert(out.end(), item.stored.begin(), item.stored.end());
  }
  return out;
}

}  // namespace tool
