// The year labels of the time matrix: a 4 x 7 pixel digit font and the glyph
// routines 60_minus, 60_T1..60_T3, 60_C0..60_C9 and 60_NULLS. Each routine
// takes the label anchor g (the diagonal cell (g, g) of a grid line) and sets
// its fixed cells, below and left of the diagonal, to 0 (black). A label has
// five slots, rows g + 2 to g + 8:
//   sign       columns g - 23, g - 22 (row g + 5 only)
//   thousands  columns g - 20 .. g - 17
//   hundreds   columns g - 15 .. g - 12
//   tens       columns g - 10 .. g - 7
//   units      columns g - 5  .. g - 2
// A cell outside the 622 x 622 matrix is not drawn.
#pragma once

#include <cstdint>

#include "state/time_matrix_tables.hpp"

namespace nl {

// 60_minus: the two-pixel minus in the sign slot.
void glyph_60_minus(TimeGrid& m, int32_t g);
// 60_T1, 60_T2, 60_T3: digit 1, 2 or 3 in the thousands slot.
void glyph_60_T(TimeGrid& m, int32_t g, int32_t digit);
// 60_C0 .. 60_C9: the digit in the hundreds slot.
void glyph_60_C(TimeGrid& m, int32_t g, int32_t digit);
// 60_NULLS: 0 in the tens slot and 0 in the units slot.
void glyph_60_NULLS(TimeGrid& m, int32_t g);

// The label of a year at anchor g: drawn only for the multiples of 100 from
// -3400 to 1800. Year 0 is a single 0 in the units slot; otherwise the minus
// for a negative year, the thousands digit when |year| >= 1000 (the minus
// stays in its slot either way), the hundreds digit and the two zeros.
void draw_year_label(TimeGrid& m, int32_t g, int32_t year);

}  // namespace nl
