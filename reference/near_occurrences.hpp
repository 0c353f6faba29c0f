// Near occurrences of two names in the linking list, one pair at a time: the
// straightforward form of the simple link counts.
#pragma once

#include <cstdint>

#include "state/list_tables.hpp"

namespace nl::reference {

// For every position j = 1..kolnam_2 - S of the linking list holding name a
// (a code of distinct_names), counts the positions within R of j that hold
// name b, looking down and then up from j and stopping at the first
// separator on each side; j itself never counts. A name paired with itself
// therefore counts every pair of its nearby occurrences twice. A code that
// is not positive stops the run ("ERROR(invalid code) IN LOOP").
//
// The stage counts all pairs at once in one pass over the list
// (count_simple_links), which gives the same numbers.
int32_t count_near_occurrences(const ListTables& lists, int32_t a, int32_t b, int32_t R, int32_t S);

}  // namespace nl::reference
