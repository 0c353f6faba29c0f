/*
 * Feeds short hand-written link tables to LinksTableReader and checks the cells it expands, the
 * zeros it still owes and how it behaves when input ends or is malformed. A table passes from
 * links_table_text into an in-memory IntegerRecordFile, and the reader pulls values from it as
 * cells are requested. The later tests compare IntegerRecordFile with the general InFile reader,
 * record by record, and then run it on a large file on disk.
 */
#include "matrix/links_table_reader.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "m_vrem_fixture.hpp"
#include "support/expect_stop.hpp"

namespace nl::test {
namespace {

// Expands rows of n cells and returns them end to end. One reader serves all the rows, because
// zeros left over from a run live in the reader; a new one per row would lose them.
std::vector<int> decode(const std::vector<int32_t>& values, int32_t rows, int32_t n) {
  IntegerRecordFile in = IntegerRecordFile::memory(links_table_text(values), "sviazi.txt");
  LinksTableReader reader(in);
  std::vector<int> cells;
  std::vector<uint8_t> row(static_cast<size_t>(n));
  for (int32_t r = 0; r < rows; ++r) {
    reader.next_cells(row.data(), n);
    cells.insert(cells.end(), row.begin(), row.end());
  }
  return cells;
}

// A negative value -m yields m zero cells and a plain 0 yields one, so the five values of the
// first table fill 1 + 1 + 2 + 1 + 2 = 7 cells.
TEST(LinksTableReader, RunsAndSingleCells) {
  // n = 7, k = 1: the first row 0, 2, 0, 0, 3 and the 2k cells after N.
  EXPECT_EQ(decode({0, 2, -2, 3, -2}, 1, 7), (std::vector<int>{0, 2, 0, 0, 3, 0, 0}));
  // A class above 3 counts as 3 or more.
  EXPECT_EQ(decode({5, 1, -2}, 1, 4), (std::vector<int>{3, 1, 0, 0}));
}

TEST(LinksTableReader, RunsCarryOverRows) {
  // -7 read for the last cell of a row: that cell and the first six of the
  // next row.
  EXPECT_EQ(decode({1, 2, 3, 1, 2, 3, 1, -7, 2, 3}, 2, 8),
            (std::vector<int>{1, 2, 3, 1, 2, 3, 1, 0, 0, 0, 0, 0, 0, 0, 2, 3}));
  // -5 at the end of a row owes four zeros to the next one.
  EXPECT_EQ(decode({2, 1, 1, 1, 1, -5, 1, 3}, 2, 6),
            (std::vector<int>{2, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 3}));
}

TEST(LinksTableReader, SkippedCellsKeepTheRun) {
  IntegerRecordFile in = IntegerRecordFile::memory(links_table_text({-5, 3, 2}), "sviazi.txt");
  LinksTableReader reader(in);
  // Skipping uses up cells of a run just as reading does: 5 - 3 leaves two zeros, which come
  // before the 3 in the next row.
  reader.skip_cells(3);
  EXPECT_EQ(reader.pending_zeros(), 2);
  std::vector<uint8_t> row(3);
  reader.next_cells(row.data(), 3);
  EXPECT_EQ(row, (std::vector<uint8_t>{0, 0, 3}));
}

// The table supplies 1 + 2 = 3 cells, so the fourth needs a value past the end.
TEST(LinksTableReader, UncheckedReadsFailAtTheEnd) {
  IntegerRecordFile in = IntegerRecordFile::memory(links_table_text({1, -2}), "sviazi.txt");
  LinksTableReader reader(in);
  std::vector<uint8_t> row(4);
  EXPECT_THROW(reader.next_cells(row.data(), 4), IoFailure);
}

TEST(LinksTableReader, CheckedReadsRepeatTheLastValueAtTheEnd) {
  OutFile log = OutFile::memory();
  OutFile console = OutFile::memory();
  IntegerRecordFile in = IntegerRecordFile::memory(links_table_text({0, -3}), "sviazi.txt");
  LinksTableReader reader(in, log, console);
  // The fill value 9 differs from the expected zeros, so a cell the reader failed to write would
  // show.
  std::vector<uint8_t> row(9, 9);
  reader.next_cells(row.data(), 9);
  // 0, then -3 read, then -3 twice more as if read again.
  EXPECT_EQ(row, std::vector<uint8_t>(9, 0));
  EXPECT_EQ(reader.last_value(), -3);
  // Supplied are 1 + 3 + 3 + 3 = 10 cells for the 9 requested, which leaves one zero owed.
  EXPECT_EQ(reader.pending_zeros(), 1);
  EXPECT_EQ(log.contents(), "");
}

TEST(LinksTableReader, CheckedReadErrorIsReportedAndStops) {
  OutFile log = OutFile::memory();
  OutFile console = OutFile::memory();
  // The first record gives the 2 reported as the previous value; the second is not an integer.
  IntegerRecordFile in = IntegerRecordFile::memory(links_table_text({2}) + " x\r\n", "sviazi.txt");
  LinksTableReader reader(in, log, console);
  std::vector<uint8_t> row(3);
  EXPECT_STOP(reader.next_cells(row.data(), 3), "READING FROM sviazi.TXT ERROR");
  const std::string want = records({{"READING FROM sviazi.TXT ERROR, iostat = ", kReadError},
                                    {"previous value which was read nsp = ", int32_t{2}}});
  EXPECT_EQ(log.contents(), want);
  EXPECT_EQ(console.contents(), want);
}

// Even with a log and console attached, end of input on the very first value throws IoFailure,
// since there is no earlier value to repeat.
TEST(LinksTableReader, FirstCheckedReadHasNoStatusHandling) {
  OutFile log = OutFile::memory();
  OutFile console = OutFile::memory();
  IntegerRecordFile in = IntegerRecordFile::memory("", "sviazi.txt");
  LinksTableReader reader(in, log, console);
  std::vector<uint8_t> row(1);
  EXPECT_THROW(reader.next_cells(row.data(), 1), IoFailure);
}

// Every value and status until the first that is not a success.
std::vector<std::pair<int, int32_t>> read_all(IntegerRecordFile f) {
  std::vector<std::pair<int, int32_t>> got;
  for (;;) {
    // Reset before each read, so the comparison also shows whether a failed read changed the
    // variable.
    int32_t v = -99;
    const int status = f.read_status(v);
    got.emplace_back(status, v);
    if (status != kReadOk) return got;
  }
}

std::vector<std::pair<int, int32_t>> read_all(InFile f) {
  std::vector<std::pair<int, int32_t>> got;
  for (;;) {
    int32_t v = -99;
    const int status = f.read_status({v});
    got.emplace_back(status, v);
    if (status != kReadOk) return got;
  }
}

TEST(IntegerRecordFile, ReadsAsTheFreeFormReaderDoes) {
  const char* cases[] = {
      " 5\r\n-12\r\n",   "5\n6\n",           "\t-7 \r\n+3\r\n",  "  \r\n\r\n 4\r\n8\r\n",
      "3*2\r\n9\r\n",     "/\r\n1\r\n",       "2,9\r\n1 2\r\n",  " 2147483647\r\n-2147483648\r\n",
      "2147483648\r\n",   "12345678901\r\n",  "x\r\n",            "5\r\r\n",
      "7",                "7\r",               "1.5\r\n",          "4\r\n\r\n",
      "'3'\r\n",          "-\r\n",             "3*\r\n5\r\n",      "",
  };
  // The expected results come from InFile itself, so values, statuses and the stopping point must
  // all agree.
  for (const char* c : cases) {
    EXPECT_EQ(read_all(IntegerRecordFile::memory(c, "t")), read_all(InFile::memory(c, "t")))
        << "[" << c << "]";
  }
}

TEST(IntegerRecordFile, UncheckedReadFailsAsTheFreeFormReaderDoes) {
  for (const char* c : {"x\r\n", "", "  \r\n", "1.5\r\n"}) {
    IntegerRecordFile f = IntegerRecordFile::memory(c, "sviazi.txt");
    int32_t v = 0;
    try {
      f.read(v);
      ADD_FAILURE() << "no failure for [" << c << "]";
    } catch (const IoFailure& e) {
      EXPECT_EQ(e.operation, "read");
      EXPECT_EQ(e.file, "sviazi.txt");
    }
  }
}

TEST(IntegerRecordFile, LargeFileAcrossBlocks) {
  ScratchDir dir;
  std::vector<int32_t> values;
  // Multiples of 7 become negative and the rest 0..3: 14 gives -14, 15 gives 3. Record lengths
  // therefore vary through the file.
  for (int32_t i = 0; i < 300000; ++i) values.push_back(i % 7 == 0 ? -i : i % 4);
  ScratchDir::write("sviazi.txt", links_table_text(values));
  IntegerRecordFile f = IntegerRecordFile::open_old("sviazi.txt");
  int differ = 0;
  for (int32_t want : values) {
    int32_t v = 0;
    f.read(v);
    differ += v != want;
  }
  EXPECT_EQ(differ, 0);
  int32_t v = 0;
  // A negative status is end of input, reached only after every value was consumed.
  EXPECT_LT(f.read_status(v), 0);
  f.close_delete();
  EXPECT_FALSE(ScratchDir::exists("sviazi.txt"));
  EXPECT_THROW(IntegerRecordFile::open_old("sviazi.txt"), IoFailure);
}

}  // namespace
}  // namespace nl::test
