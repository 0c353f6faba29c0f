/*
 * Gets link strengths in two steps: simple_links counts how often linking names stand near each
 * other, and indirect_links spreads those counts over working names by closeness. The second step
 * relies on K1, K2 and the full square left in r by the first.
 */
#include "reference/links.hpp"

#include "reference/near_occurrences.hpp"

namespace nl::reference {

Links simple_links(const WorkingState& st, int32_t np) {
  Links r;
  const ListTables& L = st.lists;
  r.K1 = L.koldif_1;
  r.K2 = L.koldif_2;
  const int32_t K2 = r.K2;
  r.simple.assign(static_cast<size_t>(K2) * K2, 0);
  for (int32_t c1 = 1; c1 <= K2; ++c1) {
    for (int32_t c2 = c1; c2 <= K2; ++c2) {
      int32_t ncr = 0;
      // A name that occurs once has no second occurrence to pair with, so its diagonal cell stays
      // 0 without a scan.
      if (c1 != c2 || L.linking_name_counts[c1] > 1) {
        ncr = count_near_occurrences(L, L.linking_distinct_names[c1], L.linking_distinct_names[c2],
                                     np, 0);
      }
      r.simple[(c1 - 1) * K2 + (c2 - 1)] = ncr;
      r.simple[(c2 - 1) * K2 + (c1 - 1)] = ncr;
    }
  }
  return r;
}

void indirect_links(const WorkingState& st, Links& r) {
  const int32_t K1 = r.K1, K2 = r.K2;
  auto percent = [&](int32_t u, int32_t c) {
    // The cast cuts off the fraction, so T is summed in whole numbers and does not depend on the
    // order of addition.
    return static_cast<int64_t>(static_cast<double>(st.distance.name_closeness[u][c]) * 100.0);
  };
  r.T.assign(static_cast<size_t>(K1) * K1, 0);
  r.PL.assign(static_cast<size_t>(K1) * K1, 0.0f);
  for (int32_t u = 1; u <= K1; ++u) {
    for (int32_t v = u; v <= K1; ++v) {
      int64_t T = 0;
      for (int32_t c1 = 1; c1 <= K2; ++c1) {
        int64_t inner = 0;
        for (int32_t c2 = 1; c2 <= K2; ++c2) {
          inner += r.simple[(c1 - 1) * K2 + (c2 - 1)] * percent(v, c2);
        }
        T += percent(u, c1) * inner;
      }
      // Each percent factor brought in 100, so 0.0001 takes both out again: T = 20000 gives about
      // 2.
      const float f = static_cast<float>(static_cast<double>(T) * static_cast<double>(0.0001f));
      const float pu = st.distance.name_closeness[u][0];
      const float pv = st.distance.name_closeness[v][0];
      float PL = 0.0f;
      if (v != u) {
        const float p = static_cast<float>(static_cast<double>(pu) * static_cast<double>(pv));
        if (p > 0) PL = f / p;
      } else if (pu >= 2.0f) {
        // For a name with itself the divisor is the number of unordered pairs: pu = 4 and f = 3
        // give 6 / 12 = 0.5. A pu below 2 leaves PL at 0, which also keeps the divisor from
        // reaching zero.
        PL = static_cast<float>(2.0 * f /
                                (static_cast<double>(pu) * (static_cast<double>(pu) - 1.0)));
      }
      r.T[(u - 1) * K1 + (v - 1)] = T;
      r.PL[(u - 1) * K1 + (v - 1)] = PL;
    }
  }
}

}  // namespace nl::reference
