// Tables of the link counting stage.
#pragma once

#include <array>
#include <cstdint>

#include "state/capacities.hpp"

namespace nl {

struct LinkTables {
  // How often the names of linking codes c1 and c2 occur within np positions
  // of each other in the linking list: the packed upper triangle of c1 <= c2, entry number
  // (c1-1)(2K-c1+2)/2 + (c2-c1+1) with K = koldif_2 (index 0 unused).
  std::array<int32_t, cap::kDistinct * (cap::kDistinct + 1) / 2 + 1> simple_links;
  // name_closeness x 100 truncated, rows 1..3000, columns 1..4000.
  std::array<std::array<int32_t, cap::kDistinct + 1>, cap::kWorkingDistinct + 1> closeness_percent;
  // PL, the indirect link of working codes u <= v through the linking list
  // (read with the smaller code first).
  std::array<std::array<float, cap::kWorkingDistinct + 1>, cap::kWorkingDistinct + 1> name_links;
};

}  // namespace nl
