#pragma once

#include "driver/console.hpp"
#include "state/working_state.hpp"

namespace nl {

void unit_53_m_vrem(WorkingState& state, Io& io);

}  // namespace nl
