/*
 * Works out one window pair directly from the coded list: its names, their links and the sums over
 * them.
 */
#include "histogram/window_pair_terms.hpp"

#include <algorithm>
#include <stdexcept>

namespace nl {

float WindowPairTerms::link_sum_of_new_name(size_t m) const {
  float e = 0.0f;
  for (size_t u = 0; u < U.size(); ++u) e += link(m, u);
  return e;
}

float WindowPairTerms::S() const {
  float s = 0.0f;
  for (size_t m = 0; m < new_names.size(); ++m) s += link_sum_of_new_name(m);
  return s;
}

WindowPairTerms window_pair_terms(const WorkingState& state, int32_t i, int32_t j) {
  const WalkTables& w = state.walk;
  // The last start whose window still fits: length 10 and k 1 give 8, a window over positions 8 to
  // 10.
  const int32_t last = w.working_list_length - 2 * w.k;
  if (w.k < 0 || w.k > cap::kMaxHalfWidth || w.working_list_length >= cap::kWorkingEntries ||
      i < 1 || j < i || j > last) {
    throw std::logic_error("window_pair_terms: no such window pair");
  }
  WindowPairTerms t;
  t.i = i;
  t.j = j;
  const int32_t* code = w.working_list_codes.data();
  const int32_t width = 2 * w.k + 1;
  for (int32_t p = 0; p < width; ++p) {
    // A separator in either window ends the work with valid still unset and the lists empty.
    if (code[i + p] == -1 || code[j + p] == -1) return t;
  }
  t.valid = true;
  auto in = [](const std::vector<int32_t>& v, int32_t c) {
    return std::find(v.begin(), v.end(), c) != v.end();
  };
  for (int32_t p = i; p < i + width; ++p) {
    if (!in(t.U, code[p])) t.U.push_back(code[p]);
  }
  for (int32_t p = j; p < j + width; ++p) {
    const int32_t c = code[p];
    if (in(t.U, c) || in(t.new_names, c)) continue;
    t.new_positions.push_back(p);
    t.new_names.push_back(c);
  }
  const auto& links = state.links.name_links;
  t.links.reserve(t.new_names.size() * t.U.size());
  for (int32_t c : t.new_names) {
    // Links are looked up with the smaller code first, so the indices swap when u > c. They are
    // laid out one new name after another, with U.size() links each.
    for (int32_t u : t.U) t.links.push_back(u <= c ? links[u][c] : links[c][u]);
  }
  return t;
}

}  // namespace nl
