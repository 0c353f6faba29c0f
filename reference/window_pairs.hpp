// One window pair worked out from its two windows alone, and the links table
// of the matrix stage built from such pairs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "histogram/window_pair_walk.hpp"
#include "state/working_state.hpp"

namespace nl::reference {

// The pair of windows starting at i and j: U and the new names in the order
// of their first positions, S as the single-precision sum over the new names
// of their single-precision sums over U, and the coincidences as the number
// of equal-code position pairs. Invalid when a window holds a separator.
WindowPair window_pair(const WorkingState& s, int32_t i, int32_t j);

// The text of "sviazi.txt" for the thresholds in s.matrix.threshold_table
// and the normalisation in s.walk: every pair by window_pair, its class, the
// whole n x n square coded row by row: in row p the cells before the diagonal
// as one value (none, 0, or -(p - 1)), then the cells p..n with zero runs as
// 0 or -r; the rows N+1..n as one value -(n x 2k). Also gives the largest normalised link, max1.
std::string links_table(const WorkingState& s, int32_t& max1);

// The cells of a links table from its coded values, row after row: a value
// v >= 0 is one cell of class v, a value v < 0 is -v cells of class 0.
std::vector<int32_t> links_table_cells(const std::vector<int32_t>& values);

}  // namespace nl::reference
