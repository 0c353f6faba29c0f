// Simple links: how often two names of the linking list occur near each other.
#pragma once

#include <cstdint>

#include "state/link_tables.hpp"
#include "state/list_tables.hpp"

namespace nl {

// Entry number of linking codes c1 <= c2 in the packed upper triangle of K
// linking codes: (c1-1)(2K-c1+2)/2 + (c2-c1+1).
inline int64_t packed_index(int32_t c1, int32_t c2, int32_t K) {
  return static_cast<int64_t>(c1 - 1) * (2 * static_cast<int64_t>(K) - c1 + 2) / 2 + (c2 - c1 + 1);
}

// Fills simple_links(c1, c2) for all linking codes c1 <= c2 <= koldif_2 with
// the near-occurrence count of their names within radius np, in one pass
// over the linking list: each occurrence looks at the positions after it up
// to np away, stopping at a separator, and every pair of nearby occurrences
// is counted once for two different names and twice for the same name (the
// count looks from both occurrences).
void count_simple_links(const ListTables& lists, int32_t np, LinkTables& links);

// Where the counting loop, run pair by pair in the order c1 = 1..koldif_2,
// c2 = c1..koldif_2, stops the run: the row c1 of the first pair at which it
// would meet a code that is not positive or a count above 32760.
struct SimpleLinkStop {
  enum class Kind { none, invalid_code, too_many } kind = Kind::none;
  int32_t row = 0;  // c1 of that pair
};

// Walks the pairs in loop order, sets the self links of names that occur
// only once to 0 (the loop does not count them) and finds the stop, if any.
// `row_done(c1)` is called after each row the loop completes.
template <class RowDone>
SimpleLinkStop check_simple_links(const ListTables& lists, LinkTables& links, RowDone row_done);

// ---------------------------------------------------------------------------

template <class RowDone>
SimpleLinkStop check_simple_links(const ListTables& lists, LinkTables& links, RowDone row_done) {
  const int32_t K = lists.koldif_2;
  int32_t* tri = links.simple_links.data();
  for (int32_t c1 = 1; c1 <= K; ++c1) {
    const bool self_counted = lists.linking_name_counts[c1] > 1;
    const bool c1_valid = lists.linking_distinct_names[c1] > 0;
    int64_t at = packed_index(c1, c1, K);
    for (int32_t c2 = c1; c2 <= K; ++c2, ++at) {
      if (c2 == c1 && !self_counted) {
        tri[at] = 0;
        continue;
      }
      if (!c1_valid || lists.linking_distinct_names[c2] <= 0)
        return {SimpleLinkStop::Kind::invalid_code, c1};
      if (tri[at] > 32760) return {SimpleLinkStop::Kind::too_many, c1};
    }
    row_done(c1);
  }
  return {};
}

}  // namespace nl
