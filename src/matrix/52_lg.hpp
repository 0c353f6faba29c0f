// The time axis: the separator years and the 620 time buckets of window
// starts. Step 2 of every matrix pass.
#pragma once

#include "io/console.hpp"
#include "state/working_state.hpp"

namespace nl {

// Checks the separators of the working list and gives each separator
// position the year of the position before it (position 1: the year of
// position 2); cuts the span of years into Ldimm = 620 buckets of `step`
// years and finds, for each bucket, the first and last window start whose
// window touches its years (na, nb); LG is the longest bucket, which must not
// exceed N_LG = 600. Log: "temp-52l.txt". Runs after the links table step,
// which has stopped the run unless the list holds a window pair (n > 2k).
void unit_52_lg(WorkingState& state, Io& io);

}  // namespace nl
