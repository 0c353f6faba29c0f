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

// The distance of a(0..l1-1) to b(0..l2-1) for names already checked.
int32_t dam_lev_core(const unsigned char* a, int l1, const unsigned char* b, int l2,
                     DamLevWork& work);

}  // namespace nl
