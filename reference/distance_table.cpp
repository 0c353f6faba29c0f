/*
 * Rates how close each working name is to each linking name, one pair at a time, turning the
 * smaller of a forward and a reversed distance into a share between 0 and 1. Working codes must be
 * taken in rising order, since later rows copy cells from finished ones. Column 0 is summed once
 * its row is complete.
 */
#include "reference/distance_table.hpp"

#include <algorithm>

#include "distance/22_VF_GP.hpp"
#include "reference/dam_lev.hpp"

namespace nl::reference {

bool closeness_table(const ListTables& L, int32_t weights_mode, float epsd_cut,
                     std::vector<std::vector<float>>& table) {
  table.assign(static_cast<size_t>(L.koldif_1) + 1,
               std::vector<float>(static_cast<size_t>(L.koldif_2) + 1, 0.0f));
  for (int32_t i = 1; i <= L.koldif_1; ++i) {
    for (int32_t j = 1; j <= L.koldif_2; ++j) {
      const int32_t c = L.linking_distinct_names[j];
      if (c == i) {
        table[i][j] = 1.0f;
        continue;
      }
      // Column k holds name i, so table[c][k] is the same two names compared the other way round;
      // row c is finished because c < i.
      const int32_t k = L.linking_code_of_name[i];
      if (c < i && k > 0) {
        table[i][j] = table[c][k];
        continue;
      }
      const int32_t n = L.distinct_name_lengths[i], m = L.distinct_name_lengths[c];
      NameText reversed;
      reversed.fill(' ');
      for (int32_t p = 0; p < n; ++p) reversed[p] = L.distinct_names[i][n - 1 - p];
      NameText name = L.distinct_names[i], other = L.distinct_names[c];
      float d, dr;
      if (weights_mode == 1) {
        d = static_cast<float>(DamLevDist(name, other, n, m));
        // DamLevDist may shift its arguments in place, so the second comparison starts from a
        // fresh copy.
        other = L.distinct_names[c];
        dr = static_cast<float>(DamLevDist(reversed, other, n, m));
      } else {
        d = phonetic_distance(name, other);
        other = L.distinct_names[c];
        dr = phonetic_distance(reversed, other);
      }
      const float dist = std::min(d, dr + kEditWeights.reversal_cost);
      const int32_t total = n + m;
      float d1 = 1.0f;
      // Lengths 5 and 5 with distance 2 give (10 - 2) / 10 = 0.8.
      if (dist != 0.0f && total > 0)
        d1 = static_cast<float>((static_cast<double>(total) - dist) / total);
      // Written as a negated range test so that a NaN is refused too.
      if (!(d1 >= 0.0f && d1 <= 1.0f)) return false;
      table[i][j] = d1 < epsd_cut ? 0.0f : d1;
    }
    double sum = 0.0;
    for (int32_t j = 1; j <= L.koldif_2; ++j)
      sum += static_cast<double>(L.linking_name_counts[j]) * table[i][j];
    table[i][0] = static_cast<float>(sum);
  }
  return true;
}

}  // namespace nl::reference
