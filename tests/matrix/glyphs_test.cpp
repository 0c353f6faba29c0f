#include "matrix/60_glyphs.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace nl::test {
namespace {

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

TEST(YearGlyphs, MinusFiveHundred) {
  auto m = white_grid();
  draw_year_label(*m, 100, -500);
  const std::vector<std::string> want = {
      slots("..", "....", "####", ".##.", ".##."), slots("..", "....", "#...", "#..#", "#..#"),
      slots("..", "....", "#...", "#..#", "#..#"), slots("##", "....", "###.", "#..#", "#..#"),
      slots("..", "....", "...#", "#..#", "#..#"), slots("..", "....", "#..#", ".##.", ".##."),
      slots("..", "....", ".##.", "....", "...."),
  };
  EXPECT_EQ(label_picture(*m, 100), want);
  EXPECT_EQ(black_cells(*m), 2 + 14 + 12 + 12);
}

TEST(YearGlyphs, TwelveHundred) {
  auto m = white_grid();
  draw_year_label(*m, 300, 1200);
  const std::vector<std::string> want = {
      slots("..", "...#", ".##.", ".##.", ".##."), slots("..", "..##", "#..#", "#..#", "#..#"),
      slots("..", "...#", "...#", "#..#", "#..#"), slots("..", "...#", "..#.", "#..#", "#..#"),
      slots("..", "...#", ".#..", "#..#", "#..#"), slots("..", "...#", "#...", ".##.", ".##."),
      slots("..", "....", "####", "....", "...."),
  };
  EXPECT_EQ(label_picture(*m, 300), want);
  EXPECT_EQ(black_cells(*m), 7 + 12 + 12 + 12);
}

TEST(YearGlyphs, YearZeroIsTheUnitsZeroOnly) {
  auto m = white_grid();
  draw_year_label(*m, 50, 0);
  const char* e = "....";
  const std::vector<std::string> want = {
      slots("..", e, e, e, ".##."), slots("..", e, e, e, "#..#"), slots("..", e, e, e, "#..#"),
      slots("..", e, e, e, "#..#"), slots("..", e, e, e, "#..#"), slots("..", e, e, e, ".##."),
      slots("..", e, e, e, "...."),
  };
  EXPECT_EQ(label_picture(*m, 50), want);
  EXPECT_EQ(black_cells(*m), 12);
}

TEST(YearGlyphs, OnlyHundredsFromMinus3400To1800HaveLabels) {
  for (int32_t year : {1900, -3500, 2000, 1250}) {
    auto m = white_grid();
    draw_year_label(*m, 100, year);
    EXPECT_EQ(black_cells(*m), 0) << year;
  }
  auto m = white_grid();
  draw_year_label(*m, 100, -3400);
  // minus, 3, 4, 0, 0
  EXPECT_EQ(label_picture(*m, 100)[3], slots("##", "..#.", "####", "#..#", "#..#"));
  m = white_grid();
  draw_year_label(*m, 100, 1800);
  EXPECT_EQ(label_picture(*m, 100)[3], slots("..", "...#", ".##.", "#..#", "#..#"));
}

TEST(YearGlyphs, CellsOutsideTheMatrixAreNotDrawn) {
  auto m = white_grid();
  draw_year_label(*m, 23, -100);
  EXPECT_EQ((*m)[28][0], 255);  // column 0 is outside
  EXPECT_EQ((*m)[28][1], 0);
}

}  // namespace
}  // namespace nl::test
