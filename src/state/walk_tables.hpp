// The run parameters and the coded working list published by the
// normalisation, read by the histogram and matrix stages.
#pragma once

#include <array>
#include <cstdint>

#include "state/capacities.hpp"

namespace nl {

struct WalkTables {
  int32_t np, k, istep;
  double AVL;
  int32_t working_list_length;
  std::array<int32_t, cap::kWorkingEntries> working_list_codes;  // -1 at a separator
  std::array<int32_t, cap::kWorkingEntries> working_list_years;
  int32_t ismax;
  double XNORMA;
};

}  // namespace nl
