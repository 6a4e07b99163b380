// The decoding stages of archive entries, undone in a fixed order: scramble,
// recency, range, LZSS, Burrows-Wheeler. Every stage but the scramble starts
// with a 4-byte big-endian header: the size of its output (for BWT the
// primary index trails the block instead). Each call keeps its working state
// to itself, so decoding is re-entrant and never depends on earlier entries.
// Damaged input (a stream that ends early, yields more or fewer bytes than
// announced, or names what cannot be) fails cleanly without reading or
// writing outside the buffers.
#pragma once
#include <cstdint>

inline constexpr std::uint32_t PackFlagScramble = 0x10000;
inline constexpr std::uint32_t PackFlagRecency = 0x1;
inline constexpr std::uint32_t PackFlagRange = 0x2;
inline constexpr std::uint32_t PackFlagLzss = 0x200;
inline constexpr std::uint32_t PackFlagBwt = 0x100;
inline constexpr std::uint32_t PackFlagMask = 0xFFFFFF;  // bits that select stages

// The scramble XORs each whole little-endian 32-bit word with successive
// xorshift32 outputs (x ^= x << 13; x ^= x >> 17; x ^= x << 5) of a generator
// started from this key for every entry; trailing 1-3 bytes stay as they are.
// It is its own inverse, so the packer uses the same routine. It hides the
// data from casual view and is no secret.
inline constexpr std::uint32_t kPackScrambleKey = 0x5645'4C4Du;  // "VELM"

inline constexpr std::uint32_t kBwtMaxBlock = 8388608;  // 8 MiB
inline constexpr std::uint32_t kLzssRingSize = 4096;
inline constexpr std::uint32_t kLzssStart = 0xFEE;
inline constexpr std::uint32_t kRangeSymbols = 257;  // 256 bytes and the end mark
inline constexpr std::uint32_t kRangeHalveAt = 0x10000;

enum class StageStatus { kOk, kDamaged, kNoMemory };
struct StageResult {
  StageStatus status = StageStatus::kOk;
  const char* reason = "";  // which check failed
  bool ok() const { return status == StageStatus::kOk; }
};

// A heap buffer of the one allocator every memory-file buffer comes from.
std::uint8_t* PackAlloc(std::uint32_t size);
void PackFree(std::uint8_t* data);

// A (pointer, size) pair handed from stage to stage; owns its bytes.
struct PackBuffer {
  std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
};

void ScrambleWords(std::uint8_t* data, std::uint32_t size);

// The recency list of both directions: at most 15 symbols, rank 1 the most
// recent.
class RecencyList {
 public:
  static constexpr int kMaxLength = 15;
  int length() const { return length_; }
  // The rank of `symbol`, 0 when it is not listed.
  int RankOf(std::uint8_t symbol) const;
  std::uint8_t AtRank(int rank) const { return symbols_[rank - 1]; }
  // Makes `symbol` the most recent; the least recent leaves a full list.
  void Promote(std::uint8_t symbol);

 private:
  std::uint8_t symbols_[kMaxLength + 1] = {};
  int length_ = 0;
};

// The adaptive order-0 model of the range stage, shared by the encoder and
// the decoder: 257 frequencies starting at 1, halved with (f | 2) >> 1 once
// the total reaches 65,536. Cumulative counts come from a Fenwick tree.
class RangeModel {
 public:
  RangeModel();
  std::uint32_t total() const { return total_; }
  std::uint32_t Freq(std::uint32_t symbol) const { return freq_[symbol]; }
  // Sum of the frequencies of the symbols below `symbol`.
  std::uint32_t Cum(std::uint32_t symbol) const;
  // The symbol whose interval holds `value` (< total()), with its Cum.
  std::uint32_t Find(std::uint32_t value, std::uint32_t* cum) const;
  void Update(std::uint32_t symbol);

 private:
  static constexpr std::uint32_t kTreeSize = 512;  // a power of two above 257
  void Rebuild();
  std::uint32_t freq_[kRangeSymbols];
  std::uint32_t tree_[kTreeSize + 1];  // 1-based
  std::uint32_t total_ = 0;
};

// Each decoder reads `in` and on success hands a new buffer of exactly the
// announced size to `out`; on failure `out` is left empty.
StageResult DecodeRecency(const std::uint8_t* in, std::uint32_t inSize, PackBuffer* out);
StageResult DecodeRange(const std::uint8_t* in, std::uint32_t inSize, PackBuffer* out);
StageResult DecodeLzss(const std::uint8_t* in, std::uint32_t inSize, PackBuffer* out);
StageResult DecodeBwt(const std::uint8_t* in, std::uint32_t inSize, PackBuffer* out);

// Runs the stages `flags` selects over `buffer`, each stage's output
// replacing (and releasing) its input. On failure the buffer is released and
// left empty.
StageResult RunPackStages(std::uint32_t flags, PackBuffer* buffer);
