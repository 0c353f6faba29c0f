#pragma once

#include "io/console.hpp"
#include "state/working_state.hpp"

namespace nl {

// Step 3 of the matrix stage: condenses the links table "sviazi.txt" onto
// the 620 time buckets into the time matrix, draws the frame, the grid of
// every 100 years and the year labels, writes "m_vrem.txt" and the table of
// strong links by time distance ("gist_m_y.txt" and its stem-named copy).
void unit_53_m_vrem(WorkingState& state, Io& io);

}  // namespace nl
