#include "data/pack_stages.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "data/memory_file.h"

namespace {

// A recency symbol takes at least 2 bits; an LZSS match of 18 bytes takes 2
// bytes and one flag bit.
constexpr std::uint32_t kRecencyMaxPerByte = 4;
constexpr std::uint32_t kLzssMaxPerByte = 9;

StageResult Damaged(const char* reason) { return {StageStatus::kDamaged, reason}; }
StageResult NoMemory(const char* reason) { return {StageStatus::kNoMemory, reason}; }

std::uint32_t BigEndian32(const std::uint8_t* p) {
  return (static_cast<std::uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

struct FreeDeleter {
  void operator()(std::uint8_t* p) const { PackFree(p); }
};
using Owned = std::unique_ptr<std::uint8_t, FreeDeleter>;

// Reads the 4-byte output size and allocates the output. `maxPerByte` bounds
// how many bytes one input byte can yield (0: no bound), so that a size the
// stream can never reach is refused before anything is allocated.
StageResult StartOutput(const std::uint8_t* in, std::uint32_t inSize, const char* stage, std::uint32_t maxPerByte,
                        Owned* out, std::uint32_t* n) {
  if (inSize < 4) return Damaged(stage);
  *n = BigEndian32(in);
  if (*n > kMaxMemoryFileSize) return NoMemory("stage output size above the allocation cap");
  if (maxPerByte && *n > std::uint64_t{inSize - 4} * maxPerByte) return Damaged("stage output size beyond its input");
  out->reset(PackAlloc(*n));
  if (!*out) return NoMemory("stage output allocation failed");
  return {};
}

StageResult Finish(Owned* data, std::uint32_t size, PackBuffer* out) {
  out->data = data->release();
  out->size = size;
  return {};
}

// Bits of a byte stream, most significant first.
class BitReader {
 public:
  BitReader(const std::uint8_t* in, std::uint32_t size) : in_(in), size_(size) {}
  // 0 or 1, or -1 past the end.
  int Bit() {
    if (pos_ >= size_) return -1;
    int bit = (in_[pos_] >> (7 - used_)) & 1;
    if (++used_ == 8) {
      used_ = 0;
      ++pos_;
    }
    return bit;
  }

 private:
  const std::uint8_t* in_;
  std::uint32_t size_;
  std::uint32_t pos_ = 0;
  int used_ = 0;
};

// -1 when the input ends, -2 for a rank of 16 or more.
int ReadGamma(BitReader& bits) {
  int zeros = 0;
  for (;;) {
    int bit = bits.Bit();
    if (bit < 0) return -1;
    if (bit == 1) break;
    if (++zeros >= 4) return -2;
  }
  int g = 1;
  for (int i = 0; i < zeros; ++i) {
    int bit = bits.Bit();
    if (bit < 0) return -1;
    g = (g << 1) | bit;
  }
  return g;
}

int ReadLiteral(BitReader& bits) {
  int value = 0;
  for (int i = 0; i < 8; ++i) {
    int bit = bits.Bit();
    if (bit < 0) return -1;
    value = (value << 1) | bit;
  }
  return value;
}

// Copies one LZSS match of `length` bytes from `distance` back (1..4096);
// bytes before the start of the output come from the zeroed ring.
inline void CopyMatch(std::uint8_t* out, std::uint32_t o, std::uint32_t distance, std::uint32_t length) {
  std::uint8_t* dst = out + o;
  if (distance > o) {
    std::uint32_t zeros = distance - o < length ? distance - o : length;
    std::memset(dst, 0, zeros);
    dst += zeros;
    length -= zeros;
    // The rest continues from the output's first byte, possibly overlapping.
    for (std::uint32_t k = 0; k < length; ++k) dst[k] = out[k];
    return;
  }
  const std::uint8_t* src = dst - distance;
  if (distance >= length) {
    std::memcpy(dst, src, length);
  } else {
    for (std::uint32_t k = 0; k < length; ++k) dst[k] = src[k];
  }
}

// Counts the bytes of `in` into two tables, alternately, so that a run of one
// byte does not wait on one counter.
void CountBytes(const std::uint8_t* in, std::uint32_t size, std::uint32_t* even, std::uint32_t* odd) {
  std::uint32_t i = 0;
  for (; i + 2 <= size; i += 2) {
    ++even[in[i]];
    ++odd[in[i + 1]];
  }
  if (i < size) ++even[in[i]];
}

}  // namespace

std::uint8_t* PackAlloc(std::uint32_t size) { return static_cast<std::uint8_t*>(std::malloc(size ? size : 1)); }
void PackFree(std::uint8_t* data) { std::free(data); }

void ScrambleWords(std::uint8_t* data, std::uint32_t size) {
  std::uint32_t x = kPackScrambleKey;
  for (std::uint32_t i = 0; i + 4 <= size; i += 4) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    data[i] ^= static_cast<std::uint8_t>(x);
    data[i + 1] ^= static_cast<std::uint8_t>(x >> 8);
    data[i + 2] ^= static_cast<std::uint8_t>(x >> 16);
    data[i + 3] ^= static_cast<std::uint8_t>(x >> 24);
  }
}

// --- Recency

int RecencyList::RankOf(std::uint8_t symbol) const {
  for (int i = 0; i < length_; ++i)
    if (symbols_[i] == symbol) return i + 1;
  return 0;
}

void RecencyList::Promote(std::uint8_t symbol) {
  int rank = RankOf(symbol);
  int moved = rank ? rank - 1 : length_;
  std::memmove(symbols_ + 1, symbols_, moved);
  symbols_[0] = symbol;
  if (!rank && ++length_ > kMaxLength) length_ = kMaxLength;
}

StageResult DecodeRecency(const std::uint8_t* in, std::uint32_t inSize, PackBuffer* out) {
  Owned data;
  std::uint32_t n = 0;
  StageResult start = StartOutput(in, inSize, "recency header cut short", kRecencyMaxPerByte, &data, &n);
  if (!start.ok()) return start;
  BitReader bits(in + 4, inSize - 4);
  RecencyList list;
  for (std::uint32_t k = 0; k < n; ++k) {
    int bit = bits.Bit();
    int symbol;
    if (bit == 1) {
      int rank = ReadGamma(bits);
      if (rank == -2) return Damaged("recency rank of 16 or more");
      if (rank > list.length()) return Damaged("recency rank names no listed symbol");
      symbol = rank < 0 ? -1 : list.AtRank(rank);
    } else {
      symbol = bit < 0 ? -1 : ReadLiteral(bits);
    }
    if (symbol < 0) return Damaged("recency input ends early");
    data.get()[k] = static_cast<std::uint8_t>(symbol);
    list.Promote(static_cast<std::uint8_t>(symbol));
  }
  return Finish(&data, n, out);
}

// --- Range

RangeModel::RangeModel() {
  for (auto& f : freq_) f = 1;
  Rebuild();
}

void RangeModel::Rebuild() {
  total_ = 0;
  for (int b = 0; b < 16; ++b) {
    std::uint32_t inBlock = 0;
    for (int k = 0; k < 16; ++k) {
      inBlock += freq_[16 * b + k];
      inner_[b][k] = static_cast<std::uint16_t>(inBlock);
    }
    total_ += inBlock;
    blockEnd_[b] = static_cast<std::uint16_t>(total_);
  }
  total_ += freq_[256];
}

std::uint32_t RangeModel::Cum(std::uint32_t symbol) const {
  if (symbol == 256) return blockEnd_[15];
  std::uint32_t b = symbol / 16, k = symbol % 16;
  return (b ? blockEnd_[b - 1] : 0) + (k ? inner_[b][k - 1] : 0);
}

StageResult DecodeRange(const std::uint8_t* in, std::uint32_t inSize, PackBuffer* out) {
  if (inSize < 8) return Damaged("range header cut short");
  Owned data;
  std::uint32_t n = 0;
  StageResult start = StartOutput(in, inSize, "range header cut short", 0, &data, &n);
  if (!start.ok()) return start;
  std::uint8_t* dst = data.get();
  auto model = std::make_unique<RangeModel>();
  std::uint32_t code = BigEndian32(in + 4);
  std::uint32_t ip = 8;
  std::uint32_t low = 0;
  std::uint32_t range = 0xFFFFFFFF;
  std::uint32_t o = 0;
  // The last two distinct symbols and their cumulative counts, kept up to
  // date as the model changes. Runs and pairs are common after
  // Burrows-Wheeler, and testing a known interval needs no division.
  std::uint32_t recent[2] = {0, 1};
  std::uint32_t recentCum[2] = {0, 1};
  for (;;) {
    std::uint32_t r = range / model->total();
    std::uint32_t x = code - low;
    std::uint32_t s, cum;
    if (x - recentCum[0] * r < model->Freq(recent[0]) * r) {
      s = recent[0];
      cum = recentCum[0];
    } else if (x - recentCum[1] * r < model->Freq(recent[1]) * r) {
      s = recent[1];
      cum = recentCum[1];
    } else {
      std::uint32_t v = x / r;
      if (v >= model->total()) return Damaged("range value outside every symbol");
      // Neighbouring symbols are common too: most others share the last
      // one's block.
      if (!model->FindInBlock(recent[0] / 16, v, &s, &cum)) s = model->Find(v, &cum);
    }
    if (s == 256) break;
    if (o == n) return Damaged("range stream longer than its size");
    dst[o++] = static_cast<std::uint8_t>(s);
    low += cum * r;
    range = model->Freq(s) * r;
    std::uint32_t totalBefore = model->total();
    model->Update(s);
    if (s != recent[0]) {
      recent[1] = recent[0];
      recentCum[1] = recentCum[0];
      recent[0] = s;
      recentCum[0] = cum;
    }
    if (model->total() > totalBefore) {
      recentCum[1] += recent[1] > s;  // counts above the updated symbol grew
    } else {
      recentCum[0] = model->Cum(recent[0]);
      recentCum[1] = model->Cum(recent[1]);
    }
    while (((low + range) ^ low) < 0x1000000u) {
      if (ip == inSize) return Damaged("range input ends early");
      code = (code << 8) | in[ip++];
      low <<= 8;
      range <<= 8;
    }
    while (range < 0x10000) {
      if (ip == inSize) return Damaged("range input ends early");
      range = 0x1000000 - ((low & 0xFFFF) << 8);
      code = (code << 8) | in[ip++];
      low <<= 8;
    }
  }
  if (o != n) return Damaged("range stream shorter than its size");
  return Finish(&data, n, out);
}

// --- LZSS

StageResult DecodeLzss(const std::uint8_t* in, std::uint32_t inSize, PackBuffer* out) {
  Owned data;
  std::uint32_t n = 0;
  StageResult start = StartOutput(in, inSize, "LZSS header cut short", kLzssMaxPerByte, &data, &n);
  if (!start.ok()) return start;
  std::uint8_t* dst = data.get();
  std::uint32_t ip = 4;
  std::uint32_t o = 0;
  // The ring is the output itself: ring position (0xFEE + j) & 0xFFF holds
  // output byte j, and a position never written holds 0.
  while (ip < inSize) {
    std::uint32_t flags = in[ip++];
    for (int b = 0; b < 8 && ip < inSize; ++b, flags >>= 1) {
      if (flags & 1) {
        if (o == n) return Damaged("LZSS stream longer than its size");
        dst[o++] = in[ip++];
        continue;
      }
      if (ip + 1 >= inSize) {  // the input runs out inside a match: the stage ends
        ip = inSize;
        break;
      }
      std::uint32_t b0 = in[ip];
      std::uint32_t b1 = in[ip + 1];
      ip += 2;
      std::uint32_t p = b0 | ((b1 & 0xF0) << 4);
      std::uint32_t length = (b1 & 0x0F) + 3;
      if (length > n - o) return Damaged("LZSS stream longer than its size");
      std::uint32_t distance = ((kLzssStart + o - p - 1) & (kLzssRingSize - 1)) + 1;
      CopyMatch(dst, o, distance, length);
      o += length;
    }
  }
  if (o != n) return Damaged("LZSS stream shorter than its size");
  return Finish(&data, n, out);
}

// --- Burrows-Wheeler

namespace {

// Fills the transform vector of the m-byte block `in` (m >= 1): entry r
// holds the block byte of row r and, above it, T[r], the row that follows r.
void FillTransform(const std::uint8_t* in, std::uint32_t m, std::uint32_t* t) {
  // The rows of byte c: first those of its places in the lower half of the
  // block, then those in the upper half, each in the order of the places.
  // The halves fill their rows as two independent chains of counters.
  std::uint32_t half = m / 2;
  std::uint32_t lowerEnd[256], upperEnd[256];
  {
    std::uint32_t counts[4][256] = {};
    CountBytes(in, half, counts[0], counts[1]);
    CountBytes(in + half, m - half, counts[2], counts[3]);
    std::uint32_t sum = 0;
    for (int c = 0; c < 256; ++c) {
      sum += counts[0][c] + counts[1][c];
      lowerEnd[c] = sum;
      sum += counts[2][c] + counts[3][c];
      upperEnd[c] = sum;
    }
  }
  for (std::uint32_t j = 0; j < half; ++j) {
    std::uint32_t upper = m - 1 - j;
    std::uint32_t lower = half - 1 - j;
    std::uint32_t upperRow = --upperEnd[in[upper]];
    std::uint32_t lowerRow = --lowerEnd[in[lower]];
    t[upperRow] = (upper << 8) | in[upperRow];
    t[lowerRow] = (lower << 8) | in[lowerRow];
  }
  if (m & 1) {  // the upper half's first place
    std::uint32_t row = --upperEnd[in[half]];
    t[row] = (half << 8) | in[row];
  }
}

}  // namespace

StageResult DecodeBwt(const std::uint8_t* in, std::uint32_t inSize, PackBuffer* out) {
  if (inSize < 4) return Damaged("BWT block shorter than its index");
  std::uint32_t m = inSize - 4;
  if (m > kBwtMaxBlock) return Damaged("BWT block above 8 MiB");
  Owned data(PackAlloc(m));
  if (!data) return NoMemory("BWT output allocation failed");
  if (m == 0) return Finish(&data, 0, out);
  std::uint32_t primary = BigEndian32(in + m);
  if (primary >= m) return Damaged("BWT primary index outside the block");
  // Each transform entry carries the next row above its block byte, so a
  // step of the walk touches one entry.
  std::unique_ptr<std::uint32_t[], decltype(&std::free)> t(
      static_cast<std::uint32_t*>(std::malloc(std::size_t{m} * sizeof(std::uint32_t))), &std::free);
  if (!t) return NoMemory("count memory error");
  FillTransform(in, m, t.get());
  if (!pack_detail::WalkBwt(t.get(), primary, m, data.get())) return NoMemory("BWT walk memory error");
  return Finish(&data, m, out);
}

StageResult RunPackStages(std::uint32_t flags, PackBuffer* buffer) {
  using Decoder = StageResult (*)(const std::uint8_t*, std::uint32_t, PackBuffer*);
  static constexpr struct {
    std::uint32_t flag;
    Decoder decode;
  } kOrder[] = {{PackFlagRecency, DecodeRecency},
                {PackFlagRange, DecodeRange},
                {PackFlagLzss, DecodeLzss},
                {PackFlagBwt, DecodeBwt}};
  if (flags & PackFlagScramble) ScrambleWords(buffer->data, buffer->size);
  for (const auto& stage : kOrder) {
    if (!(flags & stage.flag)) continue;
    PackBuffer next;
    StageResult result = stage.decode(buffer->data, buffer->size, &next);
    PackFree(buffer->data);
    *buffer = next;
    if (!result.ok()) return result;
  }
  return {};
}
