// The lane sums of the walk in 256-bit vectors (AVX2): the walk's kernels
// for the avx2 paths. Each function is built for AVX2 and everything it
// calls is inlined into it; they run only where the processor has AVX2.
#include "histogram/walk_lanes.hpp"

#include "histogram/walk_lane_sums.hpp"

// The template's helpers are always inlined into the functions below, so
// no 256-bit vector crosses a call: the compiler's note on the vector ABI,
// given where the template is instantiated, does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace nl::walk_lanes {

#if defined(__x86_64__) && defined(__GNUC__)

namespace {

using Wide = LaneSums<lanes::Floats8, lanes::Ints8>;

__attribute__((target("avx2"))) void lane_sums_wide(const LaneInput& in, int32_t j0, int32_t k2,
                                                    float* out, int32_t* counts) {
  Wide::sums(in, j0, k2, out, counts);
}
__attribute__((target("avx2"))) void finish_row_wide(const int32_t* clear_mask,
                                                     const uint32_t* upto, int32_t i,
                                                     int32_t count, int32_t k2, float* S,
                                                     int32_t* t2, int32_t* cc) {
  Wide::finish_row(clear_mask, upto, i, count, k2, S, t2, cc);
}
__attribute__((target("avx2"))) void link_sums_wide(const LinkTables& links,
                                                    const std::vector<int32_t>& first, int32_t c,
                                                    float* out) {
  Wide::link_sums(links, first, c, out);
}

}  // namespace

LaneKernels wide_lane_kernels() { return LaneKernels{lane_sums_wide, finish_row_wide, link_sums_wide}; }

#else

LaneKernels wide_lane_kernels() { return narrow_lane_kernels(); }

#endif

}  // namespace nl::walk_lanes
