#pragma once

#include "driver/console.hpp"
#include "state/working_state.hpp"

namespace nl {

void unit_54_bw(WorkingState& state, Io& io);

}  // namespace nl
