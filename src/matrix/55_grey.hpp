#pragma once

#include "driver/console.hpp"
#include "state/working_state.hpp"

namespace nl {

void unit_55_grey(WorkingState& state, Io& io);

}  // namespace nl
