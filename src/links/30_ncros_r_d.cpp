#include "links/30_ncros_r_d.hpp"

namespace nl {

void unit_30_ncros_r_d(WorkingState& /*state*/, Io& /*io*/) {}

}  // namespace nl
