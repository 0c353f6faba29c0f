#pragma once

#include "io/console.hpp"
#include "state/working_state.hpp"

namespace nl {

// Step 4 of the matrix stage: draws the whole links table as a 1-bit BMP,
// "#" + stem + ".bmp", black where a pair's class is 2 or more, and deletes
// "sviazi.txt".
void unit_54_bw(WorkingState& state, Io& io);

}  // namespace nl
