// The thresholds and the links table: the first step of every matrix pass.
#pragma once

#include <array>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "io/console.hpp"
#include "io/record_io.hpp"
#include "histogram/pair_quantities.hpp"
#include "histogram/window_pair_walk.hpp"
#include "matrix/threshold_file.hpp"
#include "state/working_state.hpp"

namespace nl {

// Reads "rv-porog.txt", sorts every window pair into a link class 0..3 and
// writes the run-length coded links table "sviazi.txt"; publishes
// threshold_table, matrix_k and matrix_np. Log: "temp-51m.txt".
void unit_51_sviazi(WorkingState& state, Io& io);

// --- Pieces of the step, exposed for the tests --------------------------------

// The band around one threshold, in 64 bits: the thresholds of the three
// groups are taken without a range test.
struct ThresholdBand {
  int64_t lower, threshold, upper;
};
// h = (istep x threshold) x the single-precision 0.01, formed in double and
// truncated toward zero; the band is threshold - h .. threshold + h. The
// single-precision 0.01 lies just below 0.01, so an exact multiple of 100
// gives one less than the exact quotient: 10 x 50 gives h = 4.
ThresholdBand threshold_band(int32_t istep, int32_t threshold);

// Class 3 above the band, 2 above the threshold, 1 above the lower bound,
// else 0.
inline int32_t link_class(int64_t normalised_link, const ThresholdBand& b) {
  if (normalised_link > b.upper) return 3;
  if (normalised_link > b.threshold) return 2;
  if (normalised_link > b.lower) return 1;
  return 0;
}

// link_class for every valid pair of one row, the same classes and the same
// largest link as normalised_link, coincidence_class and link_class pair by
// pair, with less work per pair:
//   - a row has one t1, so the link is taken from the row's table of
//     XNORMA / (t1 x t2) (RowLinks: the same bits);
//   - the class is the number of bounds the link exceeds, with the bounds
//     ordered so that a band whose h is negative (upper < threshold < lower,
//     where the cascade gives only 3 or 0) gives the same: its threshold and
//     lower bound are lowered to its upper bound.
// A pair whose t1 is not the row's takes normalised_link.
class RowClassifier {
 public:
  RowClassifier(double XNORMA, int32_t k, const std::array<ThresholdBand, 21>& bands)
      : XNORMA_(XNORMA), links_(XNORMA, k) {
    for (size_t n = 0; n < bands.size(); ++n) {
      const ThresholdBand& b = bands[n];
      const int64_t threshold = std::min(b.threshold, b.upper);
      bounds_[n] = {std::min(b.lower, threshold), threshold, b.upper};
    }
  }

  // Sets up the row of first windows with t1 names.
  void begin_row(int32_t t1) {
    t1_ = t1;
    links_.begin_row(t1);
  }

  // normalised_link of a pair of the row.
  int32_t link(int32_t t1, int32_t t2, float S) const {
    if (t1 != t1_) return normalised_link(XNORMA_, t1, t2, S);
    return links_(t2, S);
  }

  // link_class(link, bands[coincidence_class]), coincidence_class in 0..20.
  int32_t link_class(int32_t link, int32_t coincidence_class) const {
    const Bounds& b = bounds_[static_cast<size_t>(coincidence_class)];
    const int64_t v = link;
    return int32_t(v > b.lower) + int32_t(v > b.threshold) + int32_t(v > b.upper);
  }

 private:
  struct Bounds {
    int64_t lower, threshold, upper;
  };
  double XNORMA_;
  int32_t t1_ = 0;
  RowLinks links_;
  std::array<Bounds, 21> bounds_{};
};

}  // namespace nl
