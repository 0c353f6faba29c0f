#include "matrix/55_grey.hpp"

namespace nl {

void unit_55_grey(WorkingState&, Io&) {}

}  // namespace nl
