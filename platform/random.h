// The C runtime's rand/srand as the game's data expects them: one process-wide
// generator with the classic Windows constants, first seed 1. Never the C
// library's rand, whose sequence differs.
#pragma once

namespace plat {

constexpr int RAND_MAX_VALUE = 0x7FFF;
int rand();
void srand(unsigned seed);

}  // namespace plat
