/*
 * Shades each pair of time buckets by the strongest link between their rows and columns. The coded
 * table is first expanded to single cells, then every bucket pair scans its own rectangle, while
 * the records go to memory files returned as text.
 */
#include "reference/time_matrix.hpp"

#include <algorithm>

#include "io/record_io.hpp"
#include "reference/window_pairs.hpp"

namespace nl::reference {

TimeMatrix time_matrix(const WorkingState& s, const std::vector<int32_t>& table) {
  const int32_t n = s.walk.working_list_length;
  const std::vector<int32_t> cells = links_table_cells(table);
  // Positions count from 1 and cells from 0: with n = 5, cell (2, 3) is at index 7.
  auto cell = [&](int32_t p, int32_t q) { return cells[static_cast<size_t>((p - 1) * n + (q - 1))]; };
  const auto& na = s.matrix.na;
  const auto& nb = s.matrix.nb;
  OutFile console = OutFile::memory();
  OutFile log = OutFile::memory();
  TimeMatrix o;
  for (auto& r : o.tm) r.fill(255);
  for (auto& r : o.flags) r.fill(0);
  int32_t rows_read = 0;
  for (int32_t a = 1; a <= 620; ++a) {
    const int32_t len_a = nb[a] - na[a] + 1;
    if (len_a >= 1) rows_read = std::max(rows_read, nb[a]);
    console.rec({a, rows_read, na[a], nb[a]});
    for (int32_t b = a; b <= 620; ++b) {
      const int32_t len_b = nb[b] - na[b] + 1;
      if (len_a * len_b < 1) log.rec({"EMPTY TIME CELL!!!", a, b});
      int c1 = 0, c2 = 0, c3 = 0;
      for (int32_t p = na[a]; p <= nb[a]; ++p) {
        for (int32_t q = na[b]; q <= nb[b]; ++q) {
          c1 += cell(p, q) >= 1;
          c2 += cell(p, q) >= 2;
          c3 += cell(p, q) >= 3;
        }
      }
      // The counts are nested, so these tests must run from weak to strong for the last write to
      // win. A class 3 cell passes through 200 and 100 to 0 and leaves the flag set.
      if (c1 > 0) o.tm[a][b] = 200;
      if (c2 > 0) o.tm[a][b] = 100, o.flags[a][b] = 1;
      if (c3 > 0) o.tm[a][b] = 0;
    }
  }
  o.console = console.contents();
  o.log = log.contents();
  return o;
}

}  // namespace nl::reference
