/*
 * Draws year labels on a white grid and compares them with pictures written as text. label_picture
 * cuts out the 7 by 22 window where a label belongs, while black_cells counts over the whole grid,
 * so a cell drawn outside the window is noticed as well. The later tests cover which years get a
 * label and what happens at the edge of the matrix.
 */
#include "matrix/60_glyphs.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/named_cases.hpp"

namespace nl::test {
namespace {

// White is 255 and black is 0. Index 0 is filled too, so the edge test can tell that column 0 was
// left alone.
std::unique_ptr<TimeGrid> white_grid() {
  auto m = std::make_unique<TimeGrid>();
  for (auto& row : *m) row.fill(255);
  return m;
}

// Rows g + 2 .. g + 8, columns g - 23 .. g - 2: '#' black, '.' white.
std::vector<std::string> label_picture(const TimeGrid& m, int32_t g) {
  std::vector<std::string> rows;
  for (int32_t r = g + 2; r <= g + 8; ++r) {
    std::string s;
    // The row index comes first. Columns g - 23 to g - 2 give 22 characters, the same width as the
    // 2 + 4 * 4 cells and four gaps made by slots.
    for (int32_t c = g - 23; c <= g - 2; ++c) s += m[r][c] == 0 ? '#' : '.';
    rows.push_back(s);
  }
  return rows;
}

int black_cells(const TimeGrid& m) {
  int count = 0;
  for (const auto& row : m) {
    for (int32_t v : row) count += v == 0;
  }
  return count;
}

// One picture row from its five slots: sign, thousands, hundreds, tens,
// units, one white column between slots.
std::string slots(const char* sign, const char* th, const char* hu, const char* te, const char* un) {
  return std::string(sign) + "." + th + "." + hu + "." + te + "." + un;
}

// picture fixes the shape inside the window; black is given as a sum over the glyphs, such as 2 +
// 14 + 12 + 12 = 40 for -500: the minus, the 5 and two zeros.
struct LabelCase : NamedCase {
  int32_t g, year;
  std::vector<std::string> picture;  // label_picture of the drawn label
  int black;                         // black cells in the whole grid
};

class YearLabel : public ::testing::TestWithParam<LabelCase> {};

TEST_P(YearLabel, Picture) {
  const LabelCase& c = GetParam();
  auto m = white_grid();
  draw_year_label(*m, c.g, c.year);
  EXPECT_EQ(label_picture(*m, c.g), c.picture);
  EXPECT_EQ(black_cells(*m), c.black);
}

// A slot with nothing drawn in it, four columns wide like a digit.
const char* const e = "....";

// Leading zeros are left out, but the other signs keep their places: -500 has an empty thousands
// slot between the minus and the 5. The hundreds digit here reaches one row lower than the digits
// beside it.
INSTANTIATE_TEST_SUITE_P(YearGlyphs, YearLabel, ::testing::Values(
    LabelCase{{"MinusFiveHundred"}, 100, -500, {
        slots("..", e, "####", ".##.", ".##."), slots("..", e, "#...", "#..#", "#..#"),
        slots("..", e, "#...", "#..#", "#..#"), slots("##", e, "###.", "#..#", "#..#"),
        slots("..", e, "...#", "#..#", "#..#"), slots("..", e, "#..#", ".##.", ".##."),
        slots("..", e, ".##.", e, e)}, 2 + 14 + 12 + 12},
    LabelCase{{"TwelveHundred"}, 300, 1200, {
        slots("..", "...#", ".##.", ".##.", ".##."), slots("..", "..##", "#..#", "#..#", "#..#"),
        slots("..", "...#", "...#", "#..#", "#..#"), slots("..", "...#", "..#.", "#..#", "#..#"),
        slots("..", "...#", ".#..", "#..#", "#..#"), slots("..", "...#", "#...", ".##.", ".##."),
        slots("..", e, "####", e, e)}, 7 + 12 + 12 + 12},
    // The year 0 is the units' zero alone.
    LabelCase{{"YearZero"}, 50, 0, {
        slots("..", e, e, e, ".##."), slots("..", e, e, e, "#..#"), slots("..", e, e, e, "#..#"),
        slots("..", e, e, e, "#..#"), slots("..", e, e, e, "#..#"), slots("..", e, e, e, ".##."),
        slots("..", e, e, e, e)}, 12}),
    CaseName());

TEST(YearGlyphs, OnlyHundredsFromMinus3400To1800HaveLabels) {
  // The first three are hundreds outside the range; 1250 lies within it but is no multiple of 100.
  for (int32_t year : {1900, -3500, 2000, 1250}) {
    auto m = white_grid();
    draw_year_label(*m, 100, year);
    EXPECT_EQ(black_cells(*m), 0) << year;
  }
  auto m = white_grid();
  // Picture row 3 is grid row g + 5, the one that holds the minus, so a single row shows the sign
  // and the four digits.
  draw_year_label(*m, 100, -3400);
  // minus, 3, 4, 0, 0
  EXPECT_EQ(label_picture(*m, 100)[3], slots("##", "..#.", "####", "#..#", "#..#"));
  // A fresh grid, because the label of -3400 was drawn at the same position.
  m = white_grid();
  draw_year_label(*m, 100, 1800);
  EXPECT_EQ(label_picture(*m, 100)[3], slots("..", "...#", ".##.", "#..#", "#..#"));
}

TEST(YearGlyphs, CellsOutsideTheMatrixAreNotDrawn) {
  auto m = white_grid();
  // With g = 23 the minus falls on columns 0 and 1 of row 28, so its left cell is dropped and its
  // right cell is still drawn.
  draw_year_label(*m, 23, -100);
  EXPECT_EQ((*m)[28][0], 255);  // column 0 is outside
  EXPECT_EQ((*m)[28][1], 0);
}

}  // namespace
}  // namespace nl::test
