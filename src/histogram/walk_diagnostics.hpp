// The records that report a failed repeat-attribute check of the walk.
#pragma once

#include <string_view>

#include "io/record_io.hpp"
#include "histogram/window_pair_walk.hpp"

namespace nl {

// Writes four records: `text` (already recoded or padded to 64 characters as
// the destination wants), "jk= " with the position and "JPR(jk)= " with the
// value, the leaving code followed by the codes of the second window's
// positions 1..jk+1, and "----" followed by their JPR values.
void write_jpr_violation(OutFile& out, std::string_view text, const JprViolation& v);

}  // namespace nl
