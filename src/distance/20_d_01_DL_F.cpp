#include "distance/20_d_01_DL_F.hpp"

namespace nl {

void unit_20_d_01_DL_F(WorkingState& /*state*/, Io& /*io*/) {}

}  // namespace nl
