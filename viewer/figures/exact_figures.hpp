// The figures of a histogram page taken from the exact links of the run,
// recomputed with the program's own stages (recompute.hpp), rather than from
// the smoothed histogram: the smoothing spreads a spike over five link
// values, so counts above a threshold read off rvd.txt can be far from what
// the matrix pass will give.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "viewer/figures/histogram.hpp"
#include "viewer/run/recompute.hpp"

namespace nl::view {

using LinkClassTable = std::array<std::array<int64_t, 4>, kClasses>;  // [coincidence class][link class]

struct ExactFigures {
  // Valid window pairs by coincidence class and link value; a value above 200
  // is counted at 200 (the histogram counts it at 195).
  RvdTable values;
  LinkClassTable suggested{};              // with the suggested thresholds
  std::optional<LinkClassTable> current;   // with the folder's current thresholds
};

// Walks the window pairs once for both sets of thresholds.
ExactFigures exact_figures(const Recomputation& run, const std::array<int32_t, 21>& suggested,
                           const std::optional<std::array<int32_t, 21>>& current);
// The sets of thresholds counted for them (suggested, then current), and the
// figures from counts of those sets made by another walk (a pass's).
std::vector<std::array<int32_t, 21>> exact_figure_sets(const std::array<int32_t, 21>& suggested,
                                                       const std::optional<std::array<int32_t, 21>>& current);
ExactFigures exact_figures_from(const PairClassCounts& counts);

}  // namespace nl::view
