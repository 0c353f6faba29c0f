#include "lists/10_uprcod.hpp"

namespace nl {

void unit_10_uprcod(WorkingState& /*state*/, Io& /*io*/) {}

}  // namespace nl
