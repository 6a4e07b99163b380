/*
 * Reports the processor's CPUID leaf 1 bits through a replaceable probe, and tests for AVX2
 * separately, past that probe.
 */
#include "platform/cpu.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace plat {
namespace {

CpuidResult RealProbe() {
  // On other architectures these defaults are returned unchanged.
  CpuidResult r;
#if defined(__x86_64__)
  // Every x86-64 processor has CPUID; the ID-flag test is a 32-bit concern.
  unsigned a, b, c, d;
  if (__get_cpuid(1, &a, &b, &c, &d)) {
    r.hasCpuid = true;
    r.edx = d;
  }
#elif defined(__i386__)
  unsigned a, b, c, d;
  // Early 32-bit processors lack CPUID; __get_cpuid_max then returns 0 and the result keeps its
  // defaults.
  if (__get_cpuid_max(0, nullptr) != 0 && __get_cpuid(1, &a, &b, &c, &d)) {
    r.hasCpuid = true;
    r.edx = d;
  }
#endif
  return r;
}

CpuProbe probe = nullptr;

}  // namespace

CpuidResult ProbeCpu() { return probe ? probe() : RealProbe(); }
void SetCpuProbe(CpuProbe p) { probe = p; }

bool HasAvx2() {
#if defined(__x86_64__) || defined(__i386__)
  static const bool have = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return have;
#else
  return false;
#endif
}

}  // namespace plat
