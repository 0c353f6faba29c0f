#include "matrix/54_bw.hpp"

namespace nl {

void unit_54_bw(WorkingState&, Io&) {}

}  // namespace nl
