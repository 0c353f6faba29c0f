/*
 * Declares the histogram stage, which runs the normalisation before the histogram.
 */
#pragma once

#include "io/console.hpp"
#include "state/working_state.hpp"

namespace nl {

void unit_40_gistogram(WorkingState& state, Io& io);

}  // namespace nl
