/*
 * Stamps year labels into the time matrix from a fixed bitmap font. draw_year_label splits the
 * year into sign and digits and hands them to the glyph routines, whose pixels all pass through
 * black, so clipping is done in one place. Only black cells are written, so a label overlays what
 * the matrix already holds and the order of the strokes does not matter.
 */
#include "matrix/60_glyphs.hpp"

#include "state/capacities.hpp"

namespace nl {

namespace {

// YearGlyph: 7 rows (g + 2 .. g + 8) of 4 columns, '#' a black pixel.
constexpr const char* kYearGlyph[10][7] = {
    {".##.", "#..#", "#..#", "#..#", "#..#", ".##.", "...."},  // 0
    {"...#", "..##", "...#", "...#", "...#", "...#", "...."},  // 1
    {".##.", "#..#", "...#", "..#.", ".#..", "#...", "####"},  // 2
    {".##.", "#..#", "...#", "..#.", "...#", "#..#", ".##."},  // 3
    {"#..#", "#..#", "#..#", "####", "...#", "...#", "...#"},  // 4
    {"####", "#...", "#...", "###.", "...#", "#..#", ".##."},  // 5
    {".##.", "#..#", "#...", "###.", "#..#", "#..#", ".##."},  // 6
    {"####", "...#", "..#.", ".#..", ".#..", ".#..", ".#.."},  // 7
    {".##.", "#..#", "#..#", ".##.", "#..#", "#..#", ".##."},  // 8
    {".##.", "#..#", "#..#", ".###", "...#", "...#", ".##."},  // 9
};

// Left columns of the digit slots, relative to g.
constexpr int32_t kThousandsLeft = -20;
constexpr int32_t kHundredsLeft = -15;
constexpr int32_t kTensLeft = -10;
constexpr int32_t kUnitsLeft = -5;

// Rows and columns count from 1. Clipping lets a label near the top left corner lose pixels: at g
// = 10 the minus would start in column -13 and is dropped.
void black(TimeGrid& m, int32_t row, int32_t col) {
  if (row < 1 || row > cap::kTimeSide || col < 1 || col > cap::kTimeSide) return;
  m[row][col] = 0;
}

// The digit indexes the font without a check, so callers must pass 0 to 9. A '.' leaves its cell
// as it was.
void draw_digit(TimeGrid& m, int32_t g, int32_t left, int32_t digit) {
  for (int32_t r = 0; r < 7; ++r) {
    for (int32_t c = 0; c < 4; ++c) {
      if (kYearGlyph[digit][r][c] == '#') black(m, g + 2 + r, g + left + c);
    }
  }
}

}  // namespace

void glyph_60_minus(TimeGrid& m, int32_t g) {
  black(m, g + 5, g - 23);
  black(m, g + 5, g - 22);
}

void glyph_60_T(TimeGrid& m, int32_t g, int32_t digit) {
  if (digit >= 1 && digit <= 3) draw_digit(m, g, kThousandsLeft, digit);
}

void glyph_60_C(TimeGrid& m, int32_t g, int32_t digit) {
  if (digit >= 0 && digit <= 9) draw_digit(m, g, kHundredsLeft, digit);
}

void glyph_60_NULLS(TimeGrid& m, int32_t g) {
  draw_digit(m, g, kTensLeft, 0);
  draw_digit(m, g, kUnitsLeft, 0);
}

void draw_year_label(TimeGrid& m, int32_t g, int32_t year) {
  // The multiple-of-100 test is what allows the last two digits to be fixed zeros, and the range
  // keeps the thousands digit at 3 or less.
  if (year < -3400 || year > 1800 || year % 100 != 0) return;
  // Without this case year 0 would come out as three zeros, one from the hundreds slot and two
  // from glyph_60_NULLS.
  if (year == 0) {
    draw_digit(m, g, kUnitsLeft, 0);
    return;
  }
  // For -3400, a is 3400: a minus, 3400 / 1000 = 3, 34 % 10 = 4, then the two zeros.
  const int32_t a = year < 0 ? -year : year;
  if (year < 0) glyph_60_minus(m, g);
  if (a >= 1000) glyph_60_T(m, g, a / 1000);
  glyph_60_C(m, g, (a / 100) % 10);
  glyph_60_NULLS(m, g);
}

}  // namespace nl
