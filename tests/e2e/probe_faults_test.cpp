// Faults of the run's edges found by probing the program: what a rejected
// answer shows, a stage-times file that cannot be written.
#include <gtest/gtest.h>

#include "e2e/bad_input_run.hpp"
#include "io/terminal.hpp"

namespace nl::test {
namespace {

using namespace bad_input;

// The rejected answer in the report is cut to 80 bytes, its control bytes
// and NUL written as \xNN, and the report is one line; a huge answer gives a
// few lines on stderr, not a huge one.
const std::string kReport = utf8_to_cp866("namelinks: ошибка при выполнении: ");

TEST(ProbeFaults, ARejectedAnswerIsShownCutAndWithItsControlBytesVisible) {
  struct Case {
    std::string answer;
    std::string shown;
  } cases[] = {
      {std::string("1\0x\x1b", 4), "\"1\\x00x\\x1B\" " + utf8_to_cp866("не число")},
      {std::string(1000000, 'y'),
       "\"" + std::string(80, 'y') + utf8_to_cp866("... (всего 1000000 байт)\" не число")},
  };
  for (const Case& c : cases) {
    Workdir s = complete_run();
    s.answers = c.answer + "\n";
    const RunResult r = run(s);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(kReport + utf8_to_cp866("не читается консоль: ") + c.shown + "\n"),
              std::string::npos)
        << r.err.substr(0, 600);
    // The report line stays short, and nothing else on stderr echoes the
    // whole answer (the check's warnings and the stop's explanation come too).
    const size_t report = r.err.find(kReport);
    ASSERT_NE(report, std::string::npos);
    EXPECT_LT(r.err.find('\n', report) - report, 400u);
    EXPECT_LT(r.err.size(), 4000u);
  }
}

TEST(ProbeFaults, AStageTimesFileThatCannotBeWrittenIsSaidOnceAndTheRunGoesOn) {
  Workdir s = complete_run();
  const RunResult plain = run_namelinks(s.files, s.answers);
  const RunResult r =
      run_namelinks(s.files, s.answers, "", "NAMELINKS_STAGE_TIMES=/nonexistent/times.txt");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, plain.out);
  EXPECT_EQ(count_of(r.err, utf8_to_cp866("не удаётся записать времена этапов в файл "
                                          "/nonexistent/times.txt")),
            1u)
      << r.err;
}

}  // namespace
}  // namespace nl::test
