/*
 * Runs the black-and-white image step on small link tables and checks the picture, the console,
 * the log and the files left behind. run_54 writes the table as sviazi.txt, calls unit_54_bw and
 * collects the results, with decode_bmp turning the image into palette indexes. In a table a value
 * of 0 or more is one cell, and a negative value -k covers k cells, which come out white. Cells of
 * value 2 or more are black, index 0; the others are white, index 1.
 */
#include "matrix/54_bw.hpp"

#include <gtest/gtest.h>

#include <random>

#include "bmp_reader.hpp"
#include "m_vrem_fixture.hpp"
#include "reference/window_pairs.hpp"

namespace nl::test {
namespace {

// What one run leaves, copied out while its scratch folder is still in use. The two flags tell
// whether the input table and the work file still exist after the step.
struct BwRun {
  DecodedBmp image;
  std::string bytes, console, log;
  bool links_left, scratch_left;
};

// The table has to be on disk before the step runs, and the folder has to exist before the table
// is written. The image name is built from the same stem number, 1, that matrix_state is given.
BwRun run_54(int32_t n, const std::vector<int32_t>& table) {
  WorkingStatePtr s = matrix_state(n, 1);
  ScratchDir dir;
  ScratchDir::write("sviazi.txt", links_table_text(table));
  Io io = memory_console();
  unit_54_bw(*s, io);
  BwRun r;
  r.bytes = ScratchDir::read("#" + matrix_state_stem(1) + ".bmp");
  r.image = decode_bmp(r.bytes);
  r.console = io.out.contents();
  r.log = ScratchDir::read("temp-54b.txt");
  r.links_left = ScratchDir::exists("sviazi.txt");
  r.scratch_left = ScratchDir::exists("temp54.txt");
  return r;
}

// Index 0 is black, as the palette check in the first test confirms.
int black_pixels(const DecodedBmp& d) {
  int count = 0;
  for (const auto& row : d.rows) {
    for (int v : row) count += v == 0;
  }
  return count;
}

TEST(BlackAndWhiteImage, SingleStrongCellIsTheTopLeftPixel) {
  // n = 33: 8 bytes a row, 31 white padding bits.
  const BwRun r = run_54(33, {2, -(33 * 33 - 1)});
  ASSERT_EQ(r.image.error, "");
  EXPECT_EQ(r.bytes.size(), 326u);
  EXPECT_EQ(r.image.width, 33);
  EXPECT_EQ(r.image.height, 33);
  EXPECT_EQ(r.image.bits, 1);
  EXPECT_EQ(r.image.x_ppm, 3780);
  EXPECT_EQ(r.image.colours_used, 0u);
  EXPECT_EQ(r.image.palette, (std::vector<uint32_t>{0x000000, 0xFFFFFF}));
  EXPECT_TRUE(r.image.padding_bits_set);
  EXPECT_EQ(r.image.rows[0][0], 0);
  EXPECT_EQ(black_pixels(r.image), 1);
  // The most significant bit of the first byte of the last file row.
  EXPECT_EQ(static_cast<unsigned char>(r.bytes[62 + 32 * 8]), 0x7F);
  EXPECT_FALSE(r.links_left);
  EXPECT_FALSE(r.scratch_left);
}

TEST(BlackAndWhiteImage, ClassOneIsWhite) {
  // 1 + 1 + 1022 = 1024 cells, and the value 1 stays below the limit of 2 for black.
  const BwRun r = run_54(32, {0, 1, -(32 * 32 - 2)});
  ASSERT_EQ(r.image.error, "");
  EXPECT_EQ(r.bytes.size(), 190u);
  EXPECT_EQ(black_pixels(r.image), 0);
}

TEST(BlackAndWhiteImage, PixelsFollowTheTable) {
  const int32_t n = 45;
  std::mt19937 rng(3);
  std::vector<int32_t> table;
  // The last run is not trimmed, so the table may cover up to 59 cells more than n * n. The
  // comparison below reads just the first 2025.
  for (int32_t cells = 0; cells < n * n;) {
    const int32_t v = std::uniform_int_distribution<int32_t>(-60, 3)(rng);
    table.push_back(v);
    cells += v >= 0 ? 1 : -v;
  }
  const std::vector<int32_t> dense = reference::links_table_cells(table);
  const BwRun r = run_54(n, table);
  ASSERT_EQ(r.image.error, "");
  int differ = 0;
  for (int32_t p = 0; p < n; ++p) {
    for (int32_t q = 0; q < n; ++q) {
      // Cells fill the picture row by row from the top, so cell p * n + q is pixel q of row p.
      differ += r.image.rows[p][q] != (dense[p * n + q] >= 2 ? 0 : 1);
    }
  }
  EXPECT_EQ(differ, 0);
  EXPECT_TRUE(r.image.padding_bits_set);
}

TEST(BlackAndWhiteImage, ConsoleAndLog) {
  const BwRun r = run_54(20, {-400});
  // 20 pixels fit in 4 bytes, and 4 * 20 + 62 = 142. The progress lines come at rows 10 and 20.
  EXPECT_EQ(r.console, records({{"BW: length of a row in bytes = ", int32_t{4}},
                                {"Number of rows in the matrix = ", int32_t{20}},
                                {"Matrix file size= ", int32_t{142}},
                                {"STARTING TO PREPARE DATA FOR BW)"},
                                {"line", int32_t{10}},
                                {"line", int32_t{20}},
                                {"WRITING TO #<...>.BMP ..."},
                                {"BW subroutine finished"}}));
  // Unlike the console, the log has a starting record and no progress lines.
  EXPECT_EQ(r.log, records({{"SUBROUTINE BW STARTED"},
                            {"BW: length of a row in bytes = ", int32_t{4}},
                            {"Number of rows in the matrix = ", int32_t{20}},
                            {"Matrix file size= ", int32_t{142}},
                            {"STARTING TO PREPARE DATA FOR BW)"},
                            {"WRITING TO #<...>.BMP ..."},
                            {"BW subroutine finished"}}));
}

// The two valid values cover 4 of the 16 cells, so the step has to read on and meets 2.5, which is
// no integer. run_54 is not used because the exception would leave it before the log could be
// read.
TEST(BlackAndWhiteImage, ADamagedTableStopsTheRun) {
  WorkingStatePtr s = matrix_state(4, 1);
  ScratchDir dir;
  ScratchDir::write("sviazi.txt", links_table_text({-3, 2}) + " 2.5\r\n");
  Io io = memory_console();
  EXPECT_THROW(unit_54_bw(*s, io), StopRun);
  const std::string msg = records({{"READING FROM sviazi.TXT ERROR, iostat = ", kReadError}});
  EXPECT_NE(ScratchDir::read("temp-54b.txt").find(msg), std::string::npos);
  EXPECT_NE(io.out.contents().find(msg), std::string::npos);
}

TEST(BlackAndWhiteImage, AShortTableRepeatsItsLastValue) {
  // Three cells, then the end of the file: the last value 3 stands for every
  // further cell, so everything after the first two cells is black.
  const BwRun r = run_54(4, {0, -1, 3});
  ASSERT_EQ(r.image.error, "");
  EXPECT_EQ(r.image.rows[0], (std::vector<int>{1, 1, 0, 0}));
  // The first two of the 16 cells are white, which leaves 14.
  EXPECT_EQ(black_pixels(r.image), 14);
}

}  // namespace
}  // namespace nl::test
