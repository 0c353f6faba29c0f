#pragma once

#include "driver/console.hpp"
#include "state/working_state.hpp"

namespace nl {

void unit_20_d_01_DL_F(WorkingState& state, Io& io);

}  // namespace nl
