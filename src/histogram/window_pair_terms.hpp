// The names behind the link of one window pair: the link sum S of the walk
// taken apart into the links of name pairs, in the order the walk adds them.
//
// With the walk's definitions: U are the distinct codes of the first window
// (window at i, positions i..i+2k) in the order of their first positions; a
// position of the second window (at j) holds a new name when its code is
// not in U and does not occur at an earlier position of the same window
// (its attribute JPR is 0). Each new name at position p has the link sum
// E(p) = link(u1, c) + link(u2, c) + ... over U in U's order, in single
// precision from +0; S is E of the new-name positions added in position
// order, in single precision from +0. So the terms below, added in this
// nesting and order, give the walk's S bit for bit.
#pragma once

#include <cstdint>
#include <vector>

#include "state/working_state.hpp"

namespace nl {

struct WindowPairTerms {
  int32_t i = 0, j = 0;
  bool valid = false;                  // no separator in either window
  std::vector<int32_t> U;              // first-window distinct codes, in U's order
  std::vector<int32_t> new_positions;  // list positions of the new names, ascending
  std::vector<int32_t> new_names;      // their codes
  // links[m * U.size() + u]: the link of U[u] and new_names[m], read with the
  // smaller code first.
  std::vector<float> links;

  float link(size_t m, size_t u) const { return links[m * U.size() + u]; }
  // E of the m-th new name: its links added in U's order.
  float link_sum_of_new_name(size_t m) const;
  // S: the link sums of the new names added in position order.
  float S() const;
};

// The terms of the window pair (i, j), 1 <= i <= j <= n - 2k, from
// state.walk (k, working_list_length, working_list_codes) and
// state.links.name_links. Costs O(k) plus the number of terms. An invalid
// pair has no terms.
WindowPairTerms window_pair_terms(const WorkingState& state, int32_t i, int32_t j);

}  // namespace nl
