/*
 * Fills the figures of a histogram page from one walk over the window pairs. The threshold sets go
 * in as a list, suggested first and current second, and the counts are read back by the same
 * positions, so the order must match on both sides.
 */
#include "viewer/figures/exact_figures.hpp"

#include <vector>

#include "findings/classified_walk.hpp"

namespace nl::view {

ExactFigures exact_figures_from(const PairClassCounts& counts) {
  ExactFigures f;
  // at() throws on counts made without a threshold set; without a second set, current stays empty.
  f.suggested = counts.by_link_class.at(0);
  if (counts.by_link_class.size() > 1) f.current = counts.by_link_class[1];
  for (int c = 0; c < kClasses; ++c)
    for (int r = 0; r < kLinkValues; ++r) f.values.count[size_t(c)][size_t(r)] = counts.by_link[size_t(c)][size_t(r)];
  return f;
}

std::vector<std::array<int32_t, 21>> exact_figure_sets(const std::array<int32_t, 21>& suggested,
                                                       const std::optional<std::array<int32_t, 21>>& current) {
  std::vector<std::array<int32_t, 21>> sets{suggested};
  if (current) sets.push_back(*current);
  return sets;
}

ExactFigures exact_figures(const Recomputation& run, const std::array<int32_t, 21>& suggested,
                           const std::optional<std::array<int32_t, 21>>& current) {
  return exact_figures_from(run.run().class_counts(exact_figure_sets(suggested, current)));
}

}  // namespace nl::view
