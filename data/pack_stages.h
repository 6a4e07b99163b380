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

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
// the total reaches 65,536. Cumulative counts are kept in two levels, 16
// blocks of 16 byte symbols, so a look-up or an update touches a few short
// runs of 16-bit counts (every sum below the end mark stays under 65,536).
class RangeModel {
 public:
  RangeModel();
  std::uint32_t total() const { return total_; }
  std::uint32_t Freq(std::uint32_t symbol) const { return freq_[symbol]; }
  // Sum of the frequencies of the symbols below `symbol`.
  std::uint32_t Cum(std::uint32_t symbol) const;
  // The symbol whose interval holds `value` (< total()), with its Cum.
  std::uint32_t Find(std::uint32_t value, std::uint32_t* cum) const;
  // The same look-up when the symbol lies in block b (< 16), which skips the
  // search among the blocks; false when it does not.
  bool FindInBlock(std::uint32_t b, std::uint32_t value, std::uint32_t* symbol, std::uint32_t* cum) const;
  void Update(std::uint32_t symbol);

 private:
  std::uint32_t FindWithin(std::uint32_t b, std::uint32_t base, std::uint32_t value, std::uint32_t* cum) const;
  void Rebuild();
  std::uint32_t freq_[kRangeSymbols];
  std::uint16_t blockEnd_[16];   // Cum of the first symbol of block b + 1
  std::uint16_t inner_[16][16];  // within block b, the sum through symbol k
  std::uint32_t total_ = 0;
};

// The model's hot paths, inline for the decoder's loop.
namespace pack_detail {

// How many of the 16 ascending counts at `sums` are at most `value`
// (value < 65,536), and adds 1 to those at index `from` and above.
#if defined(__SSE2__)
inline std::uint32_t CountAtMost(const std::uint16_t* sums, std::uint32_t value) {
  __m128i v = _mm_set1_epi16(static_cast<short>(value));
  __m128i zero = _mm_setzero_si128();
  // a <= v exactly when the saturating difference a - v is 0.
  __m128i lo = _mm_cmpeq_epi16(_mm_subs_epu16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sums)), v), zero);
  __m128i hi = _mm_cmpeq_epi16(_mm_subs_epu16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sums + 8)), v), zero);
  std::uint32_t mask = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(lo, hi)));
  return static_cast<std::uint32_t>(__builtin_ctz(~mask));  // the lanes at most value come first
}
inline void AddFrom(std::uint16_t* sums, std::uint32_t from) {
  __m128i limit = _mm_set1_epi16(static_cast<short>(from) - 1);
  __m128i lowIndex = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
  __m128i highIndex = _mm_setr_epi16(8, 9, 10, 11, 12, 13, 14, 15);
  auto* p = reinterpret_cast<__m128i*>(sums);
  _mm_storeu_si128(p, _mm_sub_epi16(_mm_loadu_si128(p), _mm_cmpgt_epi16(lowIndex, limit)));
  _mm_storeu_si128(p + 1, _mm_sub_epi16(_mm_loadu_si128(p + 1), _mm_cmpgt_epi16(highIndex, limit)));
}
#else
inline std::uint32_t CountAtMost(const std::uint16_t* sums, std::uint32_t value) {
  std::uint32_t n = 0;
  for (int j = 0; j < 16; ++j) n += sums[j] <= value;
  return n;
}
inline void AddFrom(std::uint16_t* sums, std::uint32_t from) {
  for (std::uint32_t j = from; j < 16; ++j) ++sums[j];
}
#endif

// Rows of a Burrows-Wheeler block stay below 2^23.
inline constexpr std::uint32_t kWalkRowMask = 0x7FFFFF;
// Undoes the Burrows-Wheeler transform of an m-byte block (1 <= m <= 2^23)
// from its transform vector: entry r holds the block byte of row r in bits
// 0-7 and T[r], the row that follows r, above them. dst[k] receives the
// block byte of row T^(k+1)(primary). False when memory runs out. Bit 31 of
// the entries is used while walking and is 0 again on return.
bool WalkBwt(std::uint32_t* t, std::uint32_t primary, std::uint32_t m, std::uint8_t* dst);

}  // namespace pack_detail

// The symbol of block b whose interval holds `value`, `base` being the Cum of
// the block's first symbol.
inline std::uint32_t RangeModel::FindWithin(std::uint32_t b, std::uint32_t base, std::uint32_t value,
                                            std::uint32_t* cum) const {
  std::uint32_t k = pack_detail::CountAtMost(inner_[b], value - base);
  *cum = base + (k ? inner_[b][k - 1] : 0);
  return 16 * b + k;
}

inline std::uint32_t RangeModel::Find(std::uint32_t value, std::uint32_t* cum) const {
  std::uint32_t b = pack_detail::CountAtMost(blockEnd_, value);
  if (b == 16) {
    *cum = blockEnd_[15];
    return 256;
  }
  return FindWithin(b, b ? blockEnd_[b - 1] : 0, value, cum);
}

inline bool RangeModel::FindInBlock(std::uint32_t b, std::uint32_t value, std::uint32_t* symbol,
                                    std::uint32_t* cum) const {
  std::uint32_t base = b ? blockEnd_[b - 1] : 0;
  if (value - base >= std::uint32_t{blockEnd_[b]} - base) return false;
  *symbol = FindWithin(b, base, value, cum);
  return true;
}

inline void RangeModel::Update(std::uint32_t symbol) {
  ++freq_[symbol];
  ++total_;
  if (symbol < 256) {
    pack_detail::AddFrom(inner_[symbol / 16], symbol % 16);
    pack_detail::AddFrom(blockEnd_, symbol / 16);
  }
  if (total_ >= kRangeHalveAt) {
    for (auto& f : freq_) f = (f | 2) >> 1;
    Rebuild();
  }
}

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
