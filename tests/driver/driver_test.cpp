/*
 * Checks the branch prompt and the console recoding in memory, then the start of the real program.
 * The prompt cases feed typed answers through an in-memory Io and look at the answer returned, the
 * stop or read error raised, and the text collected in io.out. The last two cases run the binary
 * through the harness and judge its status, streams and the files left behind.
 */
#include <gtest/gtest.h>

#include "driver/00_razvilka.hpp"
#include "io/console.hpp"
#include "io/terminal.hpp"
#include "support/expect_stop.hpp"
#include "support/harness.hpp"

namespace nl {
namespace {

Io memory_io(const std::string& answers) {
  return Io(OutFile::memory(), InFile::memory(answers, "console"), ConsoleAlphabets{});
}

// Counts prompts by the fragment "2 - ", so no other console text of these cases may contain it.
int prompt_lines(const std::string& console) {
  int n = 0;
  for (size_t p = console.find("2 - "); p != std::string::npos; p = console.find("2 - ", p + 1)) ++n;
  return n;
}

TEST(BranchPrompt, TwoStopsTheRun) {
  Io io = memory_io("2\n");
  std::string answer = " ";
  EXPECT_STOP(unit_00_razvilka(io, answer), "Stopped by user in GISTOGRAMMA");
  EXPECT_EQ(prompt_lines(io.out.contents()), 1);
}

TEST(BranchPrompt, OtherAnswersRepeatOnlyThePromptLine) {
  // Four answers give four prompts: "x", "0" and "3" are refused, and "12" is taken as "1" because
  // only its first character counts.
  Io io = memory_io("x\n0\n3\n12\n");
  std::string answer = " ";
  unit_00_razvilka(io, answer);
  EXPECT_EQ(answer, "1");
  const std::string& out = io.out.contents();
  EXPECT_EQ(prompt_lines(out), 4);
  EXPECT_EQ(out.find(" ====="), 0u);
  EXPECT_NE(out.find(cp1251("НАЧИНАЕМ РАСЧЕТ МАТРИЦЫ СВЯЗЕЙ ....")), std::string::npos);
}

TEST(BranchPrompt, LeadingBlanksAndEmptyLinesAreSkipped) {
  Io io = memory_io("\n   2\n");
  std::string answer = " ";
  EXPECT_THROW(unit_00_razvilka(io, answer), StopRun);
}

TEST(BranchPrompt, EndOfConsoleInputIsARunTimeError) {
  // "x" is refused, so the prompt asks again and finds the input used up.
  Io io = memory_io("x\n");
  std::string answer = " ";
  EXPECT_IO_FAILURE(unit_00_razvilka(io, answer), "read", "console");
}

TEST(ConsoleText, RecodingThroughTheAlphabets) {
  ConsoleAlphabets a;
  a.win_alphabet[1] = '\xC0';
  a.dos_alphabet[1] = '\x80';
  // The literals are split because a hex escape would otherwise take the "A" as another digit.
  EXPECT_EQ(to_console_text(a, "\xC0" "A "), pad("\x80" "A", 64));
  EXPECT_EQ(from_console_text(a, to_console_text(a, "\xC0" "A")), pad("\xC0" "A", 64));
  EXPECT_EQ(to_console_text(ConsoleAlphabets{}, "abc"), pad("abc", 64));
  EXPECT_EQ(to_console_text(a, "   "), std::string(64, ' '));
  std::string full(64, '\xC0');
  EXPECT_EQ(to_console_text(a, full), std::string(64, '\x80'));
}

TEST(Driver, MissingAlphabetFilesAreCreatedEmpty) {
  test::RunResult r = test::run_namelinks({}, "");
  // Counted before the lookup below, since operator[] would itself add an empty entry for a
  // missing file.
  EXPECT_EQ(r.files.count("azbuka_win.txt"), 1u);
  EXPECT_EQ(r.files.count("azbuka_dos.txt"), 1u);
  EXPECT_EQ(r.files["azbuka_win.txt"], "");
  // Without the lists the run then ends with the run-time error report.
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(people_text_to_cp866("ошибка при выполнении")), std::string::npos) << r.err;
}

TEST(Driver, CommandLine) {
  test::RunResult help = test::run_namelinks({}, "", "--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("rv-spsk-1.TXT"), std::string::npos);
  test::RunResult version = test::run_namelinks({}, "", "--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("namelinks ", 0), 0u);
  test::RunResult bad = test::run_namelinks({}, "", "extra");
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find(people_text_to_cp866("вызов")), std::string::npos);
  EXPECT_TRUE(bad.files.empty());
}

}  // namespace
}  // namespace nl
