/*
 * Checks that GetCpuLevel turns a CPUID result into a level from 1 to 4, and that it asks the
 * probe once and then answers from its cache. A second test reads the real processor.
 */
#include <gtest/gtest.h>

#include "data/processor_level.h"
#include "platform/cpu.h"

namespace {

int probes = 0;
plat::CpuidResult next;
plat::CpuidResult CountingProbe() {
  ++probes;
  return next;
}

struct LevelCase {
  bool hasCpuid;
  std::uint32_t edx;
  int level;
};

TEST(ProcessorLevel, ClassifiesAndCachesTheProbe) {
  const LevelCase cases[] = {
      {false, 0xFFFFFFFF, 1}, {true, 0, 2},
      {true, 1u << 15, 2},  // CMOV alone does not count
      {true, 1u << 23, 3},    {true, (1u << 23) | (1u << 15), 4},
  };
  plat::SetCpuProbe(CountingProbe);
  for (const auto& c : cases) {
    // Level 0 drops the cached answer; without it the second case would still read the first one's
    // level.
    SetCpuLevelForTesting(0);
    probes = 0;
    next = {c.hasCpuid, c.edx};
    EXPECT_EQ(GetCpuLevel(), c.level);
    EXPECT_EQ(GetCpuLevel(), c.level);
    EXPECT_EQ(probes, 1) << "the probe runs once";
  }
  plat::SetCpuProbe(nullptr);
  SetCpuLevelForTesting(0);
}

TEST(ProcessorLevel, RealMachineHasMmxAndCmov) {
#if defined(__x86_64__)
  SetCpuLevelForTesting(0);
  EXPECT_EQ(GetCpuLevel(), 4);
#endif
}

}  // namespace
