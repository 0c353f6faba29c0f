// The window-pair walk: every pair of window start positions (i, j) with
// 1 <= i <= j <= n - 2k of the coded working list, i ascending and, for each
// i, j ascending. Run by the normalisation, the histogram and the links
// table, each with its own per-row action.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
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

// One computed row as the workers' per-pair actions see it: the pairs
// (i, i), (i, i+1), ..., (i, i+count-1), one array per quantity, so that an
// action reads only what it needs. An invalid pair has valid 0 and t2, S and
// coincidence_count 0; t1 is the row's (0 when the first window holds a
// separator, and then every pair of the row is invalid).
struct PairRow {
  int32_t i = 0;
  int32_t count = 0;
  int32_t t1 = 0;
  const uint8_t* valid = nullptr;
  const int32_t* t2 = nullptr;
  const float* S = nullptr;
  const int32_t* coincidence_count = nullptr;

  // The link of pair n before the normalisation: S / (t1 t2) in single
  // precision, 0 where t1 t2 is 0 (an invalid pair). The normalisation sums
  // these; the permutation test computes them in the same walk.
  float link(int32_t n) const {
    const int32_t t = t1 * t2[n];
    return t > 0 ? S[n] / float(t) : 0.0f;
  }

  // Pair n of the row (j = i + n) in the form of the calling thread's rows.
  WindowPair pair(int32_t n) const {
    if (!valid[n]) return WindowPair{i, i + n, false, 0, 0, 0.0f, 0};
    return WindowPair{i, i + n, true, t1, t2[n], S[n], coincidence_count[n]};
  }
};

// Diagnostics of the repeat-attribute check (the walk lost track of repeats).
struct JprViolation {
  int32_t jk;                  // position in the second window
  int32_t jpr;                 // the value it got
  int32_t leaving_code;
  std::vector<int32_t> codes;  // second-window codes of positions 1..jk+1
  std::vector<int32_t> jprs;   // JPR of positions 1..jk+1
};

// What a worker's row action leaves for the row's delivery on the calling
// thread; emptied before each row.
struct RowNote {
  std::string text;           // bytes to write in row order
  std::vector<float> values;  // values to fold in walk order
  std::vector<int32_t> numbers;  // numbers to report in walk order
  int32_t stop_j = 0;         // nonzero: the second window at which the row stops the run
  int32_t stop_value = 0;     // what stopped it
};

struct WalkActions {
  // Called once on the calling thread before any row, with the number of
  // workers: worker numbers run from 0 to workers-1.
  std::function<void(int workers)> on_start;
  // Called on the worker that computed row i, as soon as it is computed
  // (rows of different workers in no fixed order): the per-pair work, into
  // storage of that worker and the row's note.
  std::function<void(int worker, const PairRow& row, RowNote& note)> on_row_computed;
  // Called for each first-window position i in ascending order, on the
  // calling thread, with the pairs (i, i..N) in ascending j.
  std::function<void(int32_t i, std::span<const WindowPair> row)> on_row;
  // Called after on_row, on the calling thread, with the note the worker left.
  std::function<void(int32_t i, const RowNote& note)> on_row_note;
  // Called, in walk order, when the attribute check fails. The walk takes
  // every attribute from the occurrence chains of the list, with which they
  // cannot disagree, so it makes no such check and never calls this.
  std::function<void(const JprViolation&)> on_jpr_violation;
};

// Runs the walk over state.walk (k, working_list_length, working_list_codes)
// and state.links.name_links, printing the progress records "i = " for every
// i that is a multiple of 10 on the console before that row's actions. The
// link table holds each pair once, smaller code first; the walk first copies
// that half into the other one, so that every code's links are one row.
void window_pair_walk(WorkingState& state, Io& io, const WalkActions& actions);

}  // namespace nl
