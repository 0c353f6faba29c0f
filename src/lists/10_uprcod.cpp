// The list loading stage: reads and checks the two lists and the letter
// tables, brings the names to capital letters, applies the ДЖ rule and the
// chosen simplification, and codes both lists through the dictionary of
// distinct names.
#include "lists/10_uprcod.hpp"

#include <algorithm>
#include <string>
#include <string_view>

#include "lists/11_upr01.hpp"
#include "lists/12_upr02.hpp"
#include "lists/name_dictionary.hpp"
#include "lists/name_letters.hpp"

namespace nl {
namespace {

const std::string kRule53(53, '=');

// What differs between the reading of the two lists.
struct ListTexts {
  const char* file;
  const char* header_error_log;  // Russian
  const char* header_stop;
  const char* log_prefix;        // "RV-SPSK-n: "
  const char* title_prefix;      // log prefix of the title
  const char* console_title;     // Russian
  bool rule_after_title;
  const char* entry_error_log;
  const char* entry_stop;
  int32_t size_limit;            // refused from this many entries on
  const char* size_message;      // Russian
  const char* count_prefix;
};

const ListTexts kList1{
    "rv-spsk-1.TXT",
    "ОШИБКА В ШАПКЕ ФАЙЛА RV-SPSK1.TXT (номер_списка  имя_списка)",
    "ERROR IN RV-SPSK-1.TXT HEADER",
    "RV-SPSK-1: ",
    "RV-SPSK-1:  ",
    "Рабочий список RV-SPSK-1:",
    false,
    "      ERROR in RV-SPSK-1.TXT",
    "ERROR IN RV-SPSK-1.TXT",
    cap::kWorkingEntries,
    "РАЗМЕР RV-SPSK-1.TXT  > LONG: Listsize+1 =",
    "RV-SPSK-1: kolnam_1= ",
};

const ListTexts kList2{
    "rv-spsk-2.TXT",
    "ОШИБКА В ШАПКЕ ФАЙЛА RV-SPSK-2.TXT (номер_списка  имя_списка)",
    "ERROR IN RV-SPSK-2.TXT HEADER (NUMBER NAME)",
    "RV-SPSK-2: ",
    "RV-SPSK-2: ",
    "Связывающий список RV-SPSK-2: ",
    true,
    "      ERROR in RV-SPSK-2.TXT",
    "ERROR IN RV-SPSK-2.TXT",
    cap::kLinkingEntries,
    "РАЗМЕР RV-SPSK-2.TXT > LONGTOTAL: Listsize+1 =",
    "RV-SPSK-2: kolnam_2= ",
};

// What the reading of one list leaves behind.
struct ListTarget {
  ListRecord* records;  // 1-based
  int32_t* kolnam;
  int32_t* list_number;
  std::array<char, cap::kTitleLen>* title;
  int32_t* first_year;
  int32_t* last_year;
};

// A year is usable when its whole part is a 32-bit integer.
bool year_fits(float y) { return y >= -2147483648.0f && y < 2147483648.0f; }

void read_list(InFile& in, const ListTexts& x, const ListTarget& out, Io& io, OutFile& log) {
  std::string title;
  int32_t number = 0;
  if (in.read_status({number, text(title, cap::kTitleLen)}) != kReadOk) {
    log.rec({pad(cp1251(x.header_error_log), cap::kTitleLen)});
    throw StopRun::with_text(x.header_stop);
  }
  *out.list_number = number;
  const std::string padded_title = pad(title, cap::kTitleLen);
  std::copy(padded_title.begin(), padded_title.end(), out.title->begin());
  log.rec({x.log_prefix, number});
  log.rec({x.title_prefix, rtrim(padded_title)});

  io.out.rec({kRule53});
  io.say(cp1251(x.console_title), {std::string_view(padded_title)});
  if (x.rule_after_title) io.out.rec({kRule53});

  // Entries beyond the table are read and counted, not stored.
  int32_t i = 1;
  for (;; ++i) {
    std::string name;
    float from = 0.0f, to = 0.0f;
    int status = in.read_status({text(name, cap::kNameLen), from, to});
    if (status == kReadOk && !(year_fits(from) && year_fits(to))) status = kReadError;
    if (status < 0) break;
    if (status > 0) {
      log.rec({"i=  ", i, x.entry_error_log});
      throw StopRun::with_text(x.entry_stop);
    }
    if (i < x.size_limit) {
      ListRecord& r = out.records[i];
      const std::string padded = pad(name, cap::kNameLen);
      std::copy(padded.begin(), padded.end(), r.name.begin());
      r.name_length = static_cast<int32_t>(rtrim(padded).size());
      r.year_from = from;
      r.year_to = to;
    }
  }
  if (i > x.size_limit) {
    echo(io, log, cp1251(x.size_message), {i});
    io.say(cp1251("НАЖМИТЕ Crtl-C ИЛИ ЗАКРОЙТЕ ОКНО ПРОГРАММЫ"));
    io.out.flush();
    if (!io.in.skip_record()) throw IoFailure("read", "console", "end of input");
    throw StopRun::without_text();
  }
  const int32_t count = i - 1;
  *out.kolnam = count;
  // Truncation toward zero; year_fits has made the casts safe.
  *out.first_year = count > 0 ? static_cast<int32_t>(out.records[1].year_from) : 0;
  *out.last_year = count > 0 ? static_cast<int32_t>(out.records[count].year_to) : 0;
  log.rec({x.count_prefix, count});
}

// Reads up to 33 letters, one per record, up to the end of the file or the
// first unreadable record; returns how many were read.
int32_t read_letters(InFile& in, std::array<char, 34>& letters) {
  int32_t n = 0;
  while (n < 33) {
    std::string c;
    if (in.read_status({text(c, 1)}) != kReadOk) break;
    letters[++n] = c.empty() ? ' ' : c[0];
  }
  return n;
}

// Brings the names of one list to capital letters, logging every foreign
// character with its entry and position; true when there was one.
bool normalise_list(ListRecord* records, int32_t count, const LetterTables& letters,
                    OutFile& char_log, const char* list_tag) {
  bool foreign = false;
  for (int32_t k = 1; k <= count; ++k) {
    ListRecord& r = records[k];
    if (is_separator(r)) continue;
    normalise_letters(r, letters, [&](ForeignChar f) {
      foreign = true;
      char_log.rec({list_tag, std::string_view(&f.c, 1), " word namber ", k,
                    "  letter namber ", f.position});
    });
  }
  return foreign;
}

int32_t ask_simplification_mode(Io& io) {
  for (;;) {
    io.out.rec({std::string(17, ' '), std::string(52, '=')});
    io.say(cp1251("УПРОЩЕНИЕ ИМЕН ДЛЯ СЧЕТА МЕЖИМЕННОГО РАССТОЯНИЯ"));
    io.say(cp1251("Без упрощения                  - введите 0"));
    io.say(cp1251("Упрощение гласных и согласных  - введите 1"));
    io.say(cp1251("Упрощенный остов согласных     - введите 2"));
    io.out.rec({kRule53});
    int32_t mode = 0;
    io.ask({mode});
    if (mode >= 0 && mode <= 2) return mode;
  }
}

void simplify_list(ListRecord* records, int32_t count, int32_t mode,
                   const std::array<char, 34>& upper) {
  for (int32_t k = 1; k <= count; ++k) {
    ListRecord& r = records[k];
    if (is_separator(r)) {
      r.name_length = 0;
      continue;
    }
    const SimplifiedName s =
        mode == 1 ? simplify_mode_1(r.name, upper) : simplify_mode_2(r.name, upper);
    r.name = s.name;
    r.name_length = s.length;
  }
}

}  // namespace

void unit_10_uprcod(WorkingState& state, Io& io) {
  ListTables& t = state.lists;

  InFile list1 = InFile::open_old(kList1.file);
  InFile list2 = InFile::open_old(kList2.file);
  InFile small_letters = InFile::open_old("azbuka-mal.TXT");
  InFile capital_letters = InFile::open_old("azbuka-bol.TXT");
  OutFile log = OutFile::replace("temp-10u.TXT");
  OutFile char_log_1 = OutFile::replace("temp-11u.TXT");
  OutFile char_log_2 = OutFile::replace("temp-12u.TXT");

  read_list(list1, kList1,
            {t.working_list_records.data(), &t.kolnam_1, &t.list_number_1, &t.lnam1,
             &t.first_year_1, &t.last_year_1},
            io, log);
  read_list(list2, kList2,
            {t.linking_list_records.data(), &t.kolnam_2, &t.list_number_2, &t.lnam2,
             &t.first_year_2, &t.last_year_2},
            io, log);

  echo(io, log, cp1251("ОБА СПИСКА ПРОЧИТАНЫ УСПЕШНО"));
  echo(io, log, cp1251("ПЕРВАЯ БУКВА РАЗДЕЛИТЕЛЯ В СПИСКАХ: \"-\""));

  for (int32_t k = 1; k <= t.kolnam_1; ++k) trim_name(t.working_list_records[k]);
  for (int32_t k = 1; k <= t.kolnam_2; ++k) trim_name(t.linking_list_records[k]);

  LetterTables letters;
  letters.lower_count = read_letters(small_letters, letters.lower);
  letters.upper_count = read_letters(capital_letters, letters.upper);
  t.lower_letters = letters.lower;
  t.upper_letters = letters.upper;

  bool foreign = normalise_list(t.working_list_records.data(), t.kolnam_1, letters, char_log_1,
                                "in RV-SPSK-1  ");
  foreign |= normalise_list(t.linking_list_records.data(), t.kolnam_2, letters, char_log_2,
                            "in RV-SPSK-2  ");

  for (int32_t k = 1; k <= t.kolnam_1; ++k) combine_letters(t.working_list_records[k], t.upper_letters);
  for (int32_t k = 1; k <= t.kolnam_2; ++k) combine_letters(t.linking_list_records[k], t.upper_letters);

  if (foreign) io.out.rec({"exist dont russian letter in RV-SPSK  "});

  t.simplification_mode = ask_simplification_mode(io);
  if (t.simplification_mode != 0) {
    simplify_list(t.working_list_records.data(), t.kolnam_1, t.simplification_mode, t.upper_letters);
    simplify_list(t.linking_list_records.data(), t.kolnam_2, t.simplification_mode, t.upper_letters);
  }

  build_dictionary(t);
  echo(io, log, cp1251(" Общее число различных имен в 2 списках: "), {t.koldif});
  echo(io, log, cp1251(" Различных имен в рабочем списке: "), {t.koldif_1});
  echo(io, log, cp1251(" Различных имен в связывающем списке: "), {t.koldif_2});
  check_dictionary_limits(t.koldif, t.koldif_1, t.koldif_2);

  order_positions(t.working_positions.data(), t.kolnam_1);
  order_positions(t.linking_positions.data(), t.kolnam_2);

  echo(io, log, cp1251("ПОДПРОГРАММА 10-uproschenie ЗАКОНЧИЛА РАБОТУ"));
  io.out.rec({"lnam1=", std::string_view(t.lnam1.data(), t.lnam1.size())});
  io.out.rec({"lnam2=", std::string_view(t.lnam2.data(), t.lnam2.size())});

  list1.close_keep();
  list2.close_keep();
  small_letters.close_keep();
  capital_letters.close_keep();
  log.close_keep();
  char_log_1.close_keep();
  char_log_2.close_keep();
}

}  // namespace nl
