/*
 * Checks the fake clock, the random generator and the CP932 conversion against fixed expected
 * values.
 */
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/fake/fake_clock.h"
#include "platform/random.h"
#include "platform/text.h"

namespace {

TEST(FakeClock, SleepAdvancesAndIsRecordedAcrossTheWrap) {
  // Starts 16 ms before 2^32, so the 28 ms of sleep end at 12, and only an unsigned difference
  // still gives 28.
  plat::ScopedFakeClock clock(0xFFFFFFF0u);
  std::uint32_t start = plat::timeGetTime();
  plat::Sleep(8);
  plat::Sleep(20);
  EXPECT_EQ(plat::Elapsed(start, plat::timeGetTime()), 28u);
  EXPECT_LT(plat::timeGetTime(), start);  // wrapped
  EXPECT_EQ(clock->sleeps(), (std::vector<std::uint32_t>{8, 20}));
}

TEST(FakeClock, ListenersSeeEveryStep) {
  plat::ScopedFakeClock clock(100);
  std::vector<std::uint32_t> seen;
  int id = clock->AddListener([&](std::uint32_t now) { seen.push_back(now); });
  // Ten in steps of four gives 104 and 108, then the remaining 2 gives 110. The later move to 115
  // goes unseen because the listener is gone.
  clock->Advance(10, 4);
  clock->RemoveListener(id);
  clock->Advance(5);
  EXPECT_EQ(seen, (std::vector<std::uint32_t>{104, 108, 110}));
}

TEST(Random, MatchesTheClassicRuntimeSequence) {
  plat::srand(1);
  // First outputs of the Windows runtime generator with seed 1.
  EXPECT_EQ(plat::rand(), 41);
  EXPECT_EQ(plat::rand(), 18467);
  EXPECT_EQ(plat::rand(), 6334);
  // Seeding again restarts the sequence.
  plat::srand(1);
  EXPECT_EQ(plat::rand(), 41);
}

TEST(Text, Cp932RoundTripsAndSurvivesBadBytes) {
  const std::string epsilon = "\x83\xC3";
  EXPECT_EQ(plat::Cp932ToUtf8(epsilon), "\xCE\xB5");
  EXPECT_EQ(plat::Utf8ToCp932("\xE7\xB5\x82\xE4\xBA\x86"), "\x8F\x49\x97\xB9");  // 終了
  EXPECT_EQ(plat::Cp932ToUtf8("a\x83"), "a\xEF\xBF\xBD");                        // lead byte cut off
}

}  // namespace
