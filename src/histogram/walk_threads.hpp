// The window-pair walk with an explicit number of worker threads, for the
// tests and the benchmark; the stages use the default count.
#pragma once

#include "histogram/window_pair_walk.hpp"

namespace nl {

void window_pair_walk(WorkingState& state, Io& io, const WalkActions& actions, int threads);

}  // namespace nl
