#pragma once

#include <string>

#include "io/console.hpp"

namespace nl {

// The branch prompt between matrix passes: "1" runs the matrix stage again,
// "2" ends the run. `answer` is the one-character answer kept between passes.
void unit_00_razvilka(Io& io, std::string& answer);

}  // namespace nl
