/*
 * Turns CPUID feature bits into a level on first use and caches it.
 */
#include "data/processor_level.h"

#include "platform/cpu.h"

namespace {
int cachedLevel = 0;  // written once, on the main thread
}

int GetCpuLevel() {
  if (cachedLevel != 0) return cachedLevel;
  plat::CpuidResult r = plat::ProbeCpu();
  if (!r.hasCpuid) {
    cachedLevel = 1;
  } else if (!(r.edx & (1u << 23))) {
    cachedLevel = 2;
  } else {
    // Bit 15 is CMOV; it counts only when bit 23, MMX, is set.
    cachedLevel = (r.edx & (1u << 15)) ? 4 : 3;
  }
  return cachedLevel;
}

void SetCpuLevelForTesting(int level) { cachedLevel = level; }
