// The processor level that picks the blitter set of every image.
#pragma once

// 1: no CPUID; 2: CPUID without MMX; 3: MMX without CMOV; 4: MMX and CMOV.
int GetCpuLevel();

// Test hook: forgets the cached level (0 means "probe again on next call"),
// or forces one (2 exercises the plain blitters on any machine).
void SetCpuLevelForTesting(int level);
