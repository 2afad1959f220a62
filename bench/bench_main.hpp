// The benchmark program's shared pieces: the one call setup (its VVM is
// current while the benchmarks run) and the summary tables printed after the
// run (ratios to the baselines, ns per operation, element and byte).
#pragma once

#include "call_cases.hpp"

namespace bench {

// Created on first use, destroyed by the program's main.
CallSetup& setup();
void destroySetup();

}  // namespace bench
