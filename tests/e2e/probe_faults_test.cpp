// Faults of the run's edges found by probing the program: what a rejected
// answer shows, a stage-times file that cannot be written.
#include <gtest/gtest.h>

#include <sys/stat.h>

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

// The run in a folder of its own through the shell, `redirections` after
// the command (the harness's own redirections come before them, so these
// win); the timeout only guards against a hang.
RunResult run_redirected(const Workdir& s, const std::string& redirections, const std::string& env = "") {
  const TempDir dir;
  for (const auto& [name, bytes] : s.files) dir.write(name, bytes);
  for (const std::string& f : s.folders) fs::create_directory(dir / f);
  return run_namelinks_in(dir.path().string(), s.answers, "", env + " timeout 60 sh -c '\"$0\" \"$@\" " +
                                                                  redirections + "'");
}

// Standard input or output closed by the caller: said plainly, status 1,
// before the folder lock could take the descriptor and be read or written
// as the console.
TEST(ProbeFaults, AClosedStandardStreamIsSaidPlainly) {
  struct Case {
    std::string redirection;
    std::string said;
  } cases[] = {
      {"<&-", "namelinks: стандартный ввод закрыт: ответам диалога неоткуда прийти"},
      {">&-", "namelinks: стандартный вывод закрыт: консоли расчёта некуда писать"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.redirection);
    const RunResult r = run_redirected(complete_run(), c.redirection, "NAMELINKS_CONSOLE=utf-8");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("file 'console'"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Is a directory"), std::string::npos) << r.err;
  }
}

// A FIFO where an input file belongs is refused at its open (as the check
// says: not a regular file), instead of holding the run until some program
// writes into it.
TEST(ProbeFaults, AFifoInPlaceOfAnInputFileIsRefusedAtOnce) {
  TempDir dir;
  const Workdir s = complete_run();
  for (const auto& [name, bytes] : s.files) {
    if (name != "rv-spsk-2.TXT") dir.write(name, bytes);
  }
  ASSERT_EQ(mkfifo((dir / "rv-spsk-2.TXT").c_str(), 0644), 0);
  const RunResult r = run_namelinks_in(dir.path().string(), s.answers, "", "timeout 60");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(utf8_to_cp866("не открывается rv-spsk-2.TXT: это именованный канал (FIFO), а "
                                     "не обычный файл")),
            std::string::npos)
      << r.err;
}

// Answers that end with CR alone (or CR LF, or LF) through a pipe or a file
// are read alike; a number in quotes is shown as it was typed.
TEST(ProbeFaults, AnswersAreReadAsTyped) {
  Workdir s = complete_run();
  const RunResult lf = run(s);
  ASSERT_EQ(lf.status, 0) << lf.err;
  for (const std::string answers : {"0\r1\r1\r2\r", "0\r\n1\r1\n2"}) {
    s.answers = answers;
    const RunResult r = run(s);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, lf.out);
    EXPECT_EQ(r.files, lf.files);
  }
  s.answers = "\"0\"\n";
  const RunResult quoted = run(s);
  EXPECT_EQ(quoted.status, 1);
  EXPECT_NE(quoted.err.find(utf8_to_cp866("не читается консоль: \"\"0\"\" не число")), std::string::npos)
      << quoted.err;
}

}  // namespace
}  // namespace nl::test
