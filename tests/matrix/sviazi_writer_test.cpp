// The run-length coding of the links table.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "matrica_support.hpp"
#include "matrix/links_table_writer.hpp"
#include "reference/window_pairs.hpp"

namespace nl::test {
namespace {

// rows[p - 1] holds the classes of cells q = p..N of row p.
std::vector<int> write_table(int n, int k, const std::vector<std::vector<int>>& rows) {
  OutFile out = OutFile::memory();
  LinksTableWriter writer(out, n, k);
  for (size_t p = 1; p <= rows.size(); ++p) {
    // Rows go in by ascending p, counted from 1, and each takes only its cells from the diagonal
    // on. The writer adds the zeros before the diagonal and after column N itself.
    writer.begin_row(static_cast<int32_t>(p));
    for (int c : rows[p - 1]) writer.cell(c);
    writer.end_row();
  }
  // Must come before the contents are read, since the table ends with the 2k rows that have no
  // cells: for n = 7 and k = 1 that is -14.
  writer.finish();
  return integers(out.contents());
}

TEST(LinksTableWriter, SevenPositionsHalfWidthOne) {
  // n = 7, k = 1, N = 5.
  const std::vector<int> got = write_table(7, 1,
                                           {{0, 2, 0, 0, 3},  // 0, 2, -2, 3, -2
                                            {0, 0, 0, 0},     // 0 | -6
                                            {1, 0, 0},        // -2 | 1, -4
                                            {0, 3},           // -3 | 0, 3, -2
                                            {2}});            // -4 | 2, -2
  // A run goes on past column N: row 2 has four zero cells and two columns beyond, hence -6. The
  // zeros before the diagonal stay a value of their own, so 0 and -6 are not joined to -7. All
  // values together cover 49 cells.
  const std::vector<int> want = {0, 2, -2, 3, -2, 0, -6, -2, 1, -4, -3, 0, 3, -2, -4, 2, -2, -14};
  EXPECT_EQ(got, want);
}

TEST(LinksTableWriter, WorkedExampleNineValues) {
  // n = 5, k = 1: pairs (1,2) and (1,3) class 3, all others 0.
  EXPECT_EQ(write_table(5, 1, {{0, 3, 3}, {0, 0}, {0}}),
            (std::vector<int>{0, 3, 3, -2, 0, -4, -2, -3, -10}));
}

// Expands the coded values cell by cell into the n x n square.
std::vector<int> decode(const std::vector<int>& values, int n) {
  const std::vector<int> cells = reference::links_table_cells(values);
  EXPECT_EQ(cells.size(), static_cast<size_t>(n) * n);
  return cells;
}

TEST(LinksTableWriter, DecodesToTheSquareOnRandomTables) {
  // The fixed seed gives the same tables on every run, so a failure can be repeated.
  std::mt19937 rng(7);
  // Each pair needs n > 2k to leave at least one row. {3, 1} gives a single cell, and {8, 3} two
  // rows with six columns of padding.
  for (auto [n, k] : {std::pair{3, 1}, {9, 2}, {12, 1}, {8, 3}, {40, 4}}) {
    const int N = n - 2 * k;
    std::vector<std::vector<int>> rows(N);
    std::vector<int> square(static_cast<size_t>(n) * n, 0);
    for (int p = 1; p <= N; ++p) {
      for (int q = p; q <= N; ++q) {
        // Two draws in three are zero outright and a quarter of the rest are too, so about three
        // cells in four are zero and runs are common.
        int c = rng() % 3 == 0 ? static_cast<int>(rng() % 4) : 0;
        rows[p - 1].push_back(c);
        // Cells below the diagonal or beyond N keep their initial 0; those are the ones the writer
        // has to fill in unasked.
        square[static_cast<size_t>(p - 1) * n + (q - 1)] = c;
      }
    }
    const std::vector<int> values = write_table(n, k, rows);
    EXPECT_EQ(decode(values, n), square) << "n=" << n << " k=" << k;
    for (int v : values) EXPECT_NE(v, -1) << "a single zero is written as 0";
  }
}

}  // namespace
}  // namespace nl::test
