// The matrix stage driver: the steps in order, their progress lines and the
// stage log that only a stopped pass leaves behind.
#include <gtest/gtest.h>

#include "matrica_support.hpp"
#include "matrix/50_matrica.hpp"

namespace nl::test {
namespace {

// step1 to step5 append their own digit, so the string records which steps ran and in what order.
// It outlives a test, so both tests clear it before they run the stage.
std::string calls;
void step1(WorkingState&, Io&) { calls += "1"; }
void step2(WorkingState&, Io&) { calls += "2"; }
void step3(WorkingState&, Io&) { calls += "3"; }
void step4(WorkingState&, Io&) { calls += "4"; }
void step5(WorkingState&, Io&) { calls += "5"; }
// Throws without adding a digit, so "12" in the test below shows that steps 4 and 5 were not
// reached.
void step3_stops(WorkingState&, Io&) { throw StopRun::with_text("stopped in step 3"); }

const std::string kConsole =
    " 1) <sviazi> finished (matrica)\r\n"
    " 2) <lg> finished (matrica)\r\n"
    " 3) <m_year_calc> finished (matrica)\r\n"
    " 4) <bw_rv> finished (matrica)\r\n"
    " 5) <grey> and <matrica> finished (matrica)\r\n";

TEST(MatrixStage, StepsInOrderThenTheLogIsDeleted) {
  ScratchDir dir;
  WorkingStatePtr state = make_working_state();
  Io io = memory_io();
  calls.clear();
  run_matrix_steps(*state, io, MatrixSteps{step1, step2, step3, step4, step5});
  EXPECT_EQ(calls, "12345");
  EXPECT_EQ(io.out.contents(), kConsole);
  // The stop test finds this log left behind with its lines, so its absence here means that a
  // completed pass removed it.
  EXPECT_FALSE(file_exists("temp-50m.txt"));
  // A second pass does the same.
  run_matrix_steps(*state, io, MatrixSteps{step1, step2, step3, step4, step5});
  EXPECT_EQ(calls, "1234512345");
  // The memory console is not emptied between passes, so the second pass must append one more full
  // copy.
  EXPECT_EQ(io.out.contents(), kConsole + kConsole);
}

TEST(MatrixStage, AStopInStep3LeavesTheLinesOfSteps1And2) {
  ScratchDir dir;
  WorkingStatePtr state = make_working_state();
  Io io = memory_io();
  calls.clear();
  EXPECT_THROW(run_matrix_steps(*state, io, MatrixSteps{step1, step2, step3_stops, step4, step5}),
               StopRun);
  EXPECT_EQ(calls, "12");
  // Log lines carry two leading spaces and no step number, unlike the console lines.
  EXPECT_EQ(get_file("temp-50m.txt"),
            "  <sviazi> finished (matrica)\r\n"
            "  <lg> finished (matrica)\r\n");
}

}  // namespace
}  // namespace nl::test
