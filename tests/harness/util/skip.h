// Skips that depend on the processor (a SIMD form it lacks) are the only ones
// a CI run of scripts/test lets pass: scripts/ctest-tally knows them by the
// "processor: " that starts their message. Any other skip (a program, package
// or driver missing) fails such a run, so a missing install step cannot hide.
#pragma once
#include <gtest/gtest.h>

#define SKIP_FOR_PROCESSOR(why) GTEST_SKIP() << "processor: " << why
