// The links table step run on the worked example's working list.
#include <gtest/gtest.h>

#include "matrica_support.hpp"
#include "matrix/51_sviazi.hpp"
#include "support/expect_stop.hpp"

namespace nl::test {
namespace {

// The whole step log of a pass with one common threshold t: the reading line, 21 prg lines, the
// maximum and the closing line, 24 records in all. A pass with three groups writes no prg lines,
// so this text does not fit it.
std::string common_threshold_log(int t, int max1) {
  std::string log = " Reading data from rv-porog.txt\r\n";
  for (int n = 0; n <= 20; ++n) {
    char line[64];
    std::snprintf(line, sizeof line, " prg(%11d,0)=%11d\r\n", n, t);
    log += line;
  }
  char tail[96];
  std::snprintf(tail, sizeof tail, " MATRICA: max value of links (max1) = %11d\r\n", max1);
  return log + tail + " MATR-GREY FINISHED\r\n";
}

TEST(LinksTableStep, WorkedExampleWithOneThreshold) {
  ScratchDir dir;
  WorkingStatePtr state = make_working_state();
  fill_worked_example(*state);
  put_file("rv-porog.txt", "#\r\n100\r\n");
  Io io = memory_io();
  // The table is a 5 x 5 square in which a negative value stands for that many zeros. Row 1 is 0,
  // 3, 3 and two zeros; row 2 is 0, -4; row 3 is -2, -3; the last -10 covers rows 4 and 5.
  // Together they make 25 cells.
  unit_51_sviazi(*state, io);

  // Bounds 91 and 109: the pairs (1,2) and (1,3) (link 150) are class 3.
  EXPECT_EQ(integers(get_file("sviazi.txt")),
            (std::vector<int>{0, 3, 3, -2, 0, -4, -2, -3, -10}));
  EXPECT_EQ(get_file("temp-51m.txt"), common_threshold_log(100, 150));
  EXPECT_EQ(io.out.contents(),
            " Reading data from rv-porog.txt\r\n"
            " MATR-GREY FINISHED. PLEASE, WAIT ..........\r\n");
  // The single value 100 fills all 21 entries.
  for (int32_t t : state->matrix.threshold_table) EXPECT_EQ(t, 100);
  EXPECT_EQ(state->matrix.matrix_k, 1);
  EXPECT_EQ(state->matrix.matrix_np, 3);
  EXPECT_TRUE(file_exists("rv-porog.txt"));
}

// Both passes share one state, so thresholds kept from the first would show in the second table.
TEST(LinksTableStep, EachPassReadsTheThresholdsTheFileHoldsThen) {
  ScratchDir dir;
  WorkingStatePtr state = make_working_state();
  fill_worked_example(*state);
  Io io = memory_io();

  // Threshold 200 (band 181..219): every cell is 0; each row is its leading
  // value and one run.
  put_file("rv-porog.txt", "#\r\n200\r\n");
  // Link 150 lies below 181, so row 1 becomes one run of five zeros and the other rows stay as in
  // the worked example.
  unit_51_sviazi(*state, io);
  EXPECT_EQ(integers(get_file("sviazi.txt")), (std::vector<int>{-5, 0, -4, -2, -3, -10}));

  // Three groups: class 12 gets 149 (band 135..163, so 150 is class 2) and
  // class 20 gets -5, which makes the diagonal pair (1,1) (link 0) class 3.
  put_file("rv-porog.txt",
           "#\r\n-1\r\n#\r\n0 0 0 0 0 0 0\r\n#\r\n0 0 0 0 0 149 0\r\n#\r\n0 0 0 0 0 0 -5\r\n");
  // The entries left at 0 keep zero links in class 0, because a link must exceed the lower bound
  // to get a higher class.
  unit_51_sviazi(*state, io);
  EXPECT_EQ(integers(get_file("sviazi.txt")),
            (std::vector<int>{3, 2, 2, -2, 0, -4, -2, -3, -10}));
  EXPECT_EQ(state->matrix.threshold_table[12], 149);
  EXPECT_EQ(state->matrix.threshold_table[20], -5);
  // Only the second pass is in the log, so each pass starts the file anew.
  EXPECT_EQ(get_file("temp-51m.txt"),
            " Reading data from rv-porog.txt\r\n"
            " MATRICA: max value of links (max1) =         150\r\n"
            " MATR-GREY FINISHED\r\n");
}

TEST(LinksTableStep, ClassAbove20IsLoggedAndGivesClass0) {
  ScratchDir dir;
  WorkingStatePtr state = make_working_state();
  fill_worked_example(*state);
  state->walk.ismax = 4;  // the pair (1,1) has 5 coincidences: class 25
  put_file("rv-porog.txt", "#\r\n100\r\n");
  Io io = memory_io();
  unit_51_sviazi(*state, io);
  // Same table as with the normal ismax: the pair (1,1) has link 0 and was class 0 already, so
  // only the log tells the two runs apart.
  EXPECT_EQ(integers(get_file("sviazi.txt")),
            (std::vector<int>{0, 3, 3, -2, 0, -4, -2, -3, -10}));
  const std::vector<std::string> log = records(get_file("temp-51m.txt"));
  ASSERT_EQ(log.size(), 25u);
  // Record 0 is the reading line and 1 to 21 are the prg lines, so the error comes before the
  // maximum, which moves to record 23.
  EXPECT_EQ(log[22], " !!!ERROR  is =         25");
}

TEST(LinksTableStep, Stops) {
  struct Case {
    const char* what;
    bool threshold_file;
    int32_t ismax, k;
    double XNORMA;
    const char* message;
    const char* log_tail;
  } cases[] = {
      {"missing file", false, 5, 1, 400.0, "FILE RV-POROG IS MISSING => PROGRAM TERMINATED", ""},
      {"ismax 0", true, 0, 1, 400.0, "ERROR: ismax,XNORMA =0 ! (matr-grey)",
       " ERROR: ismax,XNORMA =0, TERMINATED\r\n"},
      {"XNORMA 0", true, 5, 1, 0.0, "ERROR: ismax,XNORMA =0 ! (matr-grey)",
       " ERROR: ismax,XNORMA =0, TERMINATED\r\n"},
      {"k 0", true, 5, 0, 400.0, "ERROR: k=0 ! (matr-grey)", ""},
  };
  // Each case gets its own folder and state, so files left by one case cannot satisfy the checks
  // of the next.
  for (const Case& c : cases) {
    ScratchDir dir;
    WorkingStatePtr state = make_working_state();
    fill_worked_example(*state);
    state->walk.ismax = c.ismax;
    state->walk.k = c.k;
    state->walk.XNORMA = c.XNORMA;
    // Selector -1 with three groups of seven keeps the prg lines out of the log, so the expected
    // text is just the reading line and the case's tail.
    if (c.threshold_file) put_file("rv-porog.txt", "#\r\n-1\r\n#\r\n1 1 1 1 1 1 1\r\n#\r\n"
                                                   "1 1 1 1 1 1 1\r\n#\r\n1 1 1 1 1 1 1\r\n");
    Io io = memory_io();
    EXPECT_STOP(unit_51_sviazi(*state, io), c.message) << c.what;
    // Both files were created before the stop and keep what they got.
    EXPECT_EQ(get_file("sviazi.txt"), "") << c.what;
    // The missing file stops the step before the reading line is logged. With k = 0 the message
    // travels in the stop alone and the log gets no error line.
    const std::string want_log =
        c.threshold_file ? std::string(" Reading data from rv-porog.txt\r\n") + c.log_tail : "";
    EXPECT_EQ(get_file("temp-51m.txt"), want_log) << c.what;
  }
}

}  // namespace
}  // namespace nl::test
