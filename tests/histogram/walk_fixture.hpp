// Small coded working lists for the walk and the histogram stage, set up
// directly in a working state.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "state/working_state.hpp"

namespace nl::test {

// Codes of positions 1..n (-1 at a separator) and the window half-width.
inline void load_coded_list(WorkingState& s, int32_t k, const std::vector<int32_t>& codes) {
  s.walk.k = k;
  s.walk.working_list_length = int32_t(codes.size());
  s.walk.working_list_codes.fill(0);
  for (size_t p = 0; p < codes.size(); ++p) s.walk.working_list_codes[p + 1] = codes[p];
}

// The link of two codes, stored once with the smaller code first.
inline void set_link(WorkingState& s, int32_t a, int32_t b, float v) {
  s.links.name_links[std::min(a, b)][std::max(a, b)] = v;
}

inline float link_of(const WorkingState& s, int32_t a, int32_t b) {
  return s.links.name_links[std::min(a, b)][std::max(a, b)];
}

}  // namespace nl::test
