/*
 * Packs a byte block through a chain of reversible stages picked by flag bits, each stage reading
 * the whole output of the one before. The recency, range and LZSS coders open with their input
 * size as four big-endian bytes; the Burrows-Wheeler stage instead puts its row index at the end.
 * Model and list state is built afresh in each call and moves on symbol by symbol, so the order of
 * coding and updating is part of the format.
 */
#include "tools/lib/stage_encoders.h"

#include <algorithm>
#include <memory>

#include "data/pack_stages.h"

namespace tool {
namespace {

void PutBigEndian32(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

Bytes WithSizeHeader(std::size_t size) {
  Bytes out;
  PutBigEndian32(out, static_cast<std::uint32_t>(size));
  return out;
}

// Bits, most significant first; the last byte is padded with zeros.
class BitWriter {
 public:
  explicit BitWriter(Bytes& out) : out_(out) {}
  void Put(std::uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) {
      if (used_ == 0) out_.push_back(0);
      // Put(5, 3) on a fresh writer leaves the byte 0xA0.
      out_.back() |= static_cast<std::uint8_t>(((value >> i) & 1) << (7 - used_));
      used_ = (used_ + 1) & 7;
    }
  }

 private:
  Bytes& out_;
  int used_ = 0;
};

// Codes symbols as ever narrower intervals that start at low_ and are range_ wide. Cum and Freq
// have to be read before Update, since the decoder knows only the earlier symbols.
class RangeEncoder {
 public:
  explicit RangeEncoder(Bytes& out) : out_(out), model_(std::make_unique<RangeModel>()) {}
  void Encode(std::uint32_t s) {
    std::uint32_t r = range_ / model_->total();
    low_ += model_->Cum(s) * r;
    range_ = model_->Freq(s) * r;
    if (s == 256) return;  // the decoder stops at the end mark
    model_->Update(s);
    // Once both ends of the interval share their top byte, that byte can no longer change and is
    // written out.
    while (((low_ + range_) ^ low_) < 0x1000000u) {
      Shift();
      range_ <<= 8;
    }
    while (range_ < 0x10000) {
      // The interval is narrow yet straddles a top-byte boundary, so it is cut at the next
      // multiple of 0x10000 to keep a carry out of bytes already written. With low_ 0x12FFF000 the
      // distance 0x1000 becomes 0x100000 after the shift; it must be computed before Shift changes
      // low_.
      range_ = 0x1000000 - ((low_ & 0xFFFF) << 8);
      Shift();
    }
  }
  void Flush() { PutBigEndian32(out_, low_); }

 private:
  void Shift() {
    out_.push_back(static_cast<std::uint8_t>(low_ >> 24));
    low_ <<= 8;
  }
  Bytes& out_;
  std::unique_ptr<RangeModel> model_;
  std::uint32_t low_ = 0;
  std::uint32_t range_ = 0xFFFFFFFF;
};

// Rotations of `in` in sorted order, by prefix doubling with counting sorts.
std::vector<std::uint32_t> SortRotations(const Bytes& in) {
  const std::uint32_t n = static_cast<std::uint32_t>(in.size());
  std::vector<std::uint32_t> sa(n), rank(n), next(n), tmp(n);
  // Indexed first by byte value and later by class number, plus one slot for the prefix sums.
  std::vector<std::uint32_t> count(std::max<std::uint32_t>(n, 256) + 1);
  for (std::uint32_t i = 0; i < n; ++i) ++count[in[i] + 1];
  for (std::size_t c = 1; c < count.size(); ++c) count[c] += count[c - 1];
  for (std::uint32_t i = 0; i < n; ++i) sa[count[in[i]]++] = i;
  std::uint32_t classes = 0;
  for (std::uint32_t j = 0; j < n; ++j) {
    if (j > 0 && in[sa[j]] != in[sa[j - 1]]) ++classes;
    rank[sa[j]] = classes;
  }
  // Each round doubles the compared length. It stops once all classes differ; the bound on k ends
  // it for periodic input such as "abab", where equal rotations never separate.
  for (std::uint32_t k = 1; k < n && classes + 1 < n; k <<= 1) {
    // Ordered by the second half already; a stable sort by the first half.
    for (std::uint32_t j = 0; j < n; ++j) tmp[j] = (sa[j] + n - k) % n;
    std::fill(count.begin(), count.end(), 0);
    for (std::uint32_t i = 0; i < n; ++i) ++count[rank[i] + 1];
    for (std::size_t c = 1; c < count.size(); ++c) count[c] += count[c - 1];
    for (std::uint32_t j = 0; j < n; ++j) sa[count[rank[tmp[j]]]++] = tmp[j];
    classes = 0;
    next[sa[0]] = 0;
    for (std::uint32_t j = 1; j < n; ++j) {
      std::uint32_t a = sa[j], b = sa[j - 1];
      if (rank[a] != rank[b] || rank[(a + k) % n] != rank[(b + k) % n]) ++classes;
      next[a] = classes;
    }
    rank.swap(next);
  }
  return sa;
}

}  // namespace

Bytes EncodeRecency(const Bytes& in) {
  Bytes out = WithSizeHeader(in.size());
  BitWriter bits(out);
  RecencyList list;
  for (std::uint8_t symbol : in) {
    int rank = list.RankOf(symbol);
    if (rank) {
      // Rank 5 has two bits below its highest one and is sent as 1, 00, 101. Promote must wait
      // until the rank is read.
      int zeros = 0;
      while ((rank >> (zeros + 1)) != 0) ++zeros;
      bits.Put(1, 1);
      bits.Put(0, zeros);
      bits.Put(static_cast<std::uint32_t>(rank), zeros + 1);
    } else {
      bits.Put(0, 1);
      bits.Put(symbol, 8);
    }
    list.Promote(symbol);
  }
  return out;
}

Bytes EncodeRange(const Bytes& in) {
  Bytes out = WithSizeHeader(in.size());
  RangeEncoder coder(out);
  for (std::uint8_t symbol : in) coder.Encode(symbol);
  coder.Encode(256);
  coder.Flush();
  return out;
}

Bytes EncodeLzss(const Bytes& in) {
  constexpr std::uint32_t kMinMatch = 3, kMaxMatch = 18, kMaxChain = 256;
  constexpr std::uint32_t kHashSize = 1 << 14;
  const std::uint32_t n = static_cast<std::uint32_t>(in.size());
  Bytes out = WithSizeHeader(n);
  std::vector<std::int32_t> head(kHashSize, -1), prev(n, -1);
  auto hash = [&](std::uint32_t i) { return ((in[i] << 6) ^ (in[i + 1] << 3) ^ in[i + 2]) & (kHashSize - 1); };
  auto insert = [&](std::uint32_t i) {
    // Fewer than three bytes remain, too few to hash.
    if (i + kMinMatch > n) return;
    std::uint32_t h = hash(i);
    prev[i] = head[h];
    head[h] = static_cast<std::int32_t>(i);
  };
  std::size_t flagAt = 0;
  // Starting at 8 makes the first item open a flag byte.
  int items = 8;
  for (std::uint32_t i = 0; i < n;) {
    if (items == 8) {
      flagAt = out.size();
      out.push_back(0);
      items = 0;
    }
    std::uint32_t bestLength = 0, bestDistance = 0;
    if (i + kMinMatch <= n) {
      std::uint32_t limit = std::min(kMaxMatch, n - i);
      std::uint32_t chain = 0;
      for (std::int32_t c = head[hash(i)]; c >= 0 && chain < kMaxChain; c = prev[c], ++chain) {
        std::uint32_t distance = i - static_cast<std::uint32_t>(c);
        // Chains run from newest to oldest, so the rest are farther still.
        if (distance > kLzssRingSize) break;
        std::uint32_t length = 0;
        while (length < limit && in[c + length] == in[i + length]) ++length;
        if (length > bestLength) {
          bestLength = length;
          bestDistance = distance;
          if (length == limit) break;
        }
      }
    }
    if (bestLength >= kMinMatch) {
      std::uint32_t p = (kLzssStart + i - bestDistance) & (kLzssRingSize - 1);
      out.push_back(static_cast<std::uint8_t>(p));
      // Position 0x123 with length 5 gives the bytes 0x23 and 0x12.
      out.push_back(static_cast<std::uint8_t>(((p >> 4) & 0xF0) | (bestLength - kMinMatch)));
      // Positions inside the match are indexed too, so later matches can start there.
      for (std::uint32_t k = 0; k < bestLength; ++k) insert(i + k);
      i += bestLength;
    } else {
      out[flagAt] |= static_cast<std::uint8_t>(1 << items);
      out.push_back(in[i]);
      insert(i);
      ++i;
    }
    ++items;
  }
  return out;
}

Bytes EncodeBwt(const Bytes& in) {
  const std::uint32_t n = static_cast<std::uint32_t>(in.size());
  Bytes out;
  out.reserve(n + 4);
  std::uint32_t primary = 0;
  if (n > 0) {
    std::vector<std::uint32_t> sa = SortRotations(in);
    for (std::uint32_t j = 0; j < n; ++j) {
      // For "banana" this column is "nnbaaa" and primary is 3.
      out.push_back(in[(sa[j] + n - 1) % n]);
      if (sa[j] == 0) primary = j;
    }
  }
  PutBigEndian32(out, primary);
  return out;
}

Bytes EncodeStages(const Bytes& in, std::uint32_t* flags) {
  Bytes data = in;
  if ((*flags & PackFlagBwt) && data.size() > kBwtMaxBlock) *flags &= ~PackFlagBwt;
  if (*flags & PackFlagBwt) data = EncodeBwt(data);
  if (*flags & PackFlagLzss) data = EncodeLzss(data);
  if (*flags & PackFlagRange) data = EncodeRange(data);
  if (*flags & PackFlagRecency) data = EncodeRecency(data);
  if (*flags & PackFlagScramble) ScrambleWords(data.data(), static_cast<std::uint32_t>(data.size()));
  return data;
}

}  // namespace tool
