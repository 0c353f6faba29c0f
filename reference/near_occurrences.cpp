/*
 * Finds each a in one pass over the linking list and walks a short way to either side of it to
 * count b, leaving the lists unchanged.
 */
#include "reference/near_occurrences.hpp"

#include <algorithm>

#include "io/record_io.hpp"

namespace nl::reference {

int32_t count_near_occurrences(const ListTables& lists, int32_t a, int32_t b, int32_t R,
                               int32_t S) {
  if (a <= 0 || b <= 0) throw StopRun::with_text("ERROR(invalid code) IN LOOP");
  // S drops that many positions from the end, both as centres and as neighbours.
  const int64_t n = static_cast<int64_t>(lists.kolnam_2) - S;
  const auto& pos = lists.linking_positions;
  int64_t count = 0;
  for (int64_t j = 1; j <= n; ++j) {
    if (pos[j].name_code != a) continue;
    // With j = 5 and R = 3 this visits 4, 3 and 2.
    for (int64_t i = j - 1; i >= std::max<int64_t>(j - R, 1); --i) {
      if (pos[i].name_code <= 0) break;
      if (pos[i].name_code == b) ++count;
    }
    for (int64_t i = j + 1; i <= std::min<int64_t>(j + R, n); ++i) {
      if (pos[i].name_code <= 0) break;
      if (pos[i].name_code == b) ++count;
    }
  }
  // At most kolnam_2 (kolnam_2 - 1) ordered pairs of positions: fits.
  return static_cast<int32_t>(count);
}

}  // namespace nl::reference
