// `namelinks check` through the program: a clean folder gives no finding and
// status 0; each way of getting an input file wrong gives its exact line and
// status; the golden runs' folders are checked without an error and without
// a byte written; and a plain run shows the same findings on stderr before
// the dialogue while its console, files and status stay as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "io/terminal.hpp"
#include "state/capacities.hpp"
#include "support/harness.hpp"
#include "support/scratch_dir.hpp"
#include "tools/check.hpp"
#include "tools/explanations.hpp"
#include "tools/explanations.hpp"

namespace nl::test {
namespace {

// The expected lines below are UTF-8 literals of this source, so the program is told to write
// UTF-8 whatever locale the tests run under.
const std::string kUtf8 = "NAMELINKS_CONSOLE=utf-8";

// Two lists of eight names each in two segments of four (k = 1: windows of
// three), every letter in the tables, years rising; all input files there.
Files clean_folder() {
  Files f = standard_alphabets();
  f["rv-spsk-1.TXT"] = "1 \"" + utf8_to_cp866("Рабочий") + "\"\r\n" +
                       win(crlf("ИВАН 1500 1510\nПЕТР 1510 1520\nИВАН 1520 1530\nЛУКА 1530 1540\n"
                                "- 1540 1540\nПЕТР 1540 1550\nЛУКА 1550 1560\nИВАН 1560 1570\n"
                                "ПЕТР 1570 1580"));
  // Each list mixes two encodings: the title in the header is CP866, the entries after it are
  // CP1251. That is why the recoding commands in the findings treat `head -n 1` and `tail -n +2`
  // differently.
  f["rv-spsk-2.TXT"] = "2 \"" + utf8_to_cp866("Связи") + "\"\r\n" +
                       win(crlf("ИВАН 1500 1510\nЛУКА 1510 1520\nПЕТР 1520 1530\nЛУКА 1530 1540"));
  f["rv-param.txt"] = crlf("# np\n1\n# k\n1\n# AVL\n1.0\n# istep\n10");
  // A single number from 0 to 200 is one threshold for all classes; the rows with groups put -1
  // here instead, which calls for three groups of seven.
  f["rv-porog.txt"] = crlf("# one threshold\n50");
  return f;
}

// Runs the program inside the folder with nothing on standard input; `files` of the result is the
// folder after the run, which the tests compare with what they put in.
RunResult check(const Files& folder) { return run_namelinks(folder, "", "check", kUtf8); }

// Replaces the first occurrence of `from` in one input file. Both texts are given in UTF-8 and
// searched and written in CP1251, the encoding of the entries, so this does not fit for text in
// the CP866 title. `to` may hold a line break and so add a line, as the row with two separators
// does.
std::string& line_of(Files& f, const std::string& file, const std::string& from,
                     const std::string& to) {
  std::string& bytes = f[file];
  const std::string w = win(from);
  const size_t at = bytes.find(w);
  // Without this a row whose text no longer occurs in clean_folder() would go on with an unchanged
  // folder and fail far from the cause. It also catches a wrong file name, for which the lookup
  // above has just made an empty entry.
  if (at == std::string::npos) throw std::runtime_error("no " + from + " in " + file);
  bytes.replace(at, w.size(), win(to));
  return bytes;
}

// A working list of the given entries (UTF-8, one per line) after the header.
std::string working(const std::vector<std::string>& entries) {
  std::string out = "1 \"" + utf8_to_cp866("Рабочий") + "\"\r\n";
  // The last entry gets its line end too, and an empty list of entries leaves the header alone,
  // which is the row "a working list of its header only".
  for (const std::string& e : entries) out += win(e) + "\r\n";
  return out;
}

// n distinct names from the letters: all words of `length` letters whose
// neighbours differ, in order.
std::vector<std::string> words(const std::vector<std::string>& letters, int length, int n) {
  // Counts like an odometer: `at` holds one index into `letters` per position, the last position
  // turning fastest. The caller must ask for no more words than exist, L * (L - 1)^(length - 1)
  // for L letters: 18750 for six letters and length 6, 5120 for five. Beyond that the indices wrap
  // to zero and the names repeat, so they would no longer be distinct.
  std::vector<std::string> out;
  std::vector<int> at(static_cast<size_t>(length), 0);
  while (static_cast<int>(out.size()) < n) {
    bool ok = true;
    // The start, all zeros, is itself refused for words longer than one letter; the first word
    // taken from "Б", "М", ... is БМБМБМ, indices 0 1 0 1 0 1.
    for (int i = 1; i < length; ++i) ok = ok && at[i] != at[i - 1];
    if (ok) {
      std::string w;
      for (int i : at) w += letters[static_cast<size_t>(i)];
      out.push_back(w);
    }
    // Adds one at the last position and carries to the left: a position that passes the last
    // letter goes back to 0 and the loop moves on to the one before it, otherwise the break ends
    // the step.
    for (int i = length - 1; i >= 0; --i) {
      if (++at[static_cast<size_t>(i)] < static_cast<int>(letters.size())) break;
      at[static_cast<size_t>(i)] = 0;
    }
  }
  return out;
}

// Gives each name a first year one above that of the name before: 1000 1001, then 1001 1002, and
// for 3001 names the last is 4000 4001. The list is one long segment without separators, so first
// years that fell would bring in the finding about their order.
std::vector<std::string> dated(const std::vector<std::string>& names) {
  std::vector<std::string> out;
  int year = 1000;
  for (const std::string& n : names) {
    out.push_back(n + " " + std::to_string(year) + " " + std::to_string(year + 1));
    ++year;
  }
  return out;
}

// One mistake and the finding it must give. EachMistakeHasItsLineAndStatus applies `change` to a
// fresh clean folder, so the rows do not depend on each other or on their order.
struct Row {
  const char* what;
  std::function<void(Files&)> change;
  std::string line;  // the finding's whole line
  // 1 when the folder has an error, 0 when its findings are warnings only; 2 belongs to a wrong
  // command line and is tested apart.
  int status;
  std::string folder = "";  // checked as `namelinks check FOLDER` from beside it
};

// Stands between the mistake and the advice in a finding's line; a row may build its line from
// this and `entry_fix` or write the whole text out.
const std::string kWhere = "Как исправить: ";

std::vector<Row> rows() {
  const std::string entry_fix =
      "Напишите в записи имя, затем первый и последний год через пробел; пробел внутри имени "
      "пишется как \"_\". Пример: Иоанн_Павел 1978 2005";
  // Each expected line is the file, the line number where there is one, "ошибка" or
  // "предупреждение", the mistake and the advice. The words and the numbers must match exactly, so
  // a change to a message in the program is made here as well.
  return {
      // --- Mistakes people make -------------------------------------------
      {"one list saved as UTF-8, the other not",
       [](Files& f) {
         // The literal goes in without win(), so its names stay UTF-8 while those of list 1 are
         // CP1251. As bytes no name of one list equals one of the other, and the finding is an
         // error; with both lists in UTF-8 it is only a warning.
         f["rv-spsk-2.TXT"] = "2 \"Связи\"\r\nИВАН 1500 1510\r\nЛУКА 1510 1520\r\n";
       },
       "rv-spsk-2.TXT: ошибка: rv-spsk-2.TXT записан в UTF-8, а rv-spsk-1.TXT - нет: ни одно имя "
       "одного списка не совпадёт с именами другого, и расчёт остановится на \"all links are "
       "zero\". Как исправить: Перекодируйте файл: { head -n 1 'rv-spsk-2.TXT' | iconv -f UTF-8 -t "
       "CP866; tail -n +2 'rv-spsk-2.TXT' | iconv -f UTF-8 -t CP1251; } > 'rv-spsk-2.TXT'.new && "
       "mv 'rv-spsk-2.TXT'.new 'rv-spsk-2.TXT'",
       1},
      {"a list saved as UTF-8, checked in another folder",
       [](Files& f) {
         // The same list, but checked from beside its folder, so the command must carry the path.
         // The folder's name has a space and an apostrophe: inside single quotes the shell needs
         // the apostrophe written as '\'' for the command to be pasted and work.
         f["rv-spsk-2.TXT"] = "2 \"Связи\"\r\nИВАН 1500 1510\r\nЛУКА 1510 1520\r\n";
       },
       "rv-spsk-2.TXT: ошибка: rv-spsk-2.TXT записан в UTF-8, а rv-spsk-1.TXT - нет: ни одно имя "
       "одного списка не совпадёт с именами другого, и расчёт остановится на \"all links are "
       "zero\". Как исправить: Перекодируйте файл: { head -n 1 'Bob'\\''s run/rv-spsk-2.TXT' | "
       "iconv -f UTF-8 -t CP866; tail -n +2 'Bob'\\''s run/rv-spsk-2.TXT' | iconv -f UTF-8 -t "
       "CP1251; } > 'Bob'\\''s run/rv-spsk-2.TXT'.new && mv 'Bob'\\''s run/rv-spsk-2.TXT'.new "
       "'Bob'\\''s run/rv-spsk-2.TXT'",
       1, "Bob's run"},
      {"a decimal comma in the threshold",
       [](Files& f) { f["rv-porog.txt"] = crlf("# t\n95,5"); },
       "rv-porog.txt, строка 2: предупреждение: \"95,5\": порог - целое число, а здесь дробная "
       "часть после запятой; программа прочтёт 95. Как исправить: Напишите целое число без дробной "
       "части. Пример: 95",
       0},
      {"AVL so large that links are clipped at 200",
       [](Files& f) { f["rv-param.txt"] = crlf("# np\n1\n# k\n1\n# AVL\n250\n# istep\n10"); },
       "rv-param.txt, строка 6: предупреждение: AVL = 250 больше 150: связи окон нормируются к "
       "среднему AVL, а гистограмма считает значения связи только от 0 до 200, большие попадают в "
       "200. Как исправить: Задайте AVL не больше 150, лучше намного меньше 200. Пример: 20.0",
       0},
      {"a sign outside the letter tables",
       [](Files& f) { line_of(f, "rv-spsk-1.TXT", "ПЕТР 1510", "ПЕТР# 1510"); },
       "rv-spsk-1.TXT, строка 3: предупреждение: в имени \"ПЕТР#\" (запись 2) знаки вне таблиц "
       "букв: #. Как исправить: Исправьте имя (программа оставит эти знаки как есть) или таблицы "
       "букв.",
       0},
      {"a Roman numeral after a name",
       [](Files& f) { line_of(f, "rv-spsk-1.TXT", "ЛУКА 1530", "ЛУКА_II# 1530"); },
       "rv-spsk-1.TXT, строка 5: предупреждение: в имени \"ЛУКА_II#\" (запись 4) латинская буква I "
       "(5-я буква имени) и знаки вне таблиц букв: #: в таблицах букв только русские буквы, при "
       "сравнении имён латинские ничего не дают. Как исправить: Замените латинскую букву русской "
       "того же вида; номер вроде I, II уберите из имени или напишите словом русскими буквами.",
       0},
      {"unreadable entries on several lines",
       [](Files& f) {
         line_of(f, "rv-spsk-1.TXT", "ИВАН 1520 1530", "ИВАН 8b 1530");
         line_of(f, "rv-spsk-1.TXT", "- 1540 1540", "- 1O7 1540");
       },
       "rv-spsk-1.TXT, строка 6: ошибка: запись 5 списка 1 не читается: \"1O7\" не число; строка: "
       "\"- 1O7 1540\". Как исправить: Напишите в записи имя, затем первый и последний год через "
       "пробел; пробел внутри имени пишется как \"_\". Пример: Иоанн_Павел 1978 2005",
       1},
      {"a decimal comma in AVL",
       [](Files& f) { f["rv-param.txt"] = crlf("# np\n1\n# k\n1\n# AVL\n80,9\n# istep\n10"); },
       "rv-param.txt, строка 6: предупреждение: \"80,9\": дробная часть отделена запятой, "
       "программа прочтёт 80. Как исправить: Отделите дробную часть точкой. Пример: 80.9",
       0},
      {"a year typo far from its neighbours",
       [](Files& f) { line_of(f, "rv-spsk-1.TXT", "ЛУКА 1550 1560", "ЛУКА 5550 1560"); },
       "rv-spsk-1.TXT, строка 8: предупреждение: год 5550 далеко от соседей: 1540 (строка 7) и "
       "1560 (строка 9); похоже на опечатку. Как исправить: Проверьте год по источнику.",
       0},
      {"a typo in the last year of the list",
       [](Files& f) { line_of(f, "rv-spsk-1.TXT", "ПЕТР 1570 1580", "ПЕТР 1570 9816"); },
       "rv-spsk-1.TXT, строка 10: предупреждение: год 9816 далеко от соседей: 1570 (строка 9) и "
       "1560 (строка 8); похоже на опечатку. Как исправить: Проверьте год по источнику.",
       0},
      {"both lists saved as UTF-8",
       [](Files& f) {
         // Three names are just one window of 2k+1 = 3, so the list has no error of its own for
         // want of a window, which would turn the expected status 0 into 1.
         f["rv-spsk-1.TXT"] = "1 \"W\"\r\nИВАН 1500 1510\r\nПЕТР 1510 1520\r\nЛУКА 1520 1530\r\n";
         f["rv-spsk-2.TXT"] = "2 \"Связи\"\r\nИВАН 1500 1510\r\nЛУКА 1510 1520\r\n";
       },
       "rv-spsk-1.TXT: предупреждение: rv-spsk-1.TXT записан в UTF-8, а программа читает имена в "
       "CP1251. Как исправить: Перекодируйте файл: { head -n 1 'rv-spsk-1.TXT' | iconv -f UTF-8 -t "
       "CP866; tail -n +2 'rv-spsk-1.TXT' | iconv -f UTF-8 -t CP1251; } > 'rv-spsk-1.TXT'.new && "
       "mv 'rv-spsk-1.TXT'.new 'rv-spsk-1.TXT'",
       0},
      {"years reversed within an entry",
       [](Files& f) { line_of(f, "rv-spsk-1.TXT", "ПЕТР 1510 1520", "ПЕТР 1520 1510"); },
       "rv-spsk-1.TXT, строка 3: предупреждение: первый год 1520 больше последнего 1510: либо годы "
       "стоят в обратном порядке (тогда 1510 1520), либо в одном из годов пропущена цифра. Как "
       "исправить: Поставьте сначала первый год, потом последний, и проверьте, что каждый написан "
       "полностью. Пример: Лин 67 76",
       0},
      {"a comment between a marker and its value",
       [](Files& f) {
         f["rv-param.txt"] = crlf("# np\n1\n# k\nhalf-width\n1\n# AVL\n1.0\n# istep\n10");
       },
       "rv-param.txt, строка 4: ошибка: после строки \"#\" (строка 3) для k стоит \"half-width\", "
       "а не число: подсчёт связей пропустит эту метку и возьмёт следующее значение, а нормировка "
       "остановится. Как исправить: Напишите сразу после строки \"#\" строку со значением; "
       "пояснения пишите в самой строке \"#\". Пример: 5",
       1},
      {"a list file named in other letter case",
       [](Files& f) {
         // Copied before the erase, so the folder ends up with the same bytes under the other name
         // only. If the right name stayed as well, the file would not be missing and there would
         // be nothing to report.
         f["rv-spsk-1.txt"] = f["rv-spsk-1.TXT"];
         f.erase("rv-spsk-1.TXT");
       },
       "rv-spsk-1.TXT: ошибка: файла rv-spsk-1.TXT нет, но есть \"rv-spsk-1.txt\": имя отличается "
       "большими и малыми буквами. Как исправить: Переименуйте файл: mv 'rv-spsk-1.txt' "
       "'rv-spsk-1.TXT'",
       1},
      {"a letter table in UTF-8, checked in another folder",
       [](Files& f) { f["azbuka-bol.TXT"] = crlf("А\nБ\nВ\nГ\nД\nЕ\nЁ\nЖ\nЗ\nИ\nЙ\nК\nЛ\nМ\nН\nО\nП\nР\nС\nТ\nУ\nФ\nХ\nЦ\nЧ\nШ\nЩ\nЪ\nЫ\nЬ\nЭ\nЮ\nЯ"); },
       "azbuka-bol.TXT: предупреждение: таблица букв azbuka-bol.TXT записана в UTF-8. Как "
       "исправить: Перекодируйте файл: iconv -f UTF-8 -t CP1251 'run/azbuka-bol.TXT' > "
       "'run/azbuka-bol.TXT'.new && mv 'run/azbuka-bol.TXT'.new 'run/azbuka-bol.TXT'",
       0, "run"},
      {"no console alphabet",
       [](Files& f) { f.erase("azbuka_win.txt"); },
       "azbuka_win.txt: предупреждение: нет файла azbuka_win.txt: русский текст диалога не будет "
       "перекодирован, а программа создаст пустой azbuka_win.txt. Как исправить: Скопируйте "
       "azbuka_win.txt из " + examples_folder() + " рядом со списками (или создайте папку "
       "заново: namelinks init ПАПКА).",
       0},

      // --- The lists ----------------------------------------------------------
      {"a title in CP1251",
       [](Files& f) { f["rv-spsk-2.TXT"].replace(3, 5, win("Связи")); },
       "rv-spsk-2.TXT, строка 1: предупреждение: название списка похоже на CP1251, а оно выводится "
       "на консоль как текст CP866. Как исправить: Перекодируйте первую строку: { head -n 1 "
       "'rv-spsk-2.TXT' | iconv -f CP1251 -t CP866; tail -n +2 'rv-spsk-2.TXT'; } > "
       "'rv-spsk-2.TXT'.new && mv 'rv-spsk-2.TXT'.new 'rv-spsk-2.TXT'",
       0},
      {"names in CP866",
       [](Files& f) {
         // The title is plain Latin, the same bytes in CP866 and CP1251, so the names alone are in
         // the wrong code page. The expected command therefore passes the first line through as it
         // is and recodes only the rest.
         f["rv-spsk-2.TXT"] = "2 \"Links\"\r\n" + utf8_to_cp866("ИВАН 1500 1510\r\nЛУКА 1510 1520\r\n");
       },
       "rv-spsk-2.TXT: предупреждение: имена в rv-spsk-2.TXT похожи на кодировку CP866, а "
       "программа читает CP1251. Как исправить: Перекодируйте файл: { head -n 1 'rv-spsk-2.TXT'; "
       "tail -n +2 'rv-spsk-2.TXT' | iconv -f CP866 -t CP1251; } > 'rv-spsk-2.TXT'.new && mv "
       "'rv-spsk-2.TXT'.new 'rv-spsk-2.TXT'",
       0},
      {"a letter outside the letter tables",
       [](Files& f) { line_of(f, "rv-spsk-2.TXT", "ЛУКА 1510", "ЛУKА 1510"); },
       "rv-spsk-2.TXT, строка 3: предупреждение: в имени \"ЛУKА\" (запись 2) латинская буква K "
       "(3-я буква имени): в таблицах букв только русские буквы, при сравнении имён латинские "
       "ничего не дают. Как исправить: Замените латинскую букву русской того же вида; номер вроде "
       "I, II уберите из имени или напишите словом русскими буквами.",
       0},
      {"a name of 61 letters",
       [](Files& f) {
         std::string name;
         // One letter above the limit of 60. In this source a Russian letter takes two bytes, but
         // line_of() writes CP1251, where it takes one: the file gets 61 bytes for the name, not
         // 122.
         for (int i = 0; i < 61; ++i) name += "А";
         line_of(f, "rv-spsk-2.TXT", "ПЕТР 1520", name + " 1520");
       },
       "rv-spsk-2.TXT, строка 4: предупреждение: имя длиннее 60 букв, будет обрезано до 60. Как "
       "исправить: Сократите имя до 60 букв.",
       0},
      {"a title of 65 characters",
       [](Files& f) { f["rv-spsk-2.TXT"].replace(0, 11, "2 \"" + std::string(65, 'T') + "\""); },
       "rv-spsk-2.TXT, строка 1: предупреждение: название списка длиннее 64 знаков, будет "
       "обрезано. Как исправить: Сократите название до 64 знаков. Пример: 1 \"Папы римские\"",
       0},
      {"an entry whose year is not a number",
       [](Files& f) { line_of(f, "rv-spsk-1.TXT", "ЛУКА 1530 1540", "ЛУКА 1530 l540"); },
       "rv-spsk-1.TXT, строка 5: ошибка: запись 4 списка 1 не читается: \"l540\" не число; строка: "
       "\"ЛУКА 1530 l540\". " + kWhere + entry_fix,
       1},
      {"a header without a number",
       [](Files& f) { f["rv-spsk-2.TXT"].replace(0, 1, "N"); },
       "rv-spsk-2.TXT, строка 1: ошибка: первая строка (шапка) списка 2 не читается как номер и "
       "название; строка: \"N \"Связи\"\". Как исправить: Напишите в первой строке номер списка "
       "(целое число), пробел и название списка в кавычках. Пример: 1 \"Папы римские\"",
       1},
      {"more entries than the working list holds",
       [](Files& f) {
         std::vector<std::string> e;
         // The loop makes as many entries as the constant says, 7700, and this is already one too
         // many: the largest list accepted has 7699. One name repeated keeps the count of distinct
         // names at 1, away from the limit of 3000 that the next rows test.
         for (int i = 0; i < cap::kWorkingEntries; ++i) e.push_back("ИВАН 1500 1510");
         f["rv-spsk-1.TXT"] = working(e);
       },
       "rv-spsk-1.TXT: ошибка: в списке rv-spsk-1.TXT 7700 записей, больше предельных 7699. Как "
       "исправить: Сократите список до 7699 записей (имён и разделителей вместе).",
       1},
      {"more distinct names than the working list holds, in every mode",
       [](Files& f) {
         // Words of consonants, 3001 of them, one above the limit. Here the finding is an error
         // and the status 1, while the names of the next row, which differ in vowels, give a
         // warning for mode 0 only; the choice of letters is what tells the two rows apart.
         f["rv-spsk-1.TXT"] = working(dated(words({"Б", "М", "С", "К", "Р", "Т"}, 6, 3001)));
       },
       "rv-spsk-1.TXT: ошибка: различных имён 3001, больше предельных 3000 (файл rv-spsk-1.TXT). "
       "Как исправить: Сократите список до 3000 различных имён или выберите режим упрощения 1 или "
       "2: они сливают похожие имена.",
       1},
      {"more distinct names than mode 0 takes",
       [](Files& f) {
         // Five vowels at length 6 give 5120 words without a doubled letter, enough for the 3001
         // asked for.
         std::vector<std::string> names = words({"А", "О", "У", "Е", "И"}, 6, 3001);
         // The same consonant before every word keeps the names distinct, still 3001, and leaves
         // vowels as their only difference. The finding sends the user to modes 1 and 2 instead of
         // stopping the check with an error.
         for (std::string& n : names) n = "Б" + n;
         f["rv-spsk-1.TXT"] = working(dated(names));
       },
       "rv-spsk-1.TXT: предупреждение: различных имён 3001 в режиме упрощения 0, больше 3000. Как "
       "исправить: Выберите при вопросе об упрощении режим 1 или 2.",
       0},
      {"first years out of order within a segment",
       [](Files& f) { line_of(f, "rv-spsk-1.TXT", "ЛУКА 1530 1540", "ЛУКА 1505 1506"); },
       "rv-spsk-1.TXT, строка 5: предупреждение: первый год 1505 меньше первого года предыдущей "
       "записи (1520, строка 4); программа переставляет записи по годам только внутри отрезка "
       "между разделителями. Как исправить: Расставьте записи по возрастанию годов или поставьте "
       "между ними разделитель.",
       0},
      {"a segment shorter than a window",
       [](Files& f) { line_of(f, "rv-spsk-1.TXT", "ЛУКА 1550 1560", "- 1550 1560"); },
       "rv-spsk-1.TXT, строка 7: предупреждение: отрезок строк 7-7 между разделителями короче "
       "окна: имён 1, а в окне 2k+1 = 3; окна с этими именами не считаются. Как исправить: "
       "Соберите отрезки между разделителями не короче 2k+1 имён или задайте меньшее k.",
       0},
      {"a working list of its header only",
       [](Files& f) { f["rv-spsk-1.TXT"] = working({}); },
       "rv-spsk-1.TXT: ошибка: в списке rv-spsk-1.TXT нет ни одной записи, только первая строка "
       "(шапка): расчёт остановится на \"all links are zero\". Как исправить: Допишите после шапки "
       "записи, по одной в строке: имя, первый и последний год (namelinks import составит список "
       "из таблицы). Пример: Иоанн_Павел 1978 2005",
       1},
      {"two separators in a row (the matrix pass stops)",
       [](Files& f) { line_of(f, "rv-spsk-1.TXT", "- 1540 1540", "- 1540 1540\r\n- 1540 1540"); },
       "rv-spsk-1.TXT, строка 7: ошибка: в рабочем списке два разделителя подряд (позиции 5 и "
       "следующая). Как исправить: Удалите лишний разделитель: между двумя разделителями должно "
       "стоять хотя бы одно имя. Пример: - 308 308",
       1},
      {"a middle year below -10000000 (the walk stops)",
       [](Files& f) { line_of(f, "rv-spsk-1.TXT", "ИВАН 1500 1510", "ИВАН -20000000 -20000000"); },
       "rv-spsk-1.TXT, строка 2: ошибка: позиция 1 рабочего списка: год -20000000 меньше "
       "-10000000, программа считает такой отрезок неупорядоченным. Как исправить: Исправьте год: "
       "годы должны быть не меньше -10000000. Пример: Лин 67 76",
       1},
      {"over 600 window starts in one time bucket (the matrix pass stops)",
       [](Files& f) {
         // The years run from 1000 to 2030 with one dense stretch at 1500. First years never fall
         // from one entry to the next, and the list has 4 + 702 + 3 = 709 entries, far below the
         // limit on entries, so the crowded interval is the mistake under test.
         std::vector<std::string> e = {"ИВАН 1000 1010", "ПЕТР 1010 1020", "ИВАН 1020 1030",
                                       "ЛУКА 1030 1040"};
         // 234 rounds of three names are 702 entries with the year 1500. They alone bring one
         // interval above the limit of 600; fewer than 200 rounds would not reach it by
         // themselves. The expected count, 704, changes with this number.
         for (int i = 0; i < 234; ++i) {
           // The names take turns, so no name stands beside itself, and there is no separator: the
           // whole list stays one segment and windows of three can start all along it.
           for (const char* n : {"ИВАН", "ПЕТР", "ЛУКА"}) e.push_back(std::string(n) + " 1500 1500");
         }
         for (const char* last : {"ПЕТР 2000 2010", "ЛУКА 2010 2020", "ИВАН 2020 2030"}) e.push_back(last);
         f["rv-spsk-1.TXT"] = working(e);
       },
       "rv-spsk-1.TXT: ошибка: в один из 620 интервалов времени попало 704 начал окон, больше 600. "
       "Как исправить: Проверьте годы: они должны распределяться по всему списку; сократите "
       "длинные участки с одинаковым годом.",
       1},
      {"a last entry without its last year (the run leaves it out)",
       [](Files& f) { line_of(f, "rv-spsk-1.TXT", "ПЕТР 1570 1580", "ПЕТР 1570"); },
       "rv-spsk-1.TXT, строка 10: ошибка: последняя запись списка 1 не закончена: файл кончается "
       "раньше её последнего года; расчёт молча оставит её без внимания и прочтёт только записи до "
       "неё (8); строка: \"ПЕТР 1570\". Как исправить: Допишите запись: имя, затем первый и "
       "последний год через пробел. Пример: Лин 67 76",
       1},
      {"no window at all",
       [](Files& f) { f["rv-param.txt"] = crlf("# np\n1\n# k\n4\n# AVL\n1.0\n# istep\n10"); },
       "rv-spsk-1.TXT: ошибка: в рабочем списке нет отрезка из 2k+1 = 9 имён подряд без "
       "разделителя: все связи будут нулевые. Как исправить: Задайте меньшее k в rv-param.txt или "
       "соберите более длинные отрезки.",
       1},

      // --- The letter tables ------------------------------------------------
      {"a short letter table",
       [](Files& f) { f["azbuka-mal.TXT"].resize(32 * 3); },
       "azbuka-mal.TXT: предупреждение: в azbuka-mal.TXT 32 записей из 33: недостающие буквы будут "
       "чужими. Как исправить: Допишите буквы: по одной букве в строке, 33 строк.",
       0},
      {"a letter table in UTF-8",
       [](Files& f) { f["azbuka-bol.TXT"] = crlf("А\nБ\nВ\nГ\nД\nЕ\nЁ\nЖ\nЗ\nИ\nЙ\nК\nЛ\nМ\nН\nО\nП\nР\nС\nТ\nУ\nФ\nХ\nЦ\nЧ\nШ\nЩ\nЪ\nЫ\nЬ\nЭ\nЮ\nЯ"); },
       "azbuka-bol.TXT: предупреждение: таблица букв azbuka-bol.TXT записана в UTF-8. Как "
       "исправить: Перекодируйте файл: iconv -f UTF-8 -t CP1251 'azbuka-bol.TXT' > "
       "'azbuka-bol.TXT'.new && mv 'azbuka-bol.TXT'.new 'azbuka-bol.TXT'",
       0},
      {"a console alphabet in the other code page",
       [](Files& f) { f["azbuka_dos.txt"] = f["azbuka_win.txt"]; },
       "azbuka_dos.txt: предупреждение: таблица букв azbuka_dos.txt похожа на кодировку CP1251, а "
       "нужна CP866. Как исправить: Перекодируйте файл: iconv -f CP1251 -t CP866 'azbuka_dos.txt' "
       "> 'azbuka_dos.txt'.new && mv 'azbuka_dos.txt'.new 'azbuka_dos.txt'",
       0},
      {"a missing letter table",
       [](Files& f) { f.erase("azbuka-mal.TXT"); },
       "azbuka-mal.TXT: ошибка: нет файла azbuka-mal.TXT в папке расчёта. Как исправить: Положите "
       "файл azbuka-mal.TXT рядом с остальными входными файлами; имя пишется точно так, с теми же "
       "большими и малыми буквами (список составит из таблицы namelinks import, таблицы букв и "
       "образцы файлов пишет namelinks init ПАПКА).",
       1},

      // --- The parameter file -------------------------------------------------
      {"k = 0",
       [](Files& f) { f["rv-param.txt"] = crlf("# np\n1\n# k\n0\n# AVL\n1.0\n# istep\n10"); },
       "rv-param.txt, строка 4: ошибка: k = 0: окно из одной позиции, матрица связей не строится. "
       "Как исправить: Задайте k от 1 до 200 в строке после \"# k\". Пример: 5",
       1},
      {"k = 201",
       [](Files& f) { f["rv-param.txt"] = crlf("# np\n1\n# k\n201\n# AVL\n1.0\n# istep\n10"); },
       "rv-param.txt, строка 4: ошибка: k = 201 больше 200: окно шире 401 позиции. Как исправить: "
       "Задайте k от 1 до 200. Пример: 5",
       1},
      {"np = 0",
       [](Files& f) { f["rv-param.txt"] = crlf("# np\n0\n# k\n1\n# AVL\n1.0\n# istep\n10"); },
       "rv-param.txt, строка 2: ошибка: np = 0: простых связей не будет, все связи окон нулевые. "
       "Как исправить: Задайте np не меньше 1. Пример: 3",
       1},
      {"AVL = 0",
       [](Files& f) { f["rv-param.txt"] = crlf("# np\n1\n# k\n1\n# AVL\n0\n# istep\n10"); },
       "rv-param.txt, строка 6: ошибка: AVL = 0: проход матрицы остановится. Как исправить: "
       "Задайте AVL больше нуля и намного меньше 200. Пример: 20.0",
       1},
      {"a negative istep",
       [](Files& f) { f["rv-param.txt"] = crlf("# np\n1\n# k\n1\n# AVL\n1.0\n# istep\n-5"); },
       "rv-param.txt, строка 8: ошибка: параметр istep = -5 меньше нуля. Как исправить: Исправьте "
       "значение: np не меньше 1, k от 1 до 200, AVL больше 0, istep от 0 до 100. Пример: 5",
       1},
      {"istep above 100",
       [](Files& f) { f["rv-param.txt"] = crlf("# np\n1\n# k\n1\n# AVL\n1.0\n# istep\n150"); },
       "rv-param.txt, строка 8: предупреждение: istep = 150 больше 100: полосы порогов шире самих "
       "порогов. Как исправить: Задайте istep от 0 до 100. Пример: 10",
       0},
      {"fewer markers than parameters",
       [](Files& f) { f["rv-param.txt"] = crlf("# np\n1\n# k\n1\n# AVL\n1.0"); },
       "rv-param.txt: ошибка: после последней строки \"#\" (строка 5) и её значения файл "
       "кончается: нет строки \"#\" для istep, параметр istep не задан. Как исправить: Допишите в "
       "конец строку \"#\" и под ней значение istep: в файле четыре строки \"#\", и сразу после "
       "каждой - значение: np, k, AVL, istep по порядку. Пример: строка \"# istep\", под ней "
       "строка \"10\"",
       1},

      // --- The threshold file -------------------------------------------------
      {"a letter O in a threshold",
       [](Files& f) { f["rv-porog.txt"] = crlf("#\n-1\n#\n60 55 5O 50 45 45 40\n#\n1\n#\n1"); },
       "rv-porog.txt, строка 4: ошибка: группа 1 (классы совпадений 0-6), значение 3: \"5O\" не "
       "целое число; строка: \"60 55 5O 50 45 45 40\". Как исправить: Напишите целое число от 0 до "
       "200. Пример: 60 55 50 50 45 45 40",
       1},
      {"a letter O in the first threshold",
       [](Files& f) { f["rv-porog.txt"] = crlf("#\n4O"); },
       "rv-porog.txt, строка 2: ошибка: rv-porog.txt, первое число после первой строки \"#\": "
       "\"4O\" не целое число. Как исправить: Напишите одно целое число: от 0 до 200 - порог всех "
       "классов, другое (например -1) - за ним три группы по семь порогов. Пример: 45 (или -1 для "
       "трёх групп)",
       1},
      {"a group without its marker",
       [](Files& f) { f["rv-porog.txt"] = crlf("#\n-1\n#\n1 2 3 4 5 6 7\n#\n1 2 3 4 5 6 7\n"); },
       "rv-porog.txt, строка 6: ошибка: группа 3 (классы совпадений 14-20): нет строки, "
       "начинающейся с \"#\"; строка: \"1 2 3 4 5 6 7\". Как исправить: Напишите строку \"#\", "
       "затем число от 0 до 200 для всех классов, или число вне 0..200 и три группы по семь "
       "порогов, каждую после своей строки \"#\". Пример: # пороги классов 0..6",
       1},
      {"a group of six values",
       [](Files& f) {
         f["rv-porog.txt"] = crlf("#\n-1\n#\n1 2 3 4 5 6 7\n#\n1 2 3 4 5 6 7\n#\n1 2 3 4 5 6");
       },
       "rv-porog.txt, строка 8: ошибка: группа 3 (классы совпадений 14-20): файл кончился раньше "
       "значения 7 из 7; строка: \"1 2 3 4 5 6\". Как исправить: Допишите семь целых чисел после "
       "строки \"#\" группы. Пример: 60 55 50 50 45 45 40",
       1},
      {"a group threshold above 200",
       [](Files& f) {
         f["rv-porog.txt"] = crlf("#\n-1\n#\n1 2 3 4 5 6 7\n#\n1 2 3 250 5 6 7\n#\n1 2 3 4 5 6 7");
       },
       "rv-porog.txt, строка 5: предупреждение: группа 2 (классы совпадений 7-13), значение 4: "
       "порог 250 вне 0..200. Как исправить: Задайте пороги групп от 0 до 200. Пример: 60 55 50 50 "
       "45 45 40",
       0},
      {"no threshold file yet",
       [](Files& f) { f.erase("rv-porog.txt"); },
       "rv-porog.txt: предупреждение: нет файла порогов rv-porog.txt: он нужен к ответу \"1\" "
       "после гистограммы. Как исправить: Запишите пороги в rv-porog.txt до ответа \"1\" "
       "(namelinks-view --write-thresholds предлагает их). Пример: 45",
       0},
  };
}

// Both streams are compared whole, so one extra finding or note fails the test. The rows rest on
// this: as the untouched folder has no finding, what a row reports comes from its own change.
TEST(Check, ACleanFolderHasNoFinding) {
  const RunResult r = check(clean_folder());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Итог: найдено 0 ошибок, 0 предупреждений.\n");
  EXPECT_EQ(r.err, "");
}

TEST(Check, EachMistakeHasItsLineAndStatus) {
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.what);
    // A new copy for each row; `change` edits it in place, and the same object then serves as the
    // picture of the folder before the check.
    Files folder = clean_folder();
    row.change(folder);
    RunResult r;
    Files after;
    if (row.folder.empty()) {
      r = check(folder);
      after = r.files;
    } else {
      // A row with a folder name is run from the directory above, so that the findings must put
      // the folder's path into their commands. The files are written and read back here, because
      // the result of the run describes the outer directory.
      const TempDir beside;
      std::filesystem::create_directory(beside / row.folder);
      for (const auto& [name, bytes] : folder) put_bytes(beside / row.folder / name, bytes);
      // Double quotes, because the name may hold an apostrophe: in "Bob's run" single quotes would
      // end at the apostrophe and break the shell command.
      r = run_namelinks_in(beside.path().string(), "", "check \"" + row.folder + "\"", kUtf8);
      after = read_folder((beside / row.folder).string());
    }
    EXPECT_EQ(r.status, row.status) << r.err;
    // The line end is part of the search, so text added after the expected finding fails the test.
    // Other findings may stand beside it: a change may well cause more than one.
    EXPECT_NE(r.out.find(row.line + "\n"), std::string::npos) << r.out;
    // Nothing is written into the folder, not even an empty alphabet file.
    EXPECT_EQ(after, folder);
  }
}

// A folder by the name of an input file (in-process: the check's own call).
TEST(Check, AFolderInPlaceOfAFileIsAnError) {
  // `dir` is not named again, but it must live to the end of the test: it makes its folder the
  // current one, and the relative names below, "." included, are meant in that folder.
  ScratchDir dir;
  for (const auto& [name, bytes] : clean_folder()) ScratchDir::write(name, bytes);
  // The file has to go first, as a directory cannot be created under a name that a file holds.
  std::filesystem::remove("rv-param.txt");
  std::filesystem::create_directory("rv-param.txt");
  const CheckResult r = check_folder(".");
  // Exactly one finding: the folder under this name must not also be reported as missing
  // parameters. ASSERT, not EXPECT, since the next line reads the first element and an empty list
  // has none.
  ASSERT_EQ(r.findings.size(), 1u);
  EXPECT_EQ(finding_line(r.findings[0]),
            "rv-param.txt: ошибка: rv-param.txt - не обычный файл (папка?), прочитать его "
            "нельзя. Как исправить: Переименуйте папку с этим именем и положите на её место "
            "обычный файл rv-param.txt.");
  EXPECT_EQ(r.errors(), 1);
}

// Findings that cannot reach standard output (a full device, a closed
// stream) are never a silent status 0: status 1 and a line on stderr.
TEST(Check, FindingsThatCannotBeWrittenGiveStatus1AndSaySo) {
  const TempDir dir;
  for (const auto& [name, bytes] : clean_folder()) dir.write(name, bytes);
  // Writing to /dev/full fails with "no space left" on Linux; `>&-` starts the program with
  // standard output closed. The message must tell the two causes apart.
  for (const auto& [redirection, why] :
       {std::pair<std::string, std::string>{"> /dev/full", "на диске нет места"}, {">&-", "поток закрыт"}}) {
    SCOPED_TRACE(redirection);
    // The text given as environment comes before the program in the shell command, so it can also
    // wrap it: the inner sh receives the binary as $0 and "check" as $@ and starts it with its
    // output redirected. The redirection sits inside, nearer to the program, and so wins over the
    // one by which the helper collects the output.
    const RunResult r = run_namelinks_in(dir.path().string(), "", "check",
                                         kUtf8 + " sh -c '\"$0\" \"$@\" " + redirection + "'");
    // The folder is clean and would give 0 otherwise, so the status comes from the failed writing
    // alone.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("namelinks check: находки не записаны в стандартный вывод: " + why), std::string::npos)
        << r.err;
  }
}

// A console alphabet the run cannot open (it is opened, or created, before
// the dialogue): a folder, a symbolic link in a loop, one to a folder that
// is not there. A link to a file the run can create is only missing.
TEST(Check, AConsoleAlphabetTheRunCannotOpenIsAnError) {
  // `make` puts something other than a plain file in the place of azbuka_win.txt, in the current
  // folder. `error` is false for the last case alone: its link points to a.txt in the same folder,
  // which can be created, so it is treated as a missing file.
  struct Case {
    const char* what;
    std::function<void()> make;
    std::string line;
    bool error;
  } cases[] = {
      {"a folder", [] { std::filesystem::create_directory("azbuka_win.txt"); },
       "azbuka_win.txt: ошибка: azbuka_win.txt - не обычный файл (папка?), прочитать его нельзя. "
       "Как исправить: Переименуйте папку с этим именем и положите на её место обычный файл "
       "azbuka_win.txt.",
       true},
      {"a link in a loop", [] { std::filesystem::create_symlink("azbuka_win.txt", "azbuka_win.txt"); },
       "azbuka_win.txt: ошибка: azbuka_win.txt - символическая ссылка на azbuka_win.txt, а такого "
       "файла нет (или ссылки замкнуты в круг): прочитать его нельзя. Как исправить: Удалите "
       "ссылку azbuka_win.txt или направьте её на существующий файл.",
       true},
      {"a link into no folder", [] { std::filesystem::create_symlink("gone/a.txt", "azbuka_win.txt"); },
       "azbuka_win.txt: ошибка: azbuka_win.txt - символическая ссылка на gone/a.txt, а такого "
       "файла нет (или ссылки замкнуты в круг): прочитать его нельзя. Как исправить: Удалите "
       "ссылку azbuka_win.txt или направьте её на существующий файл.",
       true},
      {"a link to a file still to be made", [] { std::filesystem::create_symlink("a.txt", "azbuka_win.txt"); },
       "azbuka_win.txt: предупреждение: нет файла azbuka_win.txt: русский текст диалога не будет "
       "перекодирован, а программа создаст пустой azbuka_win.txt. Как исправить: Скопируйте "
       "azbuka_win.txt из " + examples_folder() + " рядом со списками (или создайте папку "
       "заново: namelinks init ПАПКА).",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder for each case, entered before `make` runs, since `make` uses relative names.
    ScratchDir dir;
    for (const auto& [name, bytes] : clean_folder()) {
      // The name is left free for `make`: neither a link nor a directory can be created over an
      // existing file.
      if (name != "azbuka_win.txt") ScratchDir::write(name, bytes);
    }
    c.make();
    const CheckResult r = check_folder(".");
    ASSERT_EQ(r.findings.size(), 1u);
    EXPECT_EQ(finding_line(r.findings[0]), c.line);
    // The finding's text already says which kind it is; the count is what the status of the
    // command depends on, so it is checked as well.
    EXPECT_EQ(r.errors(), c.error ? 1 : 0);
  }
}

// Two folders in one command and a folder that is not there are mistakes of the command, not
// findings. The folder they are run in is clean, so the 2 cannot come from its contents.
TEST(Check, AWrongCommandLineIsStatus2) {
  EXPECT_EQ(run_namelinks(clean_folder(), "", "check one two", kUtf8).status, 2);
  EXPECT_EQ(run_namelinks(clean_folder(), "", "check no-such-folder", kUtf8).status, 2);
}

// The folders of the golden runs and the bundled example, checked where they
// are: no error, and not a byte of them changes.
TEST(Check, TheGoldenAndExampleFoldersHaveNoErrorAndStayAsTheyAre) {
  // The third path climbs from the fixtures to the examples of the repository, so a change to an
  // example is checked here too.
  for (const std::string& dir : {fixture_path("golden/sample-a/input"),
                                fixture_path("golden/sample-b/input"),
                                fixture_path("../../examples")}) {
    SCOPED_TRACE(dir);
    const Files before = read_folder(dir);
    // The run starts in an empty folder of its own and gets the real folder by its path. It is
    // therefore checked in place, not as a copy, and the comparison below sees a byte written
    // there.
    const RunResult r = run_namelinks({}, "", "check '" + dir + "'", kUtf8);
    EXPECT_EQ(r.status, 0) << r.out;
    // Warnings are allowed. The summary's "0 ошибок" does not match, as this form of the word does
    // not contain "ошибка".
    EXPECT_EQ(r.out.find("ошибка"), std::string::npos) << r.out;
    EXPECT_EQ(read_folder(dir), before);
  }
}

// A plain run of each golden run: console, files and status as the golden
// run has them, and on stderr exactly the check's findings, before the run.
TEST(Check, APlainRunShowsTheFindingsFirstAndGoesOnUnchanged) {
  for (const std::string name : {"sample-a", "sample-b"}) {
    SCOPED_TRACE(name);
    const std::string dir = fixture_path("golden/" + name + "/input");
    // The folder also holds the file "answers", which is fed to the dialogue as standard input;
    // at() throws if a golden run lacks it.
    const Files inputs = read_folder(dir);
    // Both through a pipe in a locale that is not UTF-8: shown in CP866,
    // like the console.
    const RunResult checked = run_namelinks({}, "", "check '" + dir + "'", "LC_ALL=C");
    const RunResult run = run_namelinks(inputs, inputs.at("answers"), "", "LC_ALL=C");
    const std::string expected = fixture_path("golden/" + name + "/expected/");
    EXPECT_EQ(run.status, std::stoi(read_file(expected + "exit-status.txt")));
    // Compared inside EXPECT_TRUE so that a failure does not print two whole consoles in CP866;
    // the files below are compared the same way.
    EXPECT_TRUE(run.out == read_file(expected + "console.txt"));
    // Goes over the expected files, so each of them must be there with the same bytes. A file that
    // the run leaves beyond these, its inputs among them, is not looked at.
    for (const auto& [file, bytes] : read_folder(expected)) {
      // These two hold the standard output and the status, compared above; the run does not leave
      // them as files in its folder.
      if (file == "console.txt" || file == "exit-status.txt") continue;
      ASSERT_EQ(run.files.count(file), 1u) << file;
      EXPECT_TRUE(run.files.at(file) == bytes) << file;
    }
    // The findings come first, with a line that says the run begins.
    const std::string findings = checked.out.substr(0, checked.out.rfind(utf8_to_cp866("Итог:")));
    // An empty text is the beginning of any other, so without this the comparison below would pass
    // even if the run showed nothing. It also means that each golden folder must keep at least one
    // warning.
    ASSERT_NE(findings, "");
    // Compares the beginning only, as the run goes on to write more. If standard error is shorter,
    // substr() gives what there is and the comparison fails without throwing.
    EXPECT_EQ(run.err.substr(0, findings.size()), findings);
    EXPECT_NE(run.err.find(utf8_to_cp866("расчёт начинается")), std::string::npos) << run.err;
  }
}

// With an error found, the line before the run says that it will most likely
// stop; one list in UTF-8 beside one in CP1251 does stop, as the check says.
TEST(Check, APlainRunWithAnErrorSaysItWillLikelyStop) {
  Files folder = clean_folder();
  // The mistake of the first row: this list in UTF-8, the other in CP1251, so no name matches and
  // every link is zero.
  folder["rv-spsk-2.TXT"] = "2 \"Связи\"\r\nИВАН 1500 1510\r\nЛУКА 1510 1520\r\n";
  const RunResult r = run_namelinks(folder, "0\n1\n1\n2\n", "", kUtf8);
  // The leading line break makes the sentence start a line of its own, after the findings. The
  // counts take their forms: "1 ошибка", but "0 предупреждений".
  EXPECT_NE(r.err.find("\nnamelinks: перед расчётом найдена 1 ошибка, 0 предупреждений: расчёт, "
                       "скорее всего, остановится на первой ошибке; они перечислены выше "
                       "(namelinks check покажет их снова). Расчёт начинается.\n"),
            std::string::npos)
      << r.err;
  // The check only foretells the stop and does not prevent the run: the dialogue takes its answers
  // and the calculation itself then stops, with its own message on standard output.
  EXPECT_NE(r.out.find("all links are zero !!! (1norm)"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace nl::test

namespace nl::test {
namespace {

// An answer of any length is shown cut, control bytes visibly.
TEST(Explanations, ALongAnswerIsShownCutAndControlBytesVisibly) {
  // The failure is put together by hand, as the reader of the console would fill it in, so an
  // answer of this size needs no run of the program.
  IoFailure failure("read", "console", "cannot convert");
  failure.why.kind = "console.answer";
  failure.why.file = "console";
  failure.why.record = 1;
  // The zero byte comes after 100000 letters, far beyond the part that is shown; the short answer
  // at the end is what tests how control bytes look.
  failure.why.value = std::string(100000, 'x') + '\0';
  failure.why.text = failure.why.value;
  // The explanation names the question in words, "о весах замен", so this identifier has to be one
  // that it knows.
  failure.why.args = {"weight_mode"};
  const std::string text = explain_failure(failure);
  EXPECT_LT(text.size(), 600u) << text;
  // The first 64 characters are kept, and the dots stand inside the quotes. The limit of 600 above
  // covers the whole explanation, which fails if the answer slips in uncut anywhere else.
  EXPECT_NE(text.find("ответ \"" + std::string(64, 'x') + "...\" на вопрос о весах замен"),
            std::string::npos)
      << text;
  // Only `value` changes while `text` still holds the long answer, so the answer shown must come
  // from `value`. The byte 1 is to appear as the four characters \x01.
  failure.why.value = std::string("1\x01", 2);
  EXPECT_NE(explain_failure(failure).find("ответ \"1\\x01\""), std::string::npos);
}

}  // namespace
}  // namespace nl::test
