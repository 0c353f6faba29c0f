// The lane sums of the walk in 128-bit vectors, which every processor runs
// (the scalar path), and the choice of the width for a kernel path.
#include "histogram/walk_lanes.hpp"

#include "histogram/walk_lane_sums.hpp"

namespace nl::walk_lanes {

namespace {

using Narrow = LaneSums<lanes::Floats4, lanes::Ints4>;

void lane_sums_narrow(const LaneInput& in, int32_t j0, int32_t k2, float* out, int32_t* counts) {
  Narrow::sums(in, j0, k2, out, counts);
}
void finish_row_narrow(const int32_t* clear_mask, const uint32_t* upto, int32_t i, int32_t count,
                       int32_t k2, float* S, int32_t* t2, int32_t* cc) {
  Narrow::finish_row(clear_mask, upto, i, count, k2, S, t2, cc);
}
void link_sums_narrow(const LinkTables& links, const std::vector<int32_t>& first, int32_t c,
                      float* out) {
  Narrow::link_sums(links, first, c, out);
}

}  // namespace

LaneKernels narrow_lane_kernels() {
  return LaneKernels{lane_sums_narrow, finish_row_narrow, link_sums_narrow};
}

LaneKernels lane_kernels(KernelPath path) {
  if (runnable_up_to(path) != KernelPath::scalar) return wide_lane_kernels();
  return narrow_lane_kernels();
}

}  // namespace nl::walk_lanes
