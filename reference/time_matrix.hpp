// The straightforward form of the time matrix: every pair of time buckets
// from the decoded links table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "state/working_state.hpp"

namespace nl::reference {

struct TimeMatrix {
  std::string console, log;  // the bucket records; the empty bucket pairs
  TimeGrid tm, flags;
};

// For every pair (a, b), b >= a, of the 620 buckets the strongest class over
// rows na(a)..nb(a) and columns na(b)..nb(b) of the links table (given as its
// values, n = working_list_length columns per row); 255 white, 200 for
// class 1, 100 for class 2 (flagged as strong), 0 for class 3. The console
// gets per bucket the number of rows read so far and its bounds, the log the
// empty bucket pairs.
TimeMatrix time_matrix(const WorkingState& s, const std::vector<int32_t>& table);

}  // namespace nl::reference
