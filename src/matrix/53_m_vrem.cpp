#include "matrix/53_m_vrem.hpp"

namespace nl {

void unit_53_m_vrem(WorkingState&, Io&) {}

}  // namespace nl
