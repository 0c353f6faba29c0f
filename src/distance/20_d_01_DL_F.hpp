// The distance stage: the closeness of every distinct name of the working
// list to every distinct name of the linking list, cut off below 0.6, and
// per working name the closeness-weighted count of linking positions.
#pragma once

#include <cstdint>

#include "io/console.hpp"
#include "io/record_io.hpp"
#include "parallel/kernel_paths.hpp"
#include "state/working_state.hpp"

namespace nl {

void unit_20_d_01_DL_F(WorkingState& state, Io& io);

// The closeness cut-off: the largest tenth not above 0.6, in tenths and as a
// 32-bit real.
struct ClosenessCutOff {
  int32_t iepsd;
  float epsd_cut;
};
ClosenessCutOff closeness_cut_off();

// The closeness of two names of lengths adding up to total_length at the
// given distance, before the cut-off.
float closeness_of(float dist, int32_t total_length);

// Fills columns 1..koldif_2 of rows 1..koldif_1 of name_closeness with the
// distance of weight mode 1 (unit costs) or 70 (phonetic), printing "i=" on
// the console before each row. A closeness out of [0,1] is logged and stops
// the run, as do the name checks of the unit-cost distance. On the scalar
// path one pair at a time; on the wider ones sixteen (weight mode 1) or
// eight (weight mode 70) working names side by side in 256-bit lanes. Every
// path gives the same bits.
void fill_name_closeness(WorkingState& state, int32_t weights_mode, float epsd_cut,
                         OutFile& console, OutFile& log,
                         KernelPath path = kernel_path());

}  // namespace nl
