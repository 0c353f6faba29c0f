// The window-pair walk with an explicit number of worker threads and kernel
// path, for the tests and the benchmark; the stages use the defaults.
#pragma once

#include "histogram/window_pair_walk.hpp"
#include "parallel/kernel_paths.hpp"

namespace nl {

// The lane sums in 256-bit vectors on the avx2 paths, in 128-bit vectors on
// the scalar path; every path gives the same bits.
void window_pair_walk(WorkingState& state, Io& io, const WalkActions& actions, int threads,
                      KernelPath path = kernel_path());

}  // namespace nl
