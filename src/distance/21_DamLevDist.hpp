// The unrestricted Damerau-Levenshtein distance of two names (unit costs):
// the least number of deletions, insertions, replacements and transpositions
// of two adjacent letters, where a transposed pair may afterwards be
// separated by further insertions and deletions (CA against ABC is 2).
#pragma once

#include <array>
#include <cstdint>

#include "state/capacities.hpp"

namespace nl {

using NameText = std::array<char, cap::kNameLen>;

// The work table and the last row in which each letter was seen. The table
// of letters is all zero between calls.
struct DamLevWork {
  int32_t h[cap::kNameLen + 2][cap::kNameLen + 2];
  std::array<int32_t, 256> last_row{};
};

enum class DamLevFault { none, too_long, wrong_size };

// The checks of DamLevDist without the stop: a length above 60 is too long;
// a length that differs from the trimmed length of its left-justified name
// is the wrong size. Both names are left-justified in place.
DamLevFault dam_lev_check(NameText& first, NameText& second, int32_t l1, int32_t l2);

// The distance of first (length l1) to second (length l2). Both names are
// left-justified in place. Stops the run with "DamLevDist:too long name"
// when a length is above 60 and with "DamLevDist:wrong name size" when a
// length does not match its name.
int32_t DamLevDist(NameText& first, NameText& second, int32_t l1, int32_t l2, DamLevWork& work);
int32_t DamLevDist(NameText& first, NameText& second, int32_t l1, int32_t l2);

// The distance of a(0..l1-1) to b(0..l2-1) for names already checked.
int32_t dam_lev_core(const unsigned char* a, int l1, const unsigned char* b, int l2,
                     DamLevWork& work);

}  // namespace nl
