/*
 * Declares one unit, which receives the caller's WorkingState and Io by mutable reference.
 */
#pragma once

#include "io/console.hpp"
#include "state/working_state.hpp"

namespace nl {

void unit_30_ncros_r_d(WorkingState& state, Io& io);

}  // namespace nl
