// The timed loop of the play benchmarks: one step of an object that `Get`
// builds on first use (pictures and engine are made once, frames are timed).
#pragma once
#include <benchmark/benchmark.h>

namespace bench {

template <class P, P& (*Get)(), void (P::*Step)()>
void Repeat(benchmark::State& state) {
  P& play = Get();
  for (auto _ : state) {
    (play.*Step)();
    benchmark::ClobberMemory();
  }
}

}  // namespace bench
