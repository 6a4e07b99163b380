// Encoders of the archive packing stages, each the exact inverse of its
// decoder in data/pack_stages.h (the same headers, bit orders and
// models), and the pipeline that applies the stages a flag word selects in the
// reverse of the decoding order.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tool {

using Bytes = std::vector<std::uint8_t>;

Bytes EncodeRecency(const Bytes& in);
// The range coder mirrors the decoder's subdivision, halving and both
// normalisation loops, emitting low's top byte at each shift, and ends with
// the end mark and low's 4 bytes big-endian.
Bytes EncodeRange(const Bytes& in);
Bytes EncodeLzss(const Bytes& in);
// The block of last characters of the sorted rotations, then the row of the
// original among them (4 bytes big-endian). At most 8 MiB.
Bytes EncodeBwt(const Bytes& in);

// Applies the stages selected by `flags` (any of 0x100, 0x200, 0x2, 0x1,
// 0x10000), Burrows-Wheeler first and the scramble last. An input above the
// Burrows-Wheeler limit is packed without that stage; `flags` is updated to
// what was applied.
Bytes EncodeStages(const Bytes& in, std::uint32_t* flags);

}  // namespace tool
