#include "matrix/50_matrica.hpp"

namespace nl {

void unit_50_matrica(WorkingState& /*state*/, Io& /*io*/) {}

}  // namespace nl
