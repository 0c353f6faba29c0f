// The straightforward form of the link counting loops: the simple links pair
// by pair with the near-occurrence count, T as the double sum over the
// linking codes in 64-bit integers, PL by its three cases.
#pragma once

#include <cstdint>
#include <vector>

#include "state/working_state.hpp"

namespace nl::reference {

struct Links {
  int32_t K1 = 0, K2 = 0;
  std::vector<int32_t> simple;  // K2 x K2, full: simple[(c1-1) K2 + (c2-1)]
  std::vector<int64_t> T;       // K1 x K1, u <= v: T[(u-1) K1 + (v-1)]
  std::vector<float> PL;        // K1 x K1, u <= v
};

// The simple links of every pair of linking codes within radius np (T and PL
// left empty).
Links simple_links(const WorkingState& st, int32_t np);

// T and PL of every pair u <= v of working codes from the simple links in r.
void indirect_links(const WorkingState& st, Links& r);

// Both.
inline Links links(const WorkingState& st, int32_t np) {
  Links r = simple_links(st, np);
  indirect_links(st, r);
  return r;
}

}  // namespace nl::reference
