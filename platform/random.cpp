/*
 * Steps a 32-bit linear congruential generator and returns bits 16 to 30; seed 1 gives 2745024, so
 * 41 first.
 */
#include "platform/random.h"

#include <atomic>
#include <cstdint>

namespace plat {
namespace {
std::atomic<std::uint32_t> state{1};
}

int rand() {
  std::uint32_t s = state.load(std::memory_order_relaxed);
  s = s * 214013u + 2531011u;
  state.store(s, std::memory_order_relaxed);
  return static_cast<int>((s >> 16) & 0x7FFF);
}

void srand(unsigned seed) { state.store(seed, std::memory_order_relaxed); }

}  // namespace plat
