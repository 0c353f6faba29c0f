#pragma once

#include "io/console.hpp"
#include "state/working_state.hpp"

namespace nl {

void unit_10_uprcod(WorkingState& state, Io& io);

// Mode 1 or 2 applied to the names of a list (entries 1..count): separators
// keep their text and get length 0, every other name is simplified.
void simplify_names(ListRecord* records, int32_t count, int32_t mode,
                    const std::array<char, 34>& upper);

}  // namespace nl
