// Tables of the matrix stage shared between its steps.
#pragma once

#include <array>
#include <cstdint>

#include "state/capacities.hpp"

namespace nl {

struct MatrixTables {
  // The thresholds of rv-porog.txt per coincidence class 0..20.
  std::array<int32_t, 21> threshold_table;
  // Copies of k and np for the pass's result names and report.
  int32_t matrix_k, matrix_np;
  // The time axis: the number of buckets (1..Ldimm of entries 0..622), the
  // years per bucket, and the first and last window start of each bucket.
  int32_t Ldimm;
  float step;
  std::array<int32_t, cap::kTimeSide + 1> na, nb;
  // The most window starts any bucket holds (at most N_LG, 600).
  int32_t LG;
};

}  // namespace nl
