// The window-pair walk with an explicit number of worker threads, for the
// tests and the benchmark; the stages use the default count.
#pragma once

#include "histogram/window_pair_walk.hpp"

namespace nl {

// The lane sums in the widest vectors the processor has (automatic), or in
// 128-bit vectors on any processor (narrow); both give the same bits.
enum class WalkLanes { automatic, narrow };

void window_pair_walk(WorkingState& state, Io& io, const WalkActions& actions, int threads,
                      WalkLanes lanes = WalkLanes::automatic);

}  // namespace nl
