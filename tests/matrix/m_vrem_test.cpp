#include "matrix/53_m_vrem.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "m_vrem_fixture.hpp"
#include "reference/time_matrix.hpp"

namespace nl::test {
namespace {

// Run-length codes a dense n x n table, zero runs crossing rows.
std::vector<int32_t> encode(const std::vector<int>& cells) {
  std::vector<int32_t> out;
  int32_t run = 0;
  for (int v : cells) {
    if (v == 0) {
      ++run;
      continue;
    }
    if (run > 0) out.push_back(run == 1 ? 0 : -run);
    run = 0;
    out.push_back(v);
  }
  if (run > 0) out.push_back(run == 1 ? 0 : -run);
  return out;
}

// What the step leaves: console, log, time matrix and strong-link flags.
using Outcome = nl::reference::TimeMatrix;

Outcome run_53(WorkingState& s, const std::vector<int32_t>& table) {
  ScratchDir dir;
  ScratchDir::write("sviazi.txt", links_table_text(table));
  Io io = memory_console();
  unit_53_m_vrem(s, io);
  Outcome o;
  o.console = io.out.contents();
  o.log = ScratchDir::read("temp-53m.txt");
  o.tm = s.images.time_matrix;
  o.flags = s.images.strong_link_flags;
  return o;
}

// The bucket pairs as the straightforward form has them (the reference
// library): a bucket reads exactly its own rows.
Outcome reference(const WorkingState& s, const std::vector<int32_t>& table) {
  return nl::reference::time_matrix(s, table);
}

void expect_same_buckets(const Outcome& got, const Outcome& want, const std::string& what) {
  // The console: the start line, then the bucket lines.
  EXPECT_EQ(got.console, records({{"53_m_vrem STARTED"}}) + want.console) << what;
  // The log: the start line, the empty pairs, the time span.
  const std::string start = records({{"SUBROUTINE 53_m_vrem STARTED"}});
  ASSERT_EQ(got.log.compare(0, start.size(), start), 0) << what;
  EXPECT_EQ(got.log.substr(start.size(), want.log.size()), want.log) << what;
  EXPECT_TRUE(got.flags == want.flags) << what;
  // Cells not covered by the margin and the frame (no grid: step 0).
  int differ = 0;
  for (int32_t a = 4; a <= 620; ++a) {
    for (int32_t b = 2; b <= 619; ++b) differ += got.tm[a][b] != want.tm[a][b];
  }
  EXPECT_EQ(differ, 0) << what;
}

TEST(TimeMatrix, AgreesWithTheStraightforwardFormOnRandomTables) {
  std::mt19937 rng(20240607);
  for (int round = 0; round < 12; ++round) {
    const int32_t n = std::uniform_int_distribution<int32_t>(3, 60)(rng);
    WorkingStatePtr s = matrix_state(n, 1);
    // Bucket bounds rising from bucket to bucket, as the time axis builds
    // them, with overlaps, gaps between buckets, empty and inverted buckets.
    std::vector<int32_t> lo(620), hi(620);
    std::uniform_int_distribution<int32_t> pos(1, n);
    for (int32_t i = 0; i < 620; ++i) lo[i] = pos(rng), hi[i] = pos(rng);
    std::sort(lo.begin(), lo.end());
    std::sort(hi.begin(), hi.end());
    for (int32_t i = 1; i <= 620; ++i) s->matrix.na[i] = lo[i - 1], s->matrix.nb[i] = hi[i - 1];
    // A table of classes 0..4 and zero runs of any length, crossing rows.
    std::vector<int32_t> table;
    int64_t cells = 0;
    std::uniform_int_distribution<int32_t> kind(0, 9), run(1, 2 * n), cls(1, 4);
    while (cells < int64_t{n} * n) {
      const int32_t k = kind(rng);
      if (k < 4 + round % 4) {
        const int32_t r = run(rng);
        table.push_back(-r);
        cells += r;
      } else {
        table.push_back(k == 9 ? 0 : cls(rng));
        cells += 1;
      }
    }
    const Outcome want = reference(*s, table);
    const Outcome got = run_53(*s, table);
    expect_same_buckets(got, want, "round " + std::to_string(round) + ", n = " + std::to_string(n));
  }
}

TEST(TimeMatrix, SlidingBucketsThroughTheWholeWindow) {
  // Rows stream far beyond the 600 rows the window holds.
  const int32_t n = 1300;
  WorkingStatePtr s = matrix_state(n, 1);
  for (int32_t i = 1; i <= 620; ++i) {
    s->matrix.na[i] = 1 + 2 * (i - 1);
    s->matrix.nb[i] = s->matrix.na[i] + 3;
  }
  std::mt19937 rng(7);
  std::vector<int> dense(static_cast<size_t>(n) * n, 0);
  for (int i = 0; i < 40000; ++i) {
    dense[std::uniform_int_distribution<size_t>(0, dense.size() - 1)(rng)] =
        std::uniform_int_distribution<int>(1, 3)(rng);
  }
  const std::vector<int32_t> table = encode(dense);
  expect_same_buckets(run_53(*s, table), reference(*s, table), "sliding");
}

// Bucket s holds window start min(s, 28) of a 30-position list (k = 1).
WorkingStatePtr one_row_buckets() {
  WorkingStatePtr s = matrix_state(30, 1);
  for (int32_t i = 1; i <= 620; ++i) s->matrix.na[i] = s->matrix.nb[i] = std::min(i, 28);
  return s;
}

TEST(TimeMatrix, StrongestClassOfABucketPair) {
  WorkingStatePtr s = one_row_buckets();
  std::vector<int> dense(30 * 30, 0);
  dense[(5 - 1) * 30 + (9 - 1)] = 3;   // bucket pair (5, 9)
  dense[(6 - 1) * 30 + (12 - 1)] = 1;  // bucket pair (6, 12)
  dense[(7 - 1) * 30 + (7 - 1)] = 2;   // bucket pair (7, 7)
  ScratchDir dir;
  ScratchDir::write("sviazi.txt", links_table_text(encode(dense)));
  Io io = memory_console();
  unit_53_m_vrem(*s, io);
  const TimeGrid& tm = s->images.time_matrix;
  const TimeGrid& flags = s->images.strong_link_flags;
  EXPECT_EQ(tm[5][9], 0);
  EXPECT_EQ(flags[5][9], 1);
  EXPECT_EQ(tm[6][12], 200);
  EXPECT_EQ(flags[6][12], 0);
  EXPECT_EQ(tm[7][7], 100);
  EXPECT_EQ(flags[7][7], 1);
  EXPECT_EQ(tm[5][10], 255);
  // Rows 1..28 were read, each once.
  EXPECT_NE(io.out.contents().find(records({{int32_t{620}, int32_t{28}, int32_t{28}, int32_t{28}}})),
            std::string::npos);

  // The distance table: share of strong pairs at distance 0 is 1/620, at 4 1/616.
  const std::string gist = ScratchDir::read("gist_m_y.txt");
  EXPECT_EQ(ScratchDir::read("$gist_m_y" + matrix_state_stem(1) + ".txt"), gist);
  EXPECT_EQ(std::count(gist.begin(), gist.end(), '\n'), 620);
  OutFile want = OutFile::memory();
  want.rec({int32_t{0}, 0.0f, 1.0f / 620.0f});
  want.rec({int32_t{1}, 0.0f, 0.0f});
  want.rec({int32_t{2}, 0.0f, 0.0f});
  want.rec({int32_t{3}, 0.0f, 0.0f});
  want.rec({int32_t{4}, 0.0f, 1.0f / 616.0f});
  EXPECT_EQ(gist.substr(0, want.contents().size()), want.contents());

  // The matrix as text: 622 x 622 records, row by row; sviazi.txt stays for
  // the next step, the scratch file is gone.
  const std::string text = ScratchDir::read("m_vrem.txt");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 622 * 622);
  const std::string r255 = records({{int32_t{255}}}), r0 = records({{int32_t{0}}});
  // Row 5 starts at record 4 x 622 + 1: column 1 is the frame, column 9 the link.
  const size_t row5 = 4u * 622u * r255.size();
  EXPECT_EQ(text.substr(row5, r0.size()), r0);
  EXPECT_EQ(text.substr(row5 + r255.size(), r255.size()), r255);
  EXPECT_EQ(text.substr(row5 + 8 * r255.size(), r0.size()), r0);
  EXPECT_TRUE(ScratchDir::exists("sviazi.txt"));
  EXPECT_FALSE(ScratchDir::exists("temp53.txt"));
}

TEST(TimeMatrix, MarginAndFrame) {
  WorkingStatePtr s = one_row_buckets();
  std::vector<int> dense(30 * 30, 3);  // every pair class 3
  ScratchDir dir;
  ScratchDir::write("sviazi.txt", links_table_text(encode(dense)));
  Io io = memory_console();
  unit_53_m_vrem(*s, io);
  const TimeGrid& tm = s->images.time_matrix;
  for (int32_t i = 1; i <= 620; ++i) {
    EXPECT_EQ(tm[1][i], 255);
    EXPECT_EQ(tm[2][i], 255);
    EXPECT_EQ(tm[3][i], 0);
    EXPECT_EQ(tm[622][i], 0);
    EXPECT_EQ(tm[i + 2][1], 0);
    EXPECT_EQ(tm[i + 2][620], 0);
  }
  // Below the diagonal and beyond bucket 620 nothing is drawn.
  EXPECT_EQ(tm[10][9], 255);
  EXPECT_EQ(tm[10][621], 255);
  EXPECT_EQ(tm[621][622], 255);
  EXPECT_EQ(tm[10][10], 0);
}

TEST(TimeMatrix, EmptyBucketPairsAreLoggedAndStayWhite) {
  WorkingStatePtr s = one_row_buckets();
  // Bucket 600 empty: start 29, end 28.
  s->matrix.na[600] = 29;
  s->matrix.nb[600] = 28;
  for (int32_t i = 601; i <= 620; ++i) s->matrix.na[i] = 29, s->matrix.nb[i] = 29;
  std::vector<int> dense(30 * 30, 2);
  ScratchDir dir;
  ScratchDir::write("sviazi.txt", links_table_text(encode(dense)));
  Io io = memory_console();
  unit_53_m_vrem(*s, io);
  OutFile want = OutFile::memory();
  want.rec({"SUBROUTINE 53_m_vrem STARTED"});
  for (int32_t a = 1; a <= 600; ++a) want.rec({"EMPTY TIME CELL!!!", a, int32_t{600}});
  for (int32_t b = 601; b <= 620; ++b) want.rec({"EMPTY TIME CELL!!!", int32_t{600}, b});
  want.rec({"LIST EXPANDS TIME FROM ", int32_t{1000}, " TO ", int32_t{1000}});
  EXPECT_EQ(ScratchDir::read("temp-53m.txt"), want.contents());
  const TimeGrid& tm = s->images.time_matrix;
  EXPECT_EQ(tm[100][600], 255);
  EXPECT_EQ(tm[600][610], 255);
  EXPECT_EQ(tm[100][599], 100);
  EXPECT_EQ(tm[599][601], 100);
}

// Grid and labels: a list whose every bucket is one year long.
struct GridCase {
  int32_t first_year;
  std::vector<int32_t> marks;  // anchors g of the first grid lines
};

std::vector<int32_t> grid_columns(const TimeGrid& tm) {
  std::vector<int32_t> g;
  for (int32_t c = 1; c <= 622; ++c) {
    if (tm[1][c] == 0) g.push_back(c);
  }
  return g;
}

bool label_drawn(const TimeGrid& tm, int32_t g) {
  for (int32_t r = g + 2; r <= g + 8; ++r) {
    for (int32_t c = std::max(g - 23, 2); c <= g - 2; ++c) {
      if (tm[r][c] == 0) return true;
    }
  }
  return false;
}

const TimeGrid& run_grid(WorkingState& s, int32_t first_year) {
  s.walk.working_list_length = 3;
  s.walk.working_list_years[1] = first_year;
  s.walk.working_list_years[3] = first_year + 620;
  s.matrix.step = 1.0f;
  ScratchDir dir;
  ScratchDir::write("sviazi.txt", links_table_text({-9}));
  Io io = memory_console();
  unit_53_m_vrem(s, io);
  return s.images.time_matrix;
}

TEST(TimeMatrix, GridLinesEveryHundredYears) {
  for (const GridCase& c : {GridCase{1000, {3, 103, 203}}, GridCase{1050, {53, 153, 253}},
                            GridCase{-350, {53, 153, 253}}, GridCase{-300, {3, 103, 203}}}) {
    WorkingStatePtr s = matrix_state(3, 1);
    const TimeGrid& tm = run_grid(*s, c.first_year);
    const std::vector<int32_t> g = grid_columns(tm);
    ASSERT_GE(g.size(), 3u) << c.first_year;
    EXPECT_EQ(std::vector<int32_t>(g.begin(), g.begin() + 3), c.marks) << c.first_year;
    // The horizontal line runs from just left of the diagonal to the edge.
    const int32_t m = c.marks[1];
    EXPECT_EQ(tm[m][m - 5], 255) << c.first_year;
    for (int32_t col = m - 4; col <= 622; ++col) ASSERT_EQ(tm[m][col], 0) << c.first_year;
    for (int32_t row = 1; row <= m; ++row) ASSERT_EQ(tm[row][m], 0) << c.first_year;
    EXPECT_EQ(tm[m + 1][m], 255) << c.first_year;
  }
}

TEST(TimeMatrix, LabelsOfTheFirstMarks) {
  WorkingStatePtr s = matrix_state(3, 1);
  // 1050: the first mark is 1100, labelled 1, 1, 0, 0 (top row of the digits).
  const TimeGrid& tm = run_grid(*s, 1050);
  EXPECT_TRUE(label_drawn(tm, 53));
  EXPECT_EQ(tm[55][53 - 20], 255);
  EXPECT_EQ(tm[55][53 - 17], 0);  // 1 in the thousands slot
  EXPECT_EQ(tm[55][53 - 12], 0);  // 1 in the hundreds slot
  EXPECT_EQ(tm[55][53 - 13], 255);
  // -350: the first mark is -300, with its minus.
  s = matrix_state(3, 1);
  const TimeGrid& neg = run_grid(*s, -350);
  EXPECT_EQ(neg[58][53 - 23], 0);
  EXPECT_EQ(neg[58][53 - 22], 0);
  EXPECT_EQ(neg[58][53 - 14], 255);  // row +5 of 3 is ..#.
  EXPECT_EQ(neg[58][53 - 13], 0);
}

TEST(TimeMatrix, LabelsOnlyBetweenTheEdgesAndUpTo1800) {
  WorkingStatePtr s = matrix_state(3, 1);
  const TimeGrid& a = run_grid(*s, 981);  // marks at 22 (1000), 122 (1100)
  EXPECT_EQ(grid_columns(a)[0], 22);
  EXPECT_FALSE(label_drawn(a, 22));
  EXPECT_TRUE(label_drawn(a, 122));
  s = matrix_state(3, 1);
  const TimeGrid& b = run_grid(*s, 410);  // marks 93 (500) .. 493 (900), 593 (1000)
  EXPECT_EQ(grid_columns(b), (std::vector<int32_t>{93, 193, 293, 393, 493, 593}));
  EXPECT_TRUE(label_drawn(b, 493));
  EXPECT_FALSE(label_drawn(b, 593));
  s = matrix_state(3, 1);
  const TimeGrid& c = run_grid(*s, 1750);  // 1800 at 53, 1900 at 153
  EXPECT_TRUE(label_drawn(c, 53));
  EXPECT_FALSE(label_drawn(c, 153));
  EXPECT_EQ(grid_columns(c)[1], 153);
}

}  // namespace
}  // namespace nl::test
