/*
 * Feeds stored bytes to the scramble, recency, range, LZSS and BWT stages and checks the output or
 * the kind of failure. Fixed vectors pin down the formats, round trips through the encoders in
 * tools/lib cover long and random data, and RangeModel is tested on its own around the point where
 * its frequencies are halved. Single stages run through RunDecoder, while RoundTrip sends a buffer
 * through RunPackStages. In both, the test frees what a stage leaves behind, and a failed stage
 * must leave null.
 */
#include "data/pack_stages.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tools/lib/stage_encoders.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Decoder = StageResult (*)(const std::uint8_t*, std::uint32_t, PackBuffer*);

// Reads two digits per byte; an odd digit at the end would be dropped.
Bytes Hex(const std::string& hex) {
  Bytes out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }
Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Runs one stage and checks that it leaves a buffer exactly when it succeeds, even for empty
// output. On failure out stays unchanged.
StageResult RunDecoder(Decoder decode, const Bytes& in, Bytes* out) {
  PackBuffer buffer;
  StageResult result = decode(in.data(), static_cast<std::uint32_t>(in.size()), &buffer);
  if (result.ok()) out->assign(buffer.data, buffer.data + buffer.size);
  EXPECT_EQ(result.ok(), buffer.data != nullptr);
  PackFree(buffer.data);
  return result;
}

// For input that must decode; a failure reports the stage's own reason and gives empty bytes.
Bytes Decoded(Decoder decode, const Bytes& in) {
  Bytes out;
  StageResult result = RunDecoder(decode, in, &out);
  EXPECT_TRUE(result.ok()) << result.reason;
  return out;
}

// Both ends are included.
Bytes Seq(int from, int to) {
  Bytes out;
  for (int i = from; i <= to; ++i) out.push_back(static_cast<std::uint8_t>(i));
  return out;
}

// Sixteen literals 00..0F, so that 00 has dropped out of the list.
const Bytes kSixteenLiterals =
    Hex("00000011"
        "000040403020140C0704024140B060341C0F");

// Vectors worked out by hand from the stage definitions, so an encoder and a
// decoder cannot share one misreading.
struct Vector {
  const char* name;
  Decoder decode;
  Bytes in;
  Bytes out;
};

TEST(PackStages, HandCheckedVectors) {
  // In the recency rows a 1 bit starts a reference and rank 1 is the latest byte. 8F is that bit
  // plus 0001111, rank 15: after 00..0F it counts back from 0F to 01. In the LZSS rows the flag
  // bits are used from the lowest up, and EE F6 is a copy from ring position 0xFEE = 4078 of 6 + 3
  // = 9 bytes. After one literal "a" the copy reads bytes it has just written, which gives ten.
  const Vector vectors[] = {
      {"recency AAB", DecodeRecency, Hex("0000000320E420"), Text("AAB")},
      {"recency ABA", DecodeRecency, Hex("000000032090A8"), Text("ABA")},
      {"recency rank 15 after 00 dropped out", DecodeRecency, Cat(kSixteenLiterals, Hex("8F")),
       Cat(Seq(0, 15), Bytes{1})},
      {"range empty", DecodeRange, Hex("00000000FF00FF00"), {}},
      {"range A", DecodeRange, Hex("0000000141BD43C5"), Text("A")},
      {"range AB", DecodeRange, Hex("000000024102755C2E"), Text("AB")},
      {"lzss abcabc", DecodeLzss, Hex("0000000607616263EEF0"), Text("abcabc")},
      {"lzss overlapping copy", DecodeLzss, Hex("0000000A0161EEF6"), Text("aaaaaaaaaa")},
      {"lzss zero ring", DecodeLzss, Hex("0000000300FAF0"), Bytes(3, 0)},
      {"bwt banana", DecodeBwt, Cat(Text("nnbaaa"), Hex("00000003")), Text("banana")},
      {"bwt one byte", DecodeBwt, Cat(Text("x"), Hex("00000000")), Text("x")},
      {"bwt empty", DecodeBwt, Hex("00000000"), {}},
  };
  for (const auto& v : vectors) EXPECT_EQ(Decoded(v.decode, v.in), v.out) << v.name;
}

TEST(PackStages, LzssRingDoesNotRememberTheLastEntry) {
  // 18 literals fill ring positions 4078..4095; the next entry still reads zeros there.
  Bytes filler =
      Hex("00000012"
          "FF"
          "6162636465666768"
          "FF"
          "6970717273747576"
          "FF"
          "7778");
  // The filler goes first so that a ring shared between calls would be dirty.
  EXPECT_EQ(Decoded(DecodeLzss, filler).size(), 18u);
  // FA F0 copies 3 bytes from ring position 0xFFA = 4090, the thirteenth place the filler wrote. A
  // ring kept from the last call would give 73 74 75 instead of zeros.
  EXPECT_EQ(Decoded(DecodeLzss, Hex("0000000300FAF0")), Bytes(3, 0));
}

TEST(PackStages, DamagedInputFailsCleanly) {
  // Two kinds of failure are kept apart: sizes of FFFFFFFF are refused as kNoMemory, other
  // contradictions are kDamaged. Rank 16 fails because the list holds 15 bytes. The LZSS row with
  // 00100000 announces 1 MiB from three bytes that hold one 18-byte copy. For BWT the primary row
  // must be below the block length, so 2 is too large for "ab", and kBwtMaxBlock + 5 bytes are a
  // block one byte over the limit plus the 4-byte index.
  const struct {
    const char* name;
    Decoder decode;
    Bytes in;
    StageStatus status;
  } cases[] = {
      {"recency rank 16", DecodeRecency, Cat(kSixteenLiterals, Hex("8400")), StageStatus::kDamaged},
      {"recency rank above the list", DecodeRecency, Hex("0000000220D0"), StageStatus::kDamaged},
      {"recency input ends", DecodeRecency, Hex("0000000520E420"), StageStatus::kDamaged},
      {"recency header cut short", DecodeRecency, Hex("000000"), StageStatus::kDamaged},
      {"range value past the total", DecodeRange, Hex("00000000FFFFFFFF"), StageStatus::kDamaged},
      {"range more than announced", DecodeRange, Hex("0000000041BD43C5"), StageStatus::kDamaged},
      {"range fewer than announced", DecodeRange, Hex("00000005FF00FF00"), StageStatus::kDamaged},
      {"range header cut short", DecodeRange, Hex("0000000141BD43"), StageStatus::kDamaged},
      {"range input ends", DecodeRange, Hex("000000024102755C"), StageStatus::kDamaged},
      {"lzss more than announced", DecodeLzss, Hex("0000000207616263"), StageStatus::kDamaged},
      {"lzss fewer than announced", DecodeLzss, Hex("0000000407616263"), StageStatus::kDamaged},
      {"lzss match past the size", DecodeLzss, Hex("0000000400EEF6"), StageStatus::kDamaged},
      {"lzss header cut short", DecodeLzss, Hex("0000"), StageStatus::kDamaged},
      {"lzss size beyond what its input can yield", DecodeLzss, Hex("0010000000EEFF"), StageStatus::kDamaged},
      {"recency size beyond what its input can yield", DecodeRecency, Hex("00000009FF"), StageStatus::kDamaged},
      {"bwt primary past the block", DecodeBwt, Cat(Text("ab"), Hex("00000002")), StageStatus::kDamaged},
      {"bwt shorter than its index", DecodeBwt, Hex("000000"), StageStatus::kDamaged},
      {"bwt block above 8 MiB", DecodeBwt, Bytes(kBwtMaxBlock + 5, 0), StageStatus::kDamaged},
      {"recency size above the cap", DecodeRecency, Hex("FFFFFFFF00"), StageStatus::kNoMemory},
      {"range size above the cap", DecodeRange, Hex("FFFFFFFFFF00FF00"), StageStatus::kNoMemory},
      {"lzss size above the cap", DecodeLzss, Hex("FFFFFFFF00"), StageStatus::kNoMemory},
  };
  for (const auto& c : cases) {
    Bytes out;
    StageResult result = RunDecoder(c.decode, c.in, &out);
    EXPECT_EQ(result.status, c.status) << c.name;
    // A failure must also say why, since the reason is the text that Decoded and RoundTrip print.
    EXPECT_STRNE(result.reason, "") << c.name;
  }
}

TEST(PackStages, BwtAtTheLimitDecodes) {
  // The limit counts the block without its four index bytes, so this input is four bytes longer
  // than kBwtMaxBlock.
  Bytes block = Cat(Bytes(kBwtMaxBlock, 'z'), Hex("00000000"));
  EXPECT_EQ(Decoded(DecodeBwt, block), Bytes(kBwtMaxBlock, 'z'));
}

TEST(PackStages, RangeModelHalvesAtTheLimitAndKeepsEveryFrequency) {
  RangeModel model;
  // 257 symbols, the byte values and symbol 256, start with frequency 1.
  EXPECT_EQ(model.total(), 257u);
  // 257 + 65278 = 65535, one short of the limit.
  for (int i = 0; i < 65278; ++i) model.Update(0);
  EXPECT_EQ(model.total(), 65535u);
  model.Update(0);  // the 65,279th byte reaches 65,536
  // Symbol 0 has reached 1 + 65279 = 65280, and (65280 | 2) >> 1 = 32641. The | 2 matters for the
  // rare symbols: 1 becomes 3 >> 1 = 1, where plain halving would give 0 and leave the symbol
  // impossible to code.
  EXPECT_EQ(model.Freq(0), (65280u | 2) >> 1);
  for (std::uint32_t s = 1; s < 257; ++s) ASSERT_EQ(model.Freq(s), 1u);
  EXPECT_EQ(model.total(), 32641u + 256u);
  std::uint32_t cum = 0;
  // Symbol 0 covers the values 0..32640, so 32641 is the first value that belongs to symbol 1.
  EXPECT_EQ(model.Find(32641, &cum), 1u);
  EXPECT_EQ(cum, 32641u);
  EXPECT_EQ(model.Cum(256), 32641u + 255u);
}

TEST(PackStages, RangeModelLookupWithinABlockAgreesWithTheFullLookup) {
  RangeModel model;
  std::mt19937 rng(5);
  // Touches the ranges 0..39, 90..129 and 180..219, so blocks with large counts lie next to blocks
  // still full of ones. The first halving comes at update 65,279.
  for (int i = 0; i < 70000; ++i) model.Update(rng() % 40 + (i % 3) * 90);  // past one halving
  for (std::uint32_t v = 0; v < model.total(); ++v) {
    std::uint32_t cum = 0;
    std::uint32_t s = model.Find(v, &cum);
    // The 16 blocks of 16 symbols cover the byte values. Symbol 256 would be in block 16, so for
    // its value each block must answer false.
    for (std::uint32_t b = 0; b < 16; ++b) {
      std::uint32_t inBlock = 0, inBlockCum = 0;
      // Besides finding the symbol, FindInBlock has to reject a value that lies in another block;
      // a caller that guesses the block relies on this.
      ASSERT_EQ(model.FindInBlock(b, v, &inBlock, &inBlockCum), s / 16 == b) << v << " block " << b;
      if (s / 16 != b) continue;
      ASSERT_EQ(inBlock, s) << v;
      ASSERT_EQ(inBlockCum, cum) << v;
    }
  }
}

TEST(PackStages, ScrambleIsItsOwnInverseAndLeavesTrailingBytes) {
  // Ten bytes are two whole 4-byte words and two bytes left over, which must stay as they are.
  Bytes data = Text("0123456789");
  ScrambleWords(data.data(), static_cast<std::uint32_t>(data.size()));
  EXPECT_NE(Bytes(data.begin(), data.begin() + 8), Text("01234567"));
  EXPECT_EQ(data[8], '8');
  EXPECT_EQ(data[9], '9');
  ScrambleWords(data.data(), static_cast<std::uint32_t>(data.size()));
  EXPECT_EQ(data, Text("0123456789"));
}

// Gives repetitive text with double-byte characters and, after about one word in five, a random
// byte. The same size and seed give the same bytes, so a failure can be repeated.
Bytes Sample(std::size_t size, unsigned seed) {
  std::mt19937 rng(seed);
  static const char* words[] = {"the ", "message ", "window ", "choice ", "\x82\xa0", "\x83\x5c", "\n", "voice "};
  Bytes out;
  while (out.size() < size) {
    const char* w = words[rng() % 8];
    out.insert(out.end(), w, w + std::char_traits<char>::length(w));
    if (rng() % 5 == 0) out.push_back(static_cast<std::uint8_t>(rng()));
  }
  out.resize(size);
  return out;
}

// Reads the last four bytes, highest first. stored must hold at least these four.
std::uint32_t PrimaryOf(const Bytes& stored) {
  std::uint32_t primary = 0;
  for (std::size_t i = stored.size() - 4; i < stored.size(); ++i) primary = (primary << 8) | stored[i];
  return primary;
}

// The inverse transform as its steps read: counts, the transform vector,
// then m steps from the primary row.
Bytes WalkedAsDefined(const Bytes& block, std::uint32_t primary) {
  std::uint32_t m = static_cast<std::uint32_t>(block.size());
  std::vector<std::uint32_t> count(256), t(m);
  for (std::uint8_t c : block) ++count[c];
  for (int c = 1; c < 256; ++c) count[c] += count[c - 1];
  // Going from the last row down while the counts shrink keeps equal bytes in their order. For
  // "nnbaaa" t becomes 3 4 5 2 0 1.
  for (std::uint32_t i = m; i-- > 0;) t[--count[block[i]]] = i;
  Bytes out(m);
  // With primary 3 the walk visits rows 2, 5, 1, 4, 0, 3 and reads b a n a n a.
  std::uint32_t p = t[primary];
  for (std::uint32_t k = 0; k < m; ++k) {
    out[k] = block[p];
    p = t[p];
  }
  return out;
}

TEST(PackStages, BwtOfLargeBlocksFollowsTheWalkFromThePrimaryRow) {
  // Real transforms make one cycle through all rows; random blocks make
  // several, so the walk from the primary row repeats a shorter one.
  std::mt19937 rng(13);
  Bytes noise(150001);
  for (auto& b : noise) b = static_cast<std::uint8_t>(rng() % 7);
  // Block and index in one piece; the table below cuts off the last four bytes and passes them on
  // as the primary row.
  Bytes sorted = tool::EncodeBwt(Sample(120000, 4));
  // Covers the first and the last row as primary. In the block of equal bytes each row leads to
  // itself, the shortest cycle there can be.
  const struct {
    Bytes block;
    std::uint32_t primary;
  } cases[] = {{noise, 0},
               {noise, 150000},
               {Bytes(70001, 'q'), 69999},
               {Bytes(sorted.begin(), sorted.end() - 4), PrimaryOf(sorted)}};
  for (const auto& c : cases) {
    Bytes in = c.block;
    // Appends the primary row highest byte first, the order PrimaryOf reads.
    for (int shift = 24; shift >= 0; shift -= 8) in.push_back(static_cast<std::uint8_t>(c.primary >> shift));
    EXPECT_EQ(Decoded(DecodeBwt, in), WalkedAsDefined(c.block, c.primary)) << c.block.size() << " " << c.primary;
  }
}

Bytes RoundTrip(const Bytes& raw, std::uint32_t flags) {
  std::uint32_t applied = flags;
  Bytes stored = tool::EncodeStages(raw, &applied);
  // EncodeStages may change the flags it is given. If it left out a stage, the round trip would no
  // longer test what was asked for.
  EXPECT_EQ(applied, flags);
  // The buffer must come from PackAlloc, because the stages replace and release it themselves.
  PackBuffer buffer{PackAlloc(static_cast<std::uint32_t>(stored.size())), static_cast<std::uint32_t>(stored.size())};
  std::copy(stored.begin(), stored.end(), buffer.data);
  StageResult result = RunPackStages(flags, &buffer);
  EXPECT_TRUE(result.ok()) << result.reason;
  Bytes out(buffer.data, buffer.data + buffer.size);
  // Frees the buffer the last stage left, not the one allocated above.
  PackFree(buffer.data);
  return out;
}

TEST(PackStages, RoundTripsEveryStageAndCombination) {
  std::mt19937 rng(7);
  Bytes noise(5000);
  for (auto& b : noise) b = static_cast<std::uint8_t>(rng());
  // Includes empty input, a single byte, long runs, noise and a sample of more than 65,279 bytes,
  // so the range stage alone also passes a halving.
  const Bytes inputs[] = {{},    Text("x"),        Text("banana"),  Bytes(3000, 0), Bytes(5000, 0xAB),
                          noise, Sample(20000, 1), Sample(70000, 2)};
  const std::uint32_t flagSets[] = {PackFlagScramble,
                                    PackFlagRecency,
                                    PackFlagRange,
                                    PackFlagLzss,
                                    PackFlagBwt,
                                    PackFlagRange | PackFlagBwt,
                                    PackFlagLzss | PackFlagBwt,
                                    PackFlagScramble | PackFlagRecency | PackFlagRange | PackFlagLzss | PackFlagBwt};
  for (std::uint32_t flags : flagSets)
    for (const Bytes& raw : inputs)
      EXPECT_EQ(RoundTrip(raw, flags), raw) << std::hex << flags << " size " << raw.size();
}

TEST(PackStages, AllFiveWithARangeInputPastTheFirstHalving) {
  // Random bytes pass LZSS almost unshrunk, so the range stage sees more
  // than 65,279 bytes.
  std::mt19937 rng(11);
  Bytes raw(100000);
  for (auto& b : raw) b = static_cast<std::uint8_t>(rng() % 200);
  std::uint32_t flags = PackFlagBwt | PackFlagLzss;
  // Checks the precondition: what BWT and LZSS leave must be long enough for a halving, or the
  // round trip below would pass without covering it.
  ASSERT_GT(tool::EncodeStages(raw, &flags).size(), 65279u);
  std::uint32_t all = PackFlagScramble | PackFlagRecency | PackFlagRange | PackFlagLzss | PackFlagBwt;
  EXPECT_EQ(RoundTrip(raw, all), raw);
}

TEST(PackStages, RangeRoundTripPastTheFirstHalving) {
  Bytes skewed(200000, 'e');
  std::mt19937 rng(3);
  // Puts a random byte every 1 to 40 positions, so "e" dominates and the rare symbols live on
  // through several halvings.
  for (std::size_t i = 0; i < skewed.size(); i += 1 + rng() % 40) skewed[i] = static_cast<std::uint8_t>(rng());
  EXPECT_EQ(RoundTrip(skewed, PackFlagRange), skewed);
  // One symbol takes nearly the whole range here, the most uneven model there is.
  EXPECT_EQ(RoundTrip(Bytes(70000, 0), PackFlagRange), Bytes(70000, 0));
}

TEST(PackStages, EncoderOutputMatchesTheVectors) {
  // Ties the encoders to the vectors checked by hand; round trips alone would accept an encoder
  // and decoder that are wrong in the same way.
  EXPECT_EQ(tool::EncodeRange(Text("AB")), Hex("000000024102755C2E"));
  EXPECT_EQ(tool::EncodeRecency(Text("ABA")), Hex("000000032090A8"));
  EXPECT_EQ(tool::EncodeBwt(Text("banana")), Cat(Text("nnbaaa"), Hex("00000003")));
}

TEST(PackStages, FailedStageReleasesTheBuffer) {
  // Announces 4 bytes but holds 3 literals, so the LZSS stage fails before BWT has anything to
  // work on.
  Bytes stored = Hex("0000000407616263");
  PackBuffer buffer{PackAlloc(8), 8};
  std::copy(stored.begin(), stored.end(), buffer.data);
  StageResult result = RunPackStages(PackFlagLzss | PackFlagBwt, &buffer);
  EXPECT_EQ(result.status, StageStatus::kDamaged);
  // After a failure the buffer is already released and reset, so the caller has nothing left to
  // free.
  EXPECT_EQ(buffer.data, nullptr);
  EXPECT_EQ(buffer.size, 0u);
}

}  // namespace
