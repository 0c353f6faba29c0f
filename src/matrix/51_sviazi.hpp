// The thresholds and the links table: the first step of every matrix pass.
#pragma once

#include <array>
#include <cstdint>

#include "io/console.hpp"
#include "io/record_io.hpp"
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

}  // namespace nl
