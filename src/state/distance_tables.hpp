// Tables of the distance stage.
#pragma once

#include <array>
#include <cstdint>

#include "state/capacities.hpp"

namespace nl {

struct DistanceTables {
  // Rows 1..3000 (working name codes), columns 0..4000: column j >= 1 the
  // closeness to linking code j, column 0 pkrat_1 of the row.
  std::array<std::array<float, cap::kDistinct + 1>, cap::kWorkingDistinct + 1> name_closeness;
  // The closeness cut-off in tenths (6: closeness below 0.6 is taken as 0).
  int32_t iepsd;
  int32_t weights_mode;  // 1 unit costs, 70 phonetic weights
};

}  // namespace nl
