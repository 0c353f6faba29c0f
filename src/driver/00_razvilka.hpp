#pragma once

#include <string>

#include "driver/console.hpp"

namespace nl {

// The branch prompt between matrix passes: "1" runs the matrix stage again,
// "2" ends the run. `answer` is the one-character answer kept between passes.
void unit_00_razvilka(Io& io, std::string& answer);

// The prompt loop shared with the end of the histogram stage: prints the
// prompt line, reads a one-character answer, stops on "2", returns on "1".
void ask_one_or_two(Io& io, std::string& answer);

}  // namespace nl
