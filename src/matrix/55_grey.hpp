#pragma once

#include "io/console.hpp"
#include "state/working_state.hpp"

namespace nl {

// Step 5 of the matrix stage: turns "m_vrem.txt" into the 8-bit grey BMP
// "@" + stem + ".bmp" of 622 x 622 pixels, writes the run report
// "$" + stem + ".txt" (CP1251) and deletes "m_vrem.txt".
void unit_55_grey(WorkingState& state, Io& io);

}  // namespace nl
