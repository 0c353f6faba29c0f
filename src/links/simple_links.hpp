// Simple links: how often two names of the linking list occur near each other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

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

// The non-zero simple links as a list: entries c1 <= c2 sorted by c1, then
// c2. A full-size list has tens of thousands of entries where the packed
// triangle has eight million, and making it touches none of the triangle's
// 32 MB.
struct SimpleLinkEntry {
  int32_t c1, c2;
  int32_t count;
};
using SimpleLinkList = std::vector<SimpleLinkEntry>;

// The counts of count_simple_links as a list, or false (out left empty) when
// the nearby pairs are too many for a list to pay (a radius over long runs
// without separators): then the packed triangle is to be used.
bool list_simple_links(const ListTables& lists, int32_t np, SimpleLinkList& out);

// check_simple_links on the list: the same stop and the same row_done calls,
// and the self links of names that occur only once dropped from the list
// (for the rows before a stop).
template <class RowDone>
SimpleLinkStop check_simple_link_list(const ListTables& lists, SimpleLinkList& list,
                                      RowDone row_done);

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

template <class RowDone>
SimpleLinkStop check_simple_link_list(const ListTables& lists, SimpleLinkList& list,
                                      RowDone row_done) {
  const int32_t K = lists.koldif_2;
  // The first code c' >= c that is not positive, K + 1 if none: where the
  // loop of row c1 meets an invalid code when c1 itself is valid.
  std::vector<int32_t> next_invalid(static_cast<size_t>(K) + 2, K + 1);
  for (int32_t c = K; c >= 1; --c) {
    next_invalid[c] = lists.linking_distinct_names[c] <= 0 ? c : next_invalid[c + 1];
  }
  size_t in = 0, kept = 0;
  for (int32_t c1 = 1; c1 <= K; ++c1) {
    const bool self_counted = lists.linking_name_counts[c1] > 1;
    const bool c1_valid = lists.linking_distinct_names[c1] > 0;
    // The first pair of the row the loop checks, past the self link it
    // skips.
    const int32_t first = self_counted ? c1 : c1 + 1;
    int32_t invalid_at = K + 1;
    if (first <= K) invalid_at = c1_valid ? next_invalid[first] : first;
    int32_t too_many_at = K + 1;
    for (; in < list.size() && list[in].c1 == c1; ++in) {
      const SimpleLinkEntry e = list[in];
      if (e.c2 == c1 && !self_counted) continue;  // the loop sets it to 0
      if (e.count > 32760 && e.c2 < too_many_at) too_many_at = e.c2;
      list[kept++] = e;
    }
    if (invalid_at <= K && invalid_at <= too_many_at) return {SimpleLinkStop::Kind::invalid_code, c1};
    if (too_many_at <= K) return {SimpleLinkStop::Kind::too_many, c1};
    row_done(c1);
  }
  list.resize(kept);
  return {};
}

}  // namespace nl
