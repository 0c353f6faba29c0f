#include "viewer/figures/exact_figures.hpp"

#include <algorithm>

namespace nl::view {

namespace {

LinkClassTable classes_of(const Recomputation& run, const std::array<int32_t, 21>& thresholds, RvdTable* values) {
  LinkClassTable t{};
  run.walk(thresholds, [&](int32_t, std::span<const PairValue> row) {
    for (const PairValue& v : row) {
      if (!v.pair.valid) continue;
      const int c = std::clamp(v.coincidence_class, 0, kClasses - 1);
      ++t[c][static_cast<size_t>(std::clamp(v.link_class, 0, 3))];
      if (values) ++values->count[c][std::clamp(v.normalised_link, 0, kMaxLink)];
    }
  });
  return t;
}

}  // namespace

ExactFigures exact_figures(const Recomputation& run, const std::array<int32_t, 21>& suggested,
                           const std::optional<std::array<int32_t, 21>>& current) {
  ExactFigures f;
  f.suggested = classes_of(run, suggested, &f.values);
  if (current) f.current = classes_of(run, *current, nullptr);
  return f;
}

}  // namespace nl::view
