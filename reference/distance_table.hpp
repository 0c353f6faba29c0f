// The straightforward form of the distance stage's closeness table: one pair
// after another, with the plain distances and the copy of an earlier row's
// cell.
#pragma once

#include <cstdint>
#include <vector>

#include "state/list_tables.hpp"

namespace nl::reference {

// Fills table[i][j] for working codes i = 1..koldif_1 and linking codes
// j = 1..koldif_2 (column 0: the closeness-weighted count pkrat_1) with the
// distance of weight mode 1 (unit costs) or 70 (phonetic). Gives false when a
// closeness falls out of [0, 1], where the stage stops the run.
bool closeness_table(const ListTables& L, int32_t weights_mode, float epsd_cut,
                     std::vector<std::vector<float>>& table);

}  // namespace nl::reference
