// `namelinks import`: tables turned into list files (checked byte for byte
// and read back by the list reader's own free-form reader), the tables it
// refuses with their line and reason, and the command around it: the bundled
// example rebuilt, files never overwritten without --force, never the table
// itself, nothing written on a refusal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "io/record_io.hpp"
#include "io/notice.hpp"
#include "io/terminal.hpp"
#include "state/capacities.hpp"
#include "support/harness.hpp"
#include "support/scratch_dir.hpp"
#include "tools/import_table.hpp"

namespace nl {
namespace {

using test::win;

// "Тест" in CP866, the console code page of list titles.
const std::string kTestTitle866 = "\x92\xA5\xE1\xE2";

// Common ground for the conversion tests: list number 7 with a short Cyrillic title. Tests change
// the title, the ё rule or, through `named`, the table's name.
ImportSettings settings(std::string title = "Тест", bool yo_to_e = false) {
  ImportSettings s;
  s.number = 7;
  s.title = std::move(title);
  // One below the size of the working list, so 7699 entries are taken and 7700 refused, the same
  // limit that the check reports.
  s.capacity = cap::kWorkingEntries - 1;
  s.yo_to_e = yo_to_e;
  return s;
}

// The table name matters where a refusal suggests an iconv command, because both the source and
// the new file name are made from it.
ImportSettings named(const std::string& table) {
  ImportSettings s = settings();
  s.table_name = table;
  return s;
}

// A table and the exact bytes it must become. `warnings` is empty by default, so a case that lists
// none also requires that none is given.
struct Converts {
  const char* what;
  std::string table;
  ImportSettings settings;
  std::string list;
  std::vector<std::string> warnings = {};  // the Russian text of each
};

// Works on whole strings, so a piece may be a letter of several bytes or a complete table row. A
// count of zero gives an empty string.
std::string repeated(const std::string& piece, int n) {
  std::string t;
  for (int i = 0; i < n; ++i) t += piece;
  return t;
}

TEST(Import, TablesBecomeListFiles) {
  const std::string header = "7 \"" + kTestTitle866 + "\"\r\n";
  const std::string name60 = repeated("Я", 60);
  const std::vector<Converts> cases = {
      {"TSV without a header, ё kept, separator passed", "Пётр\t30\t67\n-\t308\t308\nЛин\t67\t76\n",
       settings(), header + win("Пётр 30 67\r\n- 308 308\r\nЛин 67 76\r\n")},
      {"ё written as е on request", "Пётр\t30\t67\nЁлка\t1\t2\n", settings("Тест", true),
       header + win("Петр 30 67\r\nЕлка 1 2\r\n")},
      {"semicolon CSV with BOM, Russian header, a column left out, blank rows, CR LF",
       "\xEF\xBB\xBFПримечание;Имя;С;По\r\nx;\"Иоанн  Павел\";1978;2005\r\n;;;\r\ny;Лев;-5;"
       "\xE2\x88\x92"
       "3\r\n",
       settings(), header + win("Иоанн_Павел 1978 2005\r\nЛев -5 -3\r\n")},
      {"comma CSV, English header in another order, quotes and line ends inside a field",
       "to,name,from\n2,\"Лев \"\"Ж\"\"\",1\n4,\"Анна\nМария\",3\r5,Ян,  4 \n", settings(),
       header + win("Лев_\"Ж\" 1 2\r\nАнна_Мария 3 4\r\nЯн 4 5\r\n")},
      {"a name of 60 letters", name60 + ",1,2\n", settings(), header + win(name60) + " 1 2\r\n"},
      {"title with a quote", "Лин\t67\t76\n", settings("\"Q\""),
       "7 \"\"\"Q\"\"\"\r\n" + win("Лин 67 76\r\n")},
      {"headers that begin with a known name",
       "Имя;Начало правления;Конец правления\nЛин;67;76\n", settings(),
       header + win("Лин 67 76\r\n")},
      {"the years as one column of ranges, named in the header",
       "Имя;Годы правления\nРюрик;862–879\nОлег;879 - 912\nИгорь;912—945\nЯн;-50 - -10\n", settings(),
       header + win("Рюрик 862 879\r\nОлег 879 912\r\nИгорь 912 945\r\nЯн -50 -10\r\n")},
      {"the years as one column of ranges, no header", "Рюрик\t862-879\nОлег\t879-912\n",
       settings(), header + win("Рюрик 862 879\r\nОлег 879 912\r\n")},
      {"swapped years, written with a warning naming the row", "Лин\t76\t67\n-\t80\t80\n",
       settings(), header + win("Лин 76 67\r\n- 80 80\r\n"),
       {"первый год 76 больше последнего 67: годы стоят в обратном порядке или в одном из них "
        "пропущена цифра; исправьте строку таблицы и импортируйте её снова с --force"}},
      {"a name in Latin letters only, written with a warning", "Marcus\t1\t2\nЛин\t67\t76\n",
       settings(), header + win("Marcus 1 2\r\nЛин 67 76\r\n"),
       {"имя \"Marcus\" латинскими буквами: в таблицах букв только русские буквы, при сравнении "
        "имён такое имя ничего не даёт; напишите его русскими буквами"}},
  };
  for (const Converts& c : cases) {
    SCOPED_TRACE(c.what);
    const ImportResult r = convert_table(c.table, c.settings);
    ASSERT_EQ(r.problem_count, 0) << r.problems[0].text;
    EXPECT_EQ(r.list, c.list);
    std::vector<std::string> warnings;
    for (const ImportProblem& w : r.warnings) warnings.push_back(w.text);
    EXPECT_EQ(warnings, c.warnings);
  }
}

TEST(Import, TheListReaderTakesWhatIsWritten) {
  // The texts are chosen to trip a free-form reader: a comma, quotes and a slash in the title, an
  // apostrophe in a name, a space that must return as "_", and negative years on a separator.
  const ImportResult r = convert_table("Иоанн Павел\t1978\t2005\n-\t-44\t-44\nД'Артаньян\t1\t2\n",
                                       settings("Папы, \"римские\" / 1"));
  ASSERT_EQ(r.problem_count, 0);
  InFile in = InFile::memory(r.list, "list");
  int32_t number = 0;
  std::string title;
  // Reads go forward through the file, so the header has to be taken before the entries. The
  // lengths given to text() are the list reader's own limits.
  ASSERT_EQ(in.read_status({number, text(title, cap::kTitleLen)}), kReadOk);
  EXPECT_EQ(number, 7);
  // "Папы, "римские" / 1" in CP866.
  EXPECT_EQ(rtrim(title), "\x8F\xA0\xAF\xEB, \"\xE0\xA8\xAC\xE1\xAA\xA8\xA5\" / 1");
  const std::vector<std::tuple<std::string, float, float>> expected = {
      {win("Иоанн_Павел"), 1978.0f, 2005.0f},
      {"-", -44.0f, -44.0f},
      {win("Д'Артаньян"), 1.0f, 2.0f}};
  for (const auto& [name, from, to] : expected) {
    std::string got;
    float f = 0, t = 0;
    // A failed read ends the test, since later reads would no longer line up with the expected
    // entries. The years are whole numbers small enough to be exact as float, so comparing them
    // with == is sound.
    ASSERT_EQ(in.read_status({text(got, cap::kNameLen), f, t}), kReadOk);
    EXPECT_EQ(rtrim(got), name);
    EXPECT_EQ(f, from);
    EXPECT_EQ(t, to);
  }
  std::string rest;
  float f = 0, t = 0;
  // One more read must report the end, which shows that nothing follows the last entry.
  EXPECT_EQ(in.read_status({text(rest, cap::kNameLen), f, t}), kReadEnd);
}

// A table that must be refused. `line` counts from 1; 0 stands for the table as a whole, as with
// UTF-16, and kTitleLine for the title. `russian` need not hold the full message.
struct Refusal {
  const char* what;
  std::string table;
  ImportSettings settings;
  int64_t line;
  std::string russian;  // the start of the message
};

// Identical rows are enough to reach the entry limit, which counts entries and not distinct names.
std::string rows(int n) { return repeated("Иван\t1\t2\n", n); }

TEST(Import, RefusedTablesSayLineAndReason) {
  const std::string long_name = repeated("ж", 61);
  const std::vector<Refusal> cases = {
      {"CP1251 bytes", "Пётр\t30\t67\n" + win("Лин\t67\t76\n"), named("my popes.tsv"), 2,
       "байт 0xCB не из UTF-8: сохраните таблицу как UTF-8 или, если она в CP1251, "
       "перекодируйте: iconv -f CP1251 -t UTF-8 'my popes.tsv' > 'my popes.utf8.tsv' и "
       "импортируйте новый файл"},
      {"UTF-16 with its byte order mark", std::string("\xFF\xFEL\0i\0n\0", 8), named("t/p.csv"),
       0,
       "таблица в кодировке UTF-16, а нужна UTF-8: сохраните её как UTF-8 или перекодируйте: "
       "iconv -f UTF-16 -t UTF-8 't/p.csv' > 't/p.utf8.csv' и импортируйте новый файл"},
      {"UTF-16 without it", std::string("\0L\0i\0n", 6), named("p"), 0,
       "таблица в кодировке UTF-16, а нужна UTF-8: сохраните её как UTF-8 или перекодируйте: "
       "iconv -f UTF-16BE -t UTF-8 'p' > 'p.utf8' и импортируйте новый файл"},
      {"one zero byte in UTF-8 text", "Пётр\t30\t67\nЛин\t6\0\t76\n" + std::string(4, '\0') +
       "Анаклет\t76\t88\n" + repeated("Лин\t67\t76\n", 10), named("p.tsv"), 2,
       "нулевой байт (0x00): в тексте таблицы его не бывает"},
      {"an empty table", "", settings(), 0, "в таблице нет ни одной записи"},
      {"a header row and blank rows only", "Имя;От;До\n;;\n\n", settings(), 0,
       "в таблице нет ни одной записи"},
      {"a Latin letter among Cyrillic ones", "Климeнт\t88\t99\n", settings(), 1,
       "в имени \"Климeнт\" латинская буква e (5-я буква имени) среди русских: при сравнении "
       "имён латинские буквы ничего не дают; напишите её русской буквой, а номер вроде I, II "
       "уберите из имени или напишите словом русскими буквами"},
      {"a Roman numeral and a Latin letter", "Лев XIV Вeликий\t1\t2\n", settings(), 1,
       "в имени \"Лев_XIV_Вeликий\" латинские буквы X, I, V, e (буквы имени по порядку: 4, 5, "
       "6, 8) среди русских: при сравнении имён латинские буквы ничего не дают; напишите их русскими "
       "буквами, а номер вроде I, II уберите из имени или напишите словом русскими буквами"},
      {"a character CP1251 lacks", "Ωmega\t1\t2\n", settings(), 1,
       "в имени \"Ωmega\" символ \"Ω\" (U+03A9), которого нет в кодировке CP1251"},
      {"a control character", "Ив\x01ан\t1\t2\n", settings(), 1,
       "в имени \"Ив\x01ан\" управляющий символ U+0001"},
      {"a year with a fraction", "Лин\t67\t76.5\n", settings(), 1,
       "последний год \"76.5\" не целое число"},
      {"a year out of range", "Лин\t-10000000\t76\n", settings(), 1,
       "первый год \"-10000000\" вне пределов от -9999999 до 9999999"},
      {"a missing year", "Лин\t\t76\n", settings(), 1, "первый год не указан"},
      {"a header row of unknown names", "имя\tгод\n", settings(), 1,
       "в строке заголовка нет столбца первого года (от, с, с года, год от, начало, год начала, "
       "первый год, from, year from, from year, first year, start, start year, begin, beginning, "
       "since); последнего года (до, по, до года, год до, конец, окончание, год конца, год "
       "окончания, последний год, to, year to, to year, last year, end, end year, until, till); "
       "назовите столбец одним из этих слов"},
      {"a header whose name column is not one the import knows", "Князь\tНачало\tКонец\nРюрик\t862\t879\n"
       "Олег\t879\t912\n", settings(), 1,
       "в строке заголовка нет столбца имени (имя, имена, название, персона, name, names, person)"},
      {"too few columns", "Лин\t67\n", settings(), 1, "в строке 2 столбца, а нужно 3"},
      {"a years column that is no range", "Имя;Годы\nЛин;67/76\n", settings(), 2,
       "годы \"67/76\" не читаются как первый и последний год через тире"},
      {"a name of 61 letters", "x\t1\t2\n" + long_name + "\t1\t2\n", settings(), 2,
       "имя \"" + long_name + "\" длиннее 60 букв (61 буква)"},
      {"a comma inside a name", "\"Лев, Ж\",1,2\n", settings(), 1, "в имени \"Лев,_Ж\" знак \",\""},
      {"a repeat count at a name's start", "3*Ян\t1\t2\n", settings(), 1,
       "имя \"3*Ян\" начинается с цифр и \"*\""},
      {"a quote never closed", "Лин\t1\t2\n\"Ян\t1\t2\n", settings(), 2,
       "кавычка в этой строке не закрыта"},
      {"more entries than the working list takes", rows(7700), settings(), 7700,
       "в таблице 7700 записей, а список вмещает 7699"},
      {"a title of 65 characters", "", settings(std::string(65, 'x')), kTitleLine,
       "название списка длиннее 64 знаков (65 знаков)"},
      {"a title character CP866 lacks", "", settings("€"), kTitleLine,
       "в названии списка символ \"€\" (U+20AC), которого нет в кодировке CP866"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.what);
    const ImportResult r = convert_table(c.table, c.settings);
    ASSERT_GE(r.problem_count, 1);
    EXPECT_EQ(r.list, "");
    EXPECT_EQ(r.problems[0].line, c.line);
    EXPECT_EQ(r.problems[0].text.substr(0, c.russian.size()), c.russian);
    // A table that has rows is not said to have none.
    const bool empty = c.russian.starts_with("в таблице нет ни одной записи");
    for (const auto& p : r.problems) {
      if (!empty) {
        EXPECT_EQ(p.text.find("нет ни одной записи"), std::string::npos) << p.text;
      }
    }
  }
  // At the limits: 7699 entries and a 64-character title are taken.
  EXPECT_EQ(convert_table(rows(7699), settings(std::string(64, 'x'))).problem_count, 0);
  // Every row is checked; the messages shown stop at a fixed number.
  const ImportResult many =
      convert_table(std::string(30, '\n') + repeated("Ян\tx\t1\n", 30), settings());
  EXPECT_EQ(many.problem_count, 30);
  EXPECT_EQ(many.problems.size(), ImportResult::kShownProblems);
  EXPECT_EQ(many.problems[0].line, 31);
}

// The command through the binary.

const std::string kPopes = "Пётр\t30\t67\nЛин\t67\t76\n";

TEST(ImportCommand, TheBundledExampleIsRebuiltByteForByte) {
  const std::string examples = test::fixture_path("../../examples/");
  // The second source gets a shorter name in the run's folder. The two imports then use the long
  // and the short option names, so both spellings are covered.
  const test::Files tables = {
      {"popes.tsv", test::read_file(examples + "sources/popes.tsv")},
      {"patriarchs.tsv", test::read_file(examples + "sources/patriarchs_constantinople.tsv")}};
  test::RunResult r =
      test::run_namelinks(tables, "", "import popes.tsv --number 1 --title 'Папы римские'");
  EXPECT_EQ(r.status, 0) << r.err;
  // Without an output option the file name follows the list number. If the file were missing, the
  // lookup would give an empty string and the comparison would fail.
  EXPECT_EQ(r.files["rv-spsk-1.TXT"], test::read_file(examples + "rv-spsk-1.TXT"));
  r = test::run_namelinks(tables, "",
                          "import patriarchs.tsv -n 2 -t 'Патриархи Константинопольские'");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.files["rv-spsk-2.TXT"], test::read_file(examples + "rv-spsk-2.TXT"));
  EXPECT_TRUE(r.out.empty());
}

TEST(ImportCommand, ExistingFilesAndTheTableItselfAreKept) {
  const test::Files inputs = {{"t.tsv", kPopes}, {"rv-spsk-1.TXT", "old"}};
  test::RunResult r = test::run_namelinks(inputs, "", "import t.tsv -n 1 -t x");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.files["rv-spsk-1.TXT"], "old");
  // Standard error is no terminal here, so the messages come in CP866.
  EXPECT_NE(r.err.find(
                utf8_to_cp866("файл rv-spsk-1.TXT уже есть; чтобы заменить его, добавьте --force")),
            std::string::npos)
      << r.err;
  r = test::run_namelinks(inputs, "", "import t.tsv -n 1 -t x --force");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.files["rv-spsk-1.TXT"], "1 \"x\"\r\n" + win("Пётр 30 67\r\nЛин 67 76\r\n"));
  // Beside it only the side file of its table rows, no temporary file.
  EXPECT_EQ(r.files.size(), 3u);
  EXPECT_EQ(r.files.count("rv-spsk-1.TXT.source"), 1u);
  r = test::run_namelinks(inputs, "", "import t.tsv -n 1 -t x --force -o ./t.tsv");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.files["t.tsv"], kPopes);
  EXPECT_NE(r.err.find(utf8_to_cp866("это сама таблица")), std::string::npos) << r.err;
}

// Only a regular file gives way to the list: a FIFO (or a device, or a
// socket) stays what it is; a symbolic link is replaced itself, and the
// file it names stays as it was.
TEST(ImportCommand, OnlyARegularFileOrALinkIsReplaced) {
  test::TempDir dir;
  dir.write("t.tsv", kPopes);
  dir.write("old.TXT", "old");
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
  std::filesystem::create_symlink("old.TXT", dir / "rv-spsk-1.TXT");
  const std::string utf8 = "NAMELINKS_CONSOLE=utf-8";
  test::RunResult r = test::run_namelinks_in(dir.path(), "", "import t.tsv -n 1 -t x -o fifo --force", utf8);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(std::filesystem::is_fifo(dir / "fifo"));
  EXPECT_NE(r.err.find("fifo: это не обычный файл, а именованный канал (FIFO); список пишется "
                       "только в обычный файл"),
            std::string::npos)
      << r.err;
  r = test::run_namelinks_in(dir.path(), "", "import t.tsv -n 1 -t x", utf8);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("файл rv-spsk-1.TXT уже есть: это ссылка на old.TXT"), std::string::npos)
      << r.err;
  r = test::run_namelinks_in(dir.path(), "", "import t.tsv -n 1 -t x --force", utf8);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(std::filesystem::is_symlink(dir / "rv-spsk-1.TXT"));
  EXPECT_EQ(dir.read("rv-spsk-1.TXT"), "1 \"x\"\r\n" + win("Пётр 30 67\r\nЛин 67 76\r\n"));
  EXPECT_EQ(dir.read("old.TXT"), "old");
  EXPECT_NE(r.err.find("ссылка rv-spsk-1.TXT на old.TXT заменена списком; old.TXT не изменён"),
            std::string::npos)
      << r.err;
}

// SIGTERM while the list waits under its temporary name: the temporary
// file goes, the old list stays, one line says so, status 143.
TEST(ImportCommand, AnInterruptionLeavesNoTemporaryFile) {
  test::TempDir dir;
  dir.write("t.tsv", kPopes);
  dir.write("rv-spsk-1.TXT", "old");
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (chdir(dir.path().c_str()) != 0) _exit(126);
    const int err = open(".stderr", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(err, 2);
    testing::on_import_temp_written([] { raise(SIGTERM); });
    ImportOptions o;
    o.table = "t.tsv";
    o.number = 1;
    o.title = "x";
    o.force = true;
    run_import(o);
    _exit(0);
  }
  int raw = 0;
  waitpid(pid, &raw, 0);
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 143);
  const std::string err = dir.read(".stderr");
  EXPECT_NE(err.find(for_stderr("прервано (SIGTERM) на этапе \"запись списка из таблицы\"; удалены "
                                "начатые этапом файлы: 1")),
            std::string::npos)
      << err;
  std::filesystem::remove(dir / ".stderr");
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    left.push_back(e.path().filename().string());
  }
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"rv-spsk-1.TXT", "t.tsv"}));
  EXPECT_EQ(dir.read("rv-spsk-1.TXT"), "old");
}

TEST(ImportCommand, AWarningLeavesTheFileWritten) {
  test::RunResult r = test::run_namelinks({{"t.tsv", "Marcus\t1\t2\n"}}, "",
                                          "import t.tsv -n 1 -t x", "NAMELINKS_CONSOLE=utf-8");
  EXPECT_EQ(r.status, 0) << r.err;
  // Latin letters are kept as they were typed; the warning changes neither the status nor the
  // entry.
  EXPECT_EQ(r.files["rv-spsk-1.TXT"], "1 \"x\"\r\nMarcus 1 2\r\n");
  EXPECT_NE(r.err.find("namelinks import: t.tsv, строка 1: предупреждение: имя \"Marcus\" "
                       "латинскими буквами"),
            std::string::npos)
      << r.err;
}

TEST(ImportCommand, ARefusalWritesNothing) {
  // Two good rows come before the bad one, which shows that the table is judged as a whole before
  // a list is written.
  test::RunResult r = test::run_namelinks({{"t.tsv", kPopes + "Ян\t19x\t20\n"}}, "",
                                          "import t.tsv -n 2 -t x", "NAMELINKS_CONSOLE=utf-8");
  EXPECT_EQ(r.status, 1);
  // The table alone is left, so neither the list nor a partial file was created.
  EXPECT_EQ(r.files.size(), 1u);
  EXPECT_NE(r.err.find("t.tsv, строка 3: первый год \"19x\" не целое число"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("файл rv-spsk-2.TXT не записан"), std::string::npos) << r.err;
}

TEST(ImportCommand, ATitleTypedOnACp866ConsoleIsTakenAsCp866) {
  const std::string args = "import t.tsv -n 1 -t '" + kTestTitle866 + "'";
  test::RunResult r = test::run_namelinks({{"t.tsv", kPopes}}, "", args, "NAMELINKS_CONSOLE=cp866");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.files["rv-spsk-1.TXT"].substr(0, 10), "1 \"" + kTestTitle866 + "\"\r\n");
  // Shown in UTF-8, the same bytes are no title.
  r = test::run_namelinks({{"t.tsv", kPopes}}, "", args, "NAMELINKS_CONSOLE=utf-8");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("название списка (--title) не в UTF-8"), std::string::npos) << r.err;
}

// 7700 entries are one too many for list 1 but fit list 2. The last two runs set the number
// against the output name, and the name decides: number 2 written to rv-spsk-1.TXT is refused,
// number 1 written to rv-spsk-2.TXT is taken.
TEST(ImportCommand, TheCapacityFollowsTheListTheFileBecomes) {
  const test::Files table = {{"t.tsv", rows(7700)}};
  EXPECT_EQ(test::run_namelinks(table, "", "import t.tsv -n 1 -t x").status, 1);
  EXPECT_EQ(test::run_namelinks(table, "", "import t.tsv -n 2 -t x").status, 0);
  EXPECT_EQ(test::run_namelinks(table, "", "import t.tsv -n 2 -t x -o rv-spsk-1.TXT").status, 1);
  EXPECT_EQ(test::run_namelinks(table, "", "import t.tsv -n 1 -t x -o rv-spsk-2.TXT").status, 0);
}

TEST(ImportCommand, AWrongCommandLineIsStatusTwo) {
  for (const char* args : {"import", "import t.tsv -n 1", "import t.tsv -n x -t y",
                           "import t.tsv -n 10000 -t y", "import t.tsv -n 3 -t y"}) {
    test::RunResult r = test::run_namelinks({{"t.tsv", kPopes}}, "", args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_NE(r.err.find(utf8_to_cp866("вызов: namelinks")), std::string::npos) << args;
    EXPECT_EQ(r.files.size(), 1u) << args;
  }
  test::RunResult help = test::run_namelinks({}, "", "import --help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--yo-to-e"), std::string::npos);
}

}  // namespace
}  // namespace nl

namespace nl {
namespace {

// The check of a folder whose list was imported names the table row of a
// finding and the import that writes the list again; a list edited by hand
// since is checked as any list.
TEST(ImportCommand, TheCheckNamesTheTableRowOfAnImportedEntry) {
  const test::TempDir dir;
  for (const auto& [name, bytes] : test::standard_alphabets()) dir.write(name, bytes);
  dir.write("rv-param.txt", test::crlf("# np\n1\n# k\n1\n# AVL\n20.0\n# istep\n10"));
  dir.write("rv-porog.txt", test::crlf("# t\n45"));
  dir.write("popes.tsv", "Имя\tот\tдо\nПётр\t30\t67\nЛин\t76\t67\nАнаклет\t76\t88\n");
  dir.write("links.tsv", "Пётр\t30\t67\nЛин\t67\t76\n");
  test::RunResult r = test::run_namelinks_in(dir.path().string(), "",
                                             "import popes.tsv -n 1 -t 'Папы'", "LANG=C.UTF-8");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("popes.tsv, строка 3: предупреждение: первый год 76 больше последнего 67"),
            std::string::npos)
      << r.err;
  ASSERT_EQ(test::run_namelinks_in(dir.path().string(), "", "import links.tsv -n 2 -t 'Связи'").status, 0);
  EXPECT_EQ(dir.read("rv-spsk-1.TXT").find("popes"), std::string::npos);  // nothing in the list itself

  r = test::run_namelinks_in(dir.path().string(), "", "check", "LANG=C.UTF-8");
  EXPECT_NE(r.out.find("rv-spsk-1.TXT, строка 3: предупреждение: первый год 76 больше последнего 67"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("запись пришла из таблицы popes.tsv, строка 3."), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("исправьте строку 3 таблицы popes.tsv и запишите список заново: namelinks "
                       "import 'popes.tsv' --number 1 --title 'Папы' --force."),
            std::string::npos)
      << r.out;

  dir.write("rv-spsk-1.TXT", dir.read("rv-spsk-1.TXT") + "\r\n");
  r = test::run_namelinks_in(dir.path().string(), "", "check", "LANG=C.UTF-8");
  EXPECT_NE(r.out.find("первый год 76 больше последнего 67"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("popes.tsv"), std::string::npos) << r.out;
}

// `namelinks init` makes a folder that the check passes but for the lists,
// and never replaces a file.
TEST(InitCommand, AFolderIsMadeReadyAndNothingIsReplaced) {
  const test::TempDir dir;
  test::RunResult r = test::run_namelinks_in(dir.path().string(), "", "init run", "LANG=C.UTF-8");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string run = (dir.path() / "run").string();
  // The folder made ready by its absolute path, whether named or the current one.
  EXPECT_NE(r.err.find("папка " + run + " готова; дальнейшие шаги - в " + run + "/ПРОЧТИ.txt"), std::string::npos)
      << r.err;
  const test::Files made = test::read_folder(run);
  for (const char* name : {"azbuka-mal.TXT", "azbuka-bol.TXT", "azbuka_win.txt", "azbuka_dos.txt",
                           "rv-param.txt", "rv-porog.txt", "ПРОЧТИ.txt"}) {
    EXPECT_EQ(made.count(name), 1u) << name;
  }
  EXPECT_EQ(made.at("azbuka-mal.TXT"), test::standard_alphabets().at("azbuka-mal.TXT"));
  EXPECT_NE(made.at("rv-param.txt").find("# k\r\n3\r\n"), std::string::npos);
  r = test::run_namelinks_in(run, "", "check", "LANG=C.UTF-8");
  EXPECT_NE(r.out.find("Итог: найдены 2 ошибки, 0 предупреждений."), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("нет файла rv-spsk-1.TXT"), std::string::npos) << r.out;

  test::put_bytes(dir.path() / "run" / "rv-param.txt", "mine");
  r = test::run_namelinks_in(dir.path().string(), "", "init run", "LANG=C.UTF-8");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("rv-param.txt уже есть, оставлен как был"), std::string::npos) << r.err;
  EXPECT_EQ(test::get_bytes(dir.path() / "run" / "rv-param.txt"), "mine");
  r = test::run_namelinks_in(run, "", "init", "LANG=C.UTF-8");
  EXPECT_NE(r.err.find("папка " + run + " готова"), std::string::npos) << r.err;
  // In English, the text of next steps has its English name.
  r = test::run_namelinks_in(dir.path().string(), "", "init english", "LANG=en_US.UTF-8");
  EXPECT_EQ(test::read_folder((dir.path() / "english").string()).count("README.txt"), 1u) << r.err;
}

}  // namespace
}  // namespace nl
