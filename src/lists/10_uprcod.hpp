#pragma once

#include "io/console.hpp"
#include "state/working_state.hpp"

namespace nl {

void unit_10_uprcod(WorkingState& state, Io& io);

}  // namespace nl
