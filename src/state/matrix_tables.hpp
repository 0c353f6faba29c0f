// Tables of the matrix stage shared between its steps.
#pragma once

#include <array>
#include <cstdint>

#include "state/capacities.hpp"

namespace nl {

struct MatrixTables {
  std::array<int32_t, 21> threshold_table;  // classes 0..20
  int32_t matrix_k, matrix_np;
  // Time axis: buckets 1..Ldimm, entries 0..622.
  int32_t Ldimm;
  float step;
  std::array<int32_t, cap::kTimeSide + 1> na, nb;
  int32_t LG;
};

}  // namespace nl
