#include "findings/classified_walk.hpp"

#include <vector>

#include "histogram/pair_quantities.hpp"
#include "io/console.hpp"
#include "matrix/51_sviazi.hpp"

namespace nl {

void walk_classified(WorkingState& state, const std::array<int32_t, 21>& thresholds, const ClassifiedRow& on_row) {
  const WalkTables& w = state.walk;
  std::array<ThresholdBand, 21> bands;
  for (int c = 0; c <= 20; ++c) bands[c] = threshold_band(w.istep, thresholds[c]);
  std::vector<PairValue> values;
  Io quiet(OutFile::discard("console"), InFile::memory("", "console"), ConsoleAlphabets{});
  WalkActions actions;
  actions.on_row = [&](int32_t i, std::span<const WindowPair> row) {
    values.resize(row.size());
    for (size_t m = 0; m < row.size(); ++m) {
      const WindowPair& p = row[m];
      PairValue& v = values[m];
      v.pair = p;
      v.coincidence_class = 0;
      v.normalised_link = 0;
      v.link_class = 0;
      if (p.valid && w.ismax > 0) {
        // As the links table sorts a pair (a class above 20 cannot occur
        // while ismax comes from the same pairs; it would stay class 0).
        const int32_t cc = coincidence_class(p.coincidence_count, w.ismax);
        v.normalised_link = normalised_link(w.XNORMA, p.t1, p.t2, p.S);
        if (cc >= 0 && cc <= 20) {
          v.coincidence_class = int32_t(cc);
          v.link_class = link_class(v.normalised_link, bands[cc]);
        }
      }
    }
    on_row(i, std::span<const PairValue>(values.data(), values.size()));
  };
  window_pair_walk(state, quiet, actions);
}

}  // namespace nl
