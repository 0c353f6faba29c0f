// The run parameters and the coded working list published by the
// normalisation, read by the histogram and matrix stages.
#pragma once

#include <array>
#include <cstdint>

#include "state/capacities.hpp"

namespace nl {

struct WalkTables {
  // From rv-param.txt: the radius of the simple links, the window half-width
  // (a window holds 2k+1 positions), the width of the threshold band in
  // percent, and the mean link the normalisation brings the pair links to.
  int32_t np, k, istep;
  double AVL;
  // The working list as name codes (-1 at a separator) and whole years,
  // positions 1..working_list_length.
  int32_t working_list_length;
  std::array<int32_t, cap::kWorkingEntries> working_list_codes;
  std::array<int32_t, cap::kWorkingEntries> working_list_years;
  // The largest coincidence count of a valid window pair, and the factor
  // AVL / mean pair link.
  int32_t ismax;
  double XNORMA;
};

}  // namespace nl
