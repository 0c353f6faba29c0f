// The window-pair walk: every pair of window start positions (i, j) with
// 1 <= i <= j <= n - 2k of the coded working list, i ascending and, for each
// i, j ascending. Run by the normalisation, the histogram and the links
// table, each with its own per-row action.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "io/console.hpp"
#include "state/working_state.hpp"

namespace nl {

struct WindowPair {
  int32_t i, j;
  bool valid;                 // no separator in either window
  int32_t t1, t2;             // |U| and the number of new names
  float S;                    // link sum between U and the new names
  int32_t coincidence_count;  // position pairs holding the same name
};

// Diagnostics of the repeat-attribute check (the walk lost track of repeats).
struct JprViolation {
  int32_t jk;                  // position in the second window
  int32_t jpr;                 // the value it got
  int32_t leaving_code;
  std::vector<int32_t> codes;  // second-window codes of positions 1..jk+1
  std::vector<int32_t> jprs;   // JPR of positions 1..jk+1
};

struct WalkActions {
  // Called for each first-window position i in ascending order, on the
  // calling thread, with the pairs (i, i..N) in ascending j.
  std::function<void(int32_t i, std::span<const WindowPair> row)> on_row;
  // Called, in walk order, when the attribute check fails.
  std::function<void(const JprViolation&)> on_jpr_violation;
};

// Runs the walk over state.walk (k, working_list_length, working_list_codes)
// and state.links.name_links, printing the progress records "i = " for every
// i that is a multiple of 10 on the console before that row's action.
void window_pair_walk(const WorkingState& state, Io& io, const WalkActions& actions);

}  // namespace nl
