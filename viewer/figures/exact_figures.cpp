#include "viewer/figures/exact_figures.hpp"

#include <vector>

#include "findings/classified_walk.hpp"

namespace nl::view {

ExactFigures exact_figures(const Recomputation& run, const std::array<int32_t, 21>& suggested,
                           const std::optional<std::array<int32_t, 21>>& current) {
  std::vector<std::array<int32_t, 21>> sets{suggested};
  if (current) sets.push_back(*current);
  const PairClassCounts counts = run.run().class_counts(sets);
  ExactFigures f;
  f.suggested = counts.by_link_class[0];
  if (current) f.current = counts.by_link_class[1];
  for (int c = 0; c < kClasses; ++c)
    for (int r = 0; r < kLinkValues; ++r) f.values.count[size_t(c)][size_t(r)] = counts.by_link[size_t(c)][size_t(r)];
  return f;
}

}  // namespace nl::view
