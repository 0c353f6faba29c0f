#include "histogram/40_gistogram.hpp"

namespace nl {

void unit_40_gistogram(WorkingState& /*state*/, Io& /*io*/) {}

}  // namespace nl
