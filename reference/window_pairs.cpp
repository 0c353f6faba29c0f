/*
 * Derives link classes straight from the code list and writes them as run-coded text, which
 * links_table_cells can expand again once parsed to numbers. links_table asks window_pair for each
 * pair of starts on or above the diagonal, normalises its S, and lets the coincidence count choose
 * the threshold band that sets the class.
 */
#include "reference/window_pairs.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "histogram/pair_quantities.hpp"
#include "io/record_io.hpp"
#include "matrix/51_sviazi.hpp"

namespace nl::reference {

namespace {

float link_of(const WorkingState& s, int32_t a, int32_t b) {
  // Links are looked up with the smaller code first, so the order of the arguments does not
  // matter.
  return s.links.name_links[std::min(a, b)][std::max(a, b)];
}

}  // namespace

WindowPair window_pair(const WorkingState& s, int32_t i, int32_t j) {
  const int32_t k2 = 2 * s.walk.k;
  const auto& code = s.walk.working_list_codes;
  // This comes before any link lookup, because a separator's -1 would otherwise become an array
  // index.
  for (int32_t p = 0; p <= k2; ++p) {
    if (code[i + p] == -1 || code[j + p] == -1) return WindowPair{i, j, false, 0, 0, 0.0f, 0};
  }
  auto contains = [](const std::vector<int32_t>& v, int32_t c) {
    return std::find(v.begin(), v.end(), c) != v.end();
  };
  std::vector<int32_t> U, fresh;
  for (int32_t p = i; p <= i + k2; ++p) {
    if (!contains(U, code[p])) U.push_back(code[p]);
  }
  // For codes 1 2 1 3 2 with k = 1, i = 1 and j = 3, U is {1, 2} and only 3 is new. Links of 0.5
  // and 0.25 then give S = 0.75, and cc is 3, with shared position 3 matching itself.
  for (int32_t p = j; p <= j + k2; ++p) {
    if (!contains(U, code[p]) && !contains(fresh, code[p])) fresh.push_back(code[p]);
  }
  float S = 0.0f;
  for (int32_t c : fresh) {
    // Each name gets its own subtotal; adding straight into S could round differently.
    float E = 0.0f;
    for (int32_t u : U) E += link_of(s, u, c);
    S += E;
  }
  int32_t cc = 0;
  for (int32_t p = i; p <= i + k2; ++p) {
    for (int32_t q = j; q <= j + k2; ++q) cc += code[p] == code[q] ? 1 : 0;
  }
  return WindowPair{i, j, true, int32_t(U.size()), int32_t(fresh.size()), S, cc};
}

std::string links_table(const WorkingState& s, int32_t& max1) {
  const int32_t n = s.walk.working_list_length, k = s.walk.k, N = n - 2 * k;
  std::array<ThresholdBand, 21> bands;
  for (int c = 0; c <= 20; ++c) bands[c] = threshold_band(s.walk.istep, s.matrix.threshold_table[c]);
  OutFile out = OutFile::memory();
  std::vector<int32_t> row(static_cast<size_t>(n) + 1);
  max1 = 0;
  for (int32_t p = 1; p <= N; ++p) {
    std::fill(row.begin(), row.end(), 0);
    for (int32_t q = p; q <= N; ++q) {
      const WindowPair pair = window_pair(s, p, q);
      if (!pair.valid) continue;
      const int32_t coincidence_class =
          nl::coincidence_class(pair.coincidence_count, s.walk.ismax);
      const int32_t link = normalised_link(s.walk.XNORMA, pair.t1, pair.t2, pair.S);
      max1 = std::max(max1, link);
      // A pair whose class has no band keeps the 0 set by the fill.
      if (coincidence_class >= 0 && coincidence_class <= 20)
        row[q] = link_class(link, bands[coincidence_class]);
    }
    // The cells before the diagonal make one value of their own.
    if (p == 2) out.rec({int32_t{0}});
    if (p > 2) out.rec({-(p - 1)});
    int32_t zeros = 0;
    // Running to n rather than N takes in the last 2k columns, where no window starts. With n = 5
    // and k = 1, classes 1 0 2 in the first row are written as 1, 0, 2, -2.
    for (int32_t q = p; q <= n; ++q) {
      if (row[q] == 0) {
        ++zeros;
        continue;
      }
      if (zeros > 0) out.rec({zeros == 1 ? 0 : -zeros});
      zeros = 0;
      out.rec({row[q]});
    }
    if (zeros > 0) out.rec({zeros == 1 ? 0 : -zeros});
  }
  out.rec({-(n * 2 * k)});
  return out.contents();
}

std::vector<int32_t> links_table_cells(const std::vector<int32_t>& values) {
  std::vector<int32_t> cells;
  for (int32_t v : values) {
    if (v >= 0) {
      cells.push_back(v);
    } else {
      // Widening before the negation keeps the lowest 32-bit value from overflowing.
      cells.insert(cells.end(), static_cast<size_t>(-static_cast<int64_t>(v)), 0);
    }
  }
  return cells;
}

}  // namespace nl::reference
