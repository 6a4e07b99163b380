// The processor probe behind the processor level: whether CPUID exists and
// the feature bits of its leaf 1 in EDX. Tests install their own probe.
#pragma once
#include <cstdint>

namespace plat {

struct CpuidResult {
  bool hasCpuid = false;  // the ID flag could be flipped
  std::uint32_t edx = 0;  // leaf 1 feature bits
};

using CpuProbe = CpuidResult (*)();

// Runs the installed probe (the real instruction by default).
CpuidResult ProbeCpu();
// Installs a probe; nullptr restores the real one.
void SetCpuProbe(CpuProbe probe);

// Whether the processor and the system support AVX2 (the 256-bit register
// state included); checked once. Faster forms of some kernels depend on it.
bool HasAvx2();

}  // namespace plat
