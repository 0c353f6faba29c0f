// The window-pair walk with the figures of the links table: every pair with
// its coincidence class, its normalised link and its link class for given
// thresholds, exactly as the matrix pass sorts it. What the findings (the
// linked stretch pairs) and the viewer's exact figures are computed from.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "histogram/window_pair_walk.hpp"
#include "state/working_state.hpp"

namespace nl {

// One window pair of the walk with the figures of the links table.
struct PairValue {
  WindowPair pair;            // as the walk hands it over (i, j, valid, t1, t2, S, count)
  int32_t coincidence_class;  // coincidence_count x 20 / ismax; 0 for an invalid pair
  int32_t normalised_link;    // XNORMA / (t1 t2) x S truncated; 0 for an invalid pair
  int32_t link_class;         // 0..3 for the thresholds given; 0 when invalid
};

using ClassifiedRow = std::function<void(int32_t i, std::span<const PairValue> row)>;

// Runs the window-pair walk over the normalised state once and hands every
// row i = 1..N, in order, to on_row with the pairs (i, i..N): the link class
// of each valid pair is the one the links table gives it with these 21
// thresholds and the state's istep. The walk writes the mirror half of the
// link table (as every walk does) and prints nothing anywhere. Uses the
// run's worker threads; the result is the same for any number.
void walk_classified(WorkingState& state, const std::array<int32_t, 21>& thresholds, const ClassifiedRow& on_row);

// The valid window pairs counted by coincidence class and link class, once
// for each set of thresholds, and by coincidence class and normalised link
// (a link above 200 counted at 200): the classes walk_classified gives, in
// one walk whose pairs are counted on the workers.
using LinkClassCounts = std::array<std::array<int64_t, 4>, 21>;  // [coincidence class][link class]
struct PairClassCounts {
  std::vector<LinkClassCounts> by_link_class;            // one per set of thresholds
  std::array<std::array<int64_t, 201>, 21> by_link{};  // [coincidence class][link 0..200]
};
PairClassCounts count_pair_classes(WorkingState& state, std::span<const std::array<int32_t, 21>> threshold_sets);

// A row of the walk as the findings use it, all made on the workers: the
// link class of every pair (i, i..N) in one byte each; the row as the pass's
// black-and-white image holds it (bit set where the class is 2 or 3, columns
// 1..n from the most significant bit of the first byte on, (n + 7) / 8
// bytes); and the strong pairs (class 2 or 3) with their figures, j
// ascending. The same classes as walk_classified.
struct StrongRow {
  int32_t i = 0;
  std::span<const uint8_t> classes;
  std::span<const uint8_t> black_bits;
  std::span<const PairValue> strong;
};
// With `counts`, the same walk also counts the pairs by class for
// `count_sets` as count_pair_classes does.
void walk_strong(WorkingState& state, const std::array<int32_t, 21>& thresholds,
                 const std::function<void(const StrongRow& row)>& on_row,
                 std::span<const std::array<int32_t, 21>> count_sets = {}, PairClassCounts* counts = nullptr);

}  // namespace nl
