#pragma once

#include "driver/console.hpp"
#include "state/working_state.hpp"

namespace nl {

void unit_50_matrica(WorkingState& state, Io& io);

}  // namespace nl
