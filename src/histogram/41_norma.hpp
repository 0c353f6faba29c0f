// The normalisation: the run parameters, the coded working list with its
// years, and from one walk over all window pairs the largest coincidence
// count ismax and the factor XNORMA that brings the mean pair link to AVL.
#pragma once

#include "io/console.hpp"
#include "state/working_state.hpp"

namespace nl {

void unit_41_norma(WorkingState& state, Io& io);

}  // namespace nl
