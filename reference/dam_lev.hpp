// The straightforward form of the unit-cost distance, with the checks it
// makes on its two names, as the distance stage calls it for one pair: the
// whole table of edits, the last matching row searched backward for every
// cell. The stage makes the same checks once per name and calls its fast
// core (dam_lev_core) alone.
#pragma once

#include <cstdint>

#include "distance/21_DamLevDist.hpp"

namespace nl::reference {

// The distance of first (length l1) to second (length l2). Both names are
// left-justified in place. Stops the run with "DamLevDist:too long name"
// when a length is above 60 and with "DamLevDist:wrong name size" when a
// length differs from the trimmed length of its justified name.
int32_t DamLevDist(NameText& first, NameText& second, int32_t l1, int32_t l2);

}  // namespace nl::reference
