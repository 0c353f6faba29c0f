// The lane sums of the window-pair walk: per row, the link sums S (and for
// narrow windows the counts t2) of sixteen or thirty-two second windows side
// by side, the row's final pass, and the link sums E of sixteen codes. Each
// kernel path has its own vector width (walk_lanes.cpp: 128-bit, any
// processor; walk_lanes_avx2.cpp: 256-bit); every width gives the same bits.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "parallel/kernel_paths.hpp"
#include "state/link_tables.hpp"

namespace nl::walk_lanes {

constexpr int kLanes = 16;  // second windows whose sums are accumulated side by side
// The same for the position form: each lane's sum is one chain of dependent
// additions, one per counted position, so more lanes keep more of them going.
constexpr int kWideLanes = 32;
constexpr int32_t kNever = std::numeric_limits<int32_t>::max();

// Windows up to this width (2k+1) are summed offset by offset, wider ones
// position by position.
constexpr int32_t kOffsetForm = 48;

// The positions of a row whose key is not kNever, in position order.
struct Counted {
  const int32_t* position;
  const int32_t* key;
  const float* e;
  const int32_t* rank;  // rank[p]: counted positions before p
};

// What the lane sums read: E and the key per position (the offset form),
// or the counted positions (the position form).
struct LaneInput {
  const float* e;
  const int32_t* key;
  Counted counted;
};

// The kernels of one vector width.
struct LaneKernels {
  // S (into out) and, in the offset form, t2 (into counts) of the windows
  // j0 .. j0+15 (offset form, k2 < kOffsetForm) or j0 .. j0+31.
  void (*lane_sums)(const LaneInput& in, int32_t j0, int32_t k2, float* out, int32_t* counts);
  // The row's pairs made final (see LaneSums::finish_row).
  void (*finish_row)(const int32_t* clear_mask, const uint32_t* upto, int32_t i, int32_t count,
                     int32_t k2, float* S, int32_t* t2, int32_t* cc);
  // E of the codes c .. c+15 for the first window `first`.
  void (*link_sums)(const LinkTables& links, const std::vector<int32_t>& first, int32_t c,
                    float* out);
};

// The kernels of the widest width the path runs on this processor.
LaneKernels lane_kernels(KernelPath path);

// Each width's kernels; the 256-bit ones only where AVX2 runs.
LaneKernels narrow_lane_kernels();
LaneKernels wide_lane_kernels();

}  // namespace nl::walk_lanes
