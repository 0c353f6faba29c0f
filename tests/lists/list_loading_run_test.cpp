// The list loading stage through the built program: the two reference runs
// up to the end of the stage, and every way the stage refuses its input.
#include <gtest/gtest.h>

#include <vector>

#include "io/terminal.hpp"
#include "support/harness.hpp"

namespace nl::test {
namespace {

// The record layer's free-form layouts, written out by hand: a record
// begins with a blank, an integer takes 11 characters.
std::string int11(int v) {
  // Right-justified: 42 becomes nine blanks and 42. The longest 32-bit integer, -2147483648, has
  // exactly 11 characters, so the subtraction cannot go below 0.
  const std::string d = std::to_string(v);
  return std::string(11 - d.size(), ' ') + d;
}
// A Russian text as the console prints it without alphabets (and as the log
// holds it): one 64-character item, then the numbers.
std::string item64(const std::string& utf8) {
  // The padding is counted after the conversion to CP1251, where a letter is one byte; in UTF-8 a
  // Russian letter takes two. The text must not exceed 64 characters, or the unsigned difference
  // wraps round and the string constructor throws.
  const std::string w = win(utf8);
  return w + std::string(64 - w.size(), ' ');
}
std::string said(const std::string& utf8) { return " " + item64(utf8) + "\r\n"; }
// The number follows the padded text directly; the gap before its digits comes from int11. Such a
// record is 1 + 64 + 11 characters and the line end.
std::string said(const std::string& utf8, int v) { return " " + item64(utf8) + int11(v) + "\r\n"; }

// Lists and letter tables; no console alphabets, so the console shows the
// CP1251 texts as they stand.
Files inputs(const std::string& list1, const std::string& list2) {
  Files f = standard_alphabets();
  f.erase("azbuka_win.txt");
  f.erase("azbuka_dos.txt");
  f["rv-spsk-1.TXT"] = list1;
  f["rv-spsk-2.TXT"] = list2;
  return f;
}

// Repeating one entry makes a list long while its number of distinct names stays 1, so a size
// limit can be reached without meeting the limits on distinct names.
std::string repeated(const std::string& header, const std::string& line, int n) {
  std::string out = header + "\r\n";
  for (int i = 0; i < n; ++i) out += line + "\r\n";
  return out;
}

// n distinct names of three capitals each (no Д, so no ДЖ rule applies).
std::string distinct_names(const std::string& header, int n, int first = 0) {
  // The three letters are the digits of i in base 20: i = 43 gives 0, 2, 3, that is АВГ. There are
  // 20 x 20 x 20 = 8000 such names, so first + n must not exceed 8000 or names repeat. Indexing by
  // letter needs the one-byte CP1251 form.
  const std::string letters = win("АБВГЕЁЖЗИЙКЛМНОПРСТУ");
  std::string out = header + "\r\n";
  for (int i = first; i < first + n; ++i) {
    out += letters[i / 400 % 20];
    out += letters[i / 20 % 20];
    out += letters[i % 20];
    out += " 1500 1510\r\n";
  }
  return out;
}

// The smallest valid lists, a header and one entry. Both hold the same name, so together they have
// one distinct name.
const std::string kSmall1 = win("1 W\r\nИВАН 1500 1510\r\n");
const std::string kSmall2 = win("2 L\r\nИВАН 1500 1510\r\n");

bool ends_with(const std::string& s, const std::string& tail) {
  // The length is compared first, since the start position would wrap round for a string shorter
  // than the tail.
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

size_t count_of(const std::string& s, const std::string& part) {
  size_t n = 0;
  // The search resumes one character after the last hit, so overlapping occurrences count too:
  // "aa" occurs twice in "aaa".
  for (size_t p = s.find(part); p != std::string::npos; p = s.find(part, p + 1)) ++n;
  return n;
}

class ReferenceRun : public ::testing::TestWithParam<std::string> {};

TEST_P(ReferenceRun, LogsAndConsoleUpToTheEndOfTheStage) {
  const std::string dir = "golden/" + GetParam();
  const Files in = read_folder(fixture_path(dir + "/input"));
  const Files want = read_folder(fixture_path(dir + "/expected"));
  const RunResult r = run_namelinks(in, in.at("answers"));
  for (const char* log : {"temp-10u.TXT", "temp-11u.TXT", "temp-12u.TXT"}) {
    ASSERT_EQ(r.files.count(log), 1u) << log;
    EXPECT_EQ(r.files.at(log), want.at(log)) << log;
  }
  const std::string& console = want.at("console.txt");
  // The compared part runs through the end of the lnam2= record; the 2 takes in its line end. What
  // the console prints after that belongs to later stages.
  const size_t end = console.find("\r\n", console.find(" lnam2=")) + 2;
  EXPECT_EQ(r.out.substr(0, end), console.substr(0, end));
}

// GoogleTest allows no hyphen in the name of a parameterised test, so the folder names are mapped
// to A and B.
INSTANTIATE_TEST_SUITE_P(Golden, ReferenceRun, ::testing::Values("sample-a", "sample-b"),
                         [](const auto& info) { return info.param == "sample-a" ? "A" : "B"; });

TEST(ListLoadingRun, MissingInputFile) {
  for (const char* missing : {"rv-spsk-1.TXT", "rv-spsk-2.TXT", "azbuka-mal.TXT", "azbuka-bol.TXT"}) {
    SCOPED_TRACE(missing);
    Files f = inputs(kSmall1, kSmall2);
    f.erase(missing);
    const RunResult r = run_namelinks(f, "0\n");
    // A missing file ends the program with status 1 and a message on the error stream. The tests
    // below differ: bad content is reported on the console and in the log, with status 0.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(missing), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    // All four are opened before the logs are replaced.
    EXPECT_EQ(r.files.count("temp-10u.TXT"), 0u);
  }
}

TEST(ListLoadingRun, UnreadableHeader) {
  // What a good list 1 leaves in the log. These records come first when the header of list 2 is
  // refused, because list 1 is read completely before it.
  const std::string list1_records =
      " RV-SPSK-1: " + int11(1) + "\r\n RV-SPSK-1:  W\r\n RV-SPSK-1: kolnam_1= " + int11(1) + "\r\n";
  struct Case {
    std::string list1, list2, log, stop;
  };
  const std::vector<Case> cases = {
      {win("x W\r\nИВАН 1500 1510\r\n"), kSmall2,
       said("ОШИБКА В ШАПКЕ ФАЙЛА RV-SPSK1.TXT (номер_списка  имя_списка)"),
       "ERROR IN RV-SPSK-1.TXT HEADER\r\n"},
      {"", kSmall2, said("ОШИБКА В ШАПКЕ ФАЙЛА RV-SPSK1.TXT (номер_списка  имя_списка)"),
       "ERROR IN RV-SPSK-1.TXT HEADER\r\n"},
      {kSmall1, win("L2 L\r\nИВАН 1500 1510\r\n"),
       list1_records + said("ОШИБКА В ШАПКЕ ФАЙЛА RV-SPSK-2.TXT (номер_списка  имя_списка)"),
       "ERROR IN RV-SPSK-2.TXT HEADER (NUMBER NAME)\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stop);
    const RunResult r = run_namelinks(inputs(c.list1, c.list2), "0\n");
    EXPECT_EQ(r.status, 0);
    // The whole log is compared, so nothing may follow the error record; on the console only the
    // ending is checked, as other output comes before it.
    EXPECT_EQ(r.files.at("temp-10u.TXT"), c.log);
    EXPECT_TRUE(ends_with(r.out, c.stop)) << r.out;
  }
}

// The i= in the log is the number of the entry, counted from 1 without the header. The bad year of
// ЛУКА is reported as 3. In the second case the reading fails on the next line, yet the entry
// reported is 1, where it began.
TEST(ListLoadingRun, UnreadableEntry) {
  struct Case {
    std::string list1, list2, log_tail, stop;
  };
  const std::vector<Case> cases = {
      // A year that is not a number.
      {win("1 W\r\nИВАН 1500 1510\r\nПЕТР 1500 1510\r\nЛУКА 1500 x\r\n"), kSmall2,
       " i=  " + int11(3) + "      ERROR in RV-SPSK-1.TXT\r\n", "ERROR IN RV-SPSK-1.TXT\r\n"},
      // A missing year pulls the next name into a number.
      {win("1 W\r\nИВАН 1500\r\nПЕТР 1500 1510\r\n"), kSmall2,
       " i=  " + int11(1) + "      ERROR in RV-SPSK-1.TXT\r\n", "ERROR IN RV-SPSK-1.TXT\r\n"},
      // A year whose whole part is no 32-bit integer.
      {kSmall1, win("2 L\r\nИВАН 1500 1510\r\nПЕТР 1.0E30 1510\r\n"),
       " i=  " + int11(2) + "      ERROR in RV-SPSK-2.TXT\r\n", "ERROR IN RV-SPSK-2.TXT\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log_tail);
    const RunResult r = run_namelinks(inputs(c.list1, c.list2), "0\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(ends_with(r.files.at("temp-10u.TXT"), c.log_tail)) << r.files.at("temp-10u.TXT");
    EXPECT_TRUE(ends_with(r.out, c.stop)) << r.out;
  }
}

TEST(ListLoadingRun, ListSizes) {
  const std::string entry = win("ИВАН 1500 1510");
  const std::string msg1 = "РАЗМЕР RV-SPSK-1.TXT  > LONG: Listsize+1 =";
  const std::string msg2 = "РАЗМЕР RV-SPSK-2.TXT > LONGTOTAL: Listsize+1 =";
  struct Case {
    int list, entries;
    bool refused;
  };
  // Each limit is tested from both sides: 7699 entries pass and 7700 are refused for list 1, 8999
  // and 9000 for list 2.
  for (const Case c : {Case{1, 7699, false}, Case{1, 7700, true}, Case{2, 8999, false},
                       Case{2, 9000, true}}) {
    SCOPED_TRACE(std::to_string(c.list) + ": " + std::to_string(c.entries));
    const std::string big = repeated(std::to_string(c.list) + " X", entry, c.entries);
    const RunResult r =
        run_namelinks(inputs(c.list == 1 ? big : kSmall1, c.list == 2 ? big : kSmall2), "\n0\n");
    const std::string& log = r.files.at("temp-10u.TXT");
    const std::string kolnam = (c.list == 1 ? " RV-SPSK-1: kolnam_1= " : " RV-SPSK-2: kolnam_2= ") +
                               int11(c.entries) + "\r\n";
    if (!c.refused) {
      // For an accepted size the record with the number of entries is enough; what the run does
      // afterwards is not examined.
      EXPECT_NE(log.find(kolnam), std::string::npos) << log;
      continue;
    }
    // The message gives the size plus one, so 7700 entries are reported as 7701.
    const std::string size = said(c.list == 1 ? msg1 : msg2, c.entries + 1);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(ends_with(log, size)) << log;
    EXPECT_TRUE(ends_with(r.out, size + said("НАЖМИТЕ Crtl-C ИЛИ ЗАКРОЙТЕ ОКНО ПРОГРАММЫ") +
                                     "Stop - Program terminated.\r\n"))
        << r.out;
  }
}

// The answer 0 selects no simplification, so names that differ in spelling stay distinct and the
// counts follow from the lists alone.
TEST(ListLoadingRun, DistinctNameLimits) {
  const std::string counts_head = "Общее число различных имен в 2 списках: ";
  struct Case {
    std::string list1, list2;
    int koldif, koldif_1, koldif_2;
    std::string stop;  // empty: the stage ends normally
  };
  // ИВАН has four letters and cannot coincide with a generated name, hence 3000 + 1 = 3001 in the
  // first case. In the last, list 2 covers numbers 2000 to 6000 and list 1 covers 0 to 2999: 3000
  // + 4001 - 1000 = 6001. List 1 stays at its accepted 3000 there, so only the total can cause the
  // stop.
  const std::vector<Case> cases = {
      {distinct_names("1 W", 3000), kSmall2, 3001, 3000, 1, ""},
      {distinct_names("1 W", 3001), kSmall2, 3002, 3001, 1, "koldif_1>LONGDIF!(uprcod)"},
      // 4001 names of list 2, 1000 of them shared with list 1.
      {distinct_names("1 W", 3000), distinct_names("2 L", 4001, 2000), 6001, 3000, 4001,
       "koldif>LDIFTOTAL!(uprcod)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.koldif);
    const RunResult r = run_namelinks(inputs(c.list1, c.list2), "0\n");
    // The blank inside each text belongs to the 64-character item and comes on top of the blank
    // that begins the record.
    const std::string counts = said(" " + counts_head, c.koldif) +
                               said(" Различных имен в рабочем списке: ", c.koldif_1) +
                               said(" Различных имен в связывающем списке: ", c.koldif_2);
    const std::string& log = r.files.at("temp-10u.TXT");
    if (c.stop.empty()) {
      EXPECT_NE(r.out.find(counts + said("ПОДПРОГРАММА 10-uproschenie ЗАКОНЧИЛА РАБОТУ")),
                std::string::npos);
      continue;
    }
    EXPECT_EQ(r.status, 0);
    // The counts are printed before the limits are checked, so a refused run shows them too. The
    // stop message goes to the console only: the log ends with the counts.
    EXPECT_TRUE(ends_with(r.out, counts + c.stop + "\r\n")) << r.out.substr(r.out.size() - 400);
    EXPECT_TRUE(ends_with(log, counts)) << log;
  }
}

TEST(ListLoadingRun, ForeignCharactersAreLoggedAndWarnedOnce) {
  // Entry 1 holds a Latin A, entry 3 (after a separator) a digit.
  const std::string list1 =
      win("1 W\r\nИВAН 1500 1510\r\n- 1510 1510\r\nПЕТР1 1510 1520\r\nЛУКА 1520 1530\r\n");
  const std::string list2 = win("2 L\r\nQ 1500 1510\r\nИВАН 1510 1520\r\n");
  const RunResult r = run_namelinks(inputs(list1, list2), "0\n");
  // Letter positions count from 1 within the name: the Latin A is the third letter of its entry,
  // the digit the fifth. The separator line takes an entry number of its own, which makes ПЕТР1
  // entry 3.
  EXPECT_EQ(r.files.at("temp-11u.TXT"),
            " in RV-SPSK-1  A word namber " + int11(1) + "  letter namber " + int11(3) + "\r\n" +
                " in RV-SPSK-1  1 word namber " + int11(3) + "  letter namber " + int11(5) + "\r\n");
  EXPECT_EQ(r.files.at("temp-12u.TXT"),
            " in RV-SPSK-2  Q word namber " + int11(1) + "  letter namber " + int11(1) + "\r\n");
  const std::string warning = " exist dont russian letter in RV-SPSK  \r\n";
  // Three foreign characters in two lists still give a single warning.
  EXPECT_EQ(count_of(r.out, warning), 1u);
  // After the reading report, before the mode prompt.
  EXPECT_NE(r.out.find(said("ПЕРВАЯ БУКВА РАЗДЕЛИТЕЛЯ В СПИСКАХ: \"-\"") + warning +
                       "                  ===="),
            std::string::npos)
      << r.out;

  const RunResult clean = run_namelinks(inputs(kSmall1, kSmall2), "0\n");
  // With nothing to report the log is still created, and is empty.
  EXPECT_EQ(clean.files.at("temp-11u.TXT"), "");
  EXPECT_EQ(count_of(clean.out, warning), 0u);
}

TEST(ListLoadingRun, ModePrompt) {
  const std::string first_line = said("УПРОЩЕНИЕ ИМЕН ДЛЯ СЧЕТА МЕЖИМЕННОГО РАССТОЯНИЯ");
  // Answers outside 0..2 repeat the whole prompt; a word is a run-time error.
  const RunResult repeated_prompt = run_namelinks(inputs(kSmall1, kSmall2), "3\n-1\n 2\n");
  EXPECT_EQ(count_of(repeated_prompt.out, first_line), 3u);
  EXPECT_NE(repeated_prompt.out.find(said("ПОДПРОГРАММА 10-uproschenie ЗАКОНЧИЛА РАБОТУ")),
            std::string::npos);
  const std::string prompt = " " + std::string(17, ' ') + std::string(52, '=') + "\r\n" +
                             first_line +
                             said("Без упрощения                  - введите 0") +
                             said("Упрощение гласных и согласных  - введите 1") +
                             said("Упрощенный остов согласных     - введите 2") + " " +
                             std::string(53, '=') + "\r\n";
  // The three prompts follow each other with no error text between them, and the count of distinct
  // names comes straight after the accepted answer.
  EXPECT_NE(repeated_prompt.out.find(prompt + prompt + prompt +
                                     said(" Общее число различных имен в 2 списках: ", 1)),
            std::string::npos);

  const RunResult word = run_namelinks(inputs(kSmall1, kSmall2), "x\n");
  EXPECT_EQ(word.status, 1);
  // The message on the error stream is in CP866, unlike the CP1251 texts on the console here, so
  // the expected word is converted first.
  EXPECT_NE(word.err.find(utf8_to_cp866("консоль")), std::string::npos) << word.err;
  // The prompt appears once: a word ends the run, where a number out of range would repeat the
  // question.
  EXPECT_EQ(count_of(word.out, first_line), 1u);
}

}  // namespace
}  // namespace nl::test
