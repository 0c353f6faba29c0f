// The list loading stage: reads and checks the two lists and the letter
// tables, brings the names to capital letters, applies the ДЖ rule and the
// chosen simplification, and codes both lists through the dictionary of
// distinct names.
#include "lists/10_uprcod.hpp"

#include <algorithm>
#include <string>
#include <string_view>

#include "io/prompt.hpp"
#include "io/stop.hpp"
#include "lists/list_files.hpp"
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

// The whole file is read first and any failure is kept in f, so the messages still come out in
// file order: header, title, entry, size. A header failure stops before a field of `out` is set.
// An entry failure stops after the number and title are stored but before a record is copied. The
// count and the two years are set last, once the size has been accepted.
void read_list(InFile& in, const ListTexts& x, int list, const ListTarget& out, Io& io,
               OutFile& log) {
  const ListFile f = read_list_file(in, list, x.size_limit);
  if (f.failure.kind == "list.header") {
    log.rec({pad(cp1251(x.header_error_log), cap::kTitleLen)});
    throw stop_because(x.header_stop, f.failure);
  }
  *out.list_number = f.number;
  std::copy(f.title.begin(), f.title.end(), out.title->begin());
  log.rec({x.log_prefix, f.number});
  // The log gets the title without its trailing blanks; the console line below gets it at the full
  // padded width.
  log.rec({x.title_prefix, rtrim(f.title)});

  io.out.rec({kRule53});
  io.say(cp1251(x.console_title), {std::string_view(f.title)});
  if (x.rule_after_title) io.out.rec({kRule53});

  // A header failure has already thrown, so what is left is an entry that could not be read or a
  // year outside the 32-bit range; read_list_file sets failed_entry for both.
  if (!f.failure.empty()) {
    log.rec({"i=  ", f.failed_entry, x.entry_error_log});
    throw stop_because(x.entry_stop, f.failure);
  }
  int32_t i = 1;
  for (const ListEntry& e : f.entries) {
    ListRecord& r = out.records[i++];
    std::copy(e.name.begin(), e.name.end(), r.name.begin());
    // The length runs to the last character that is not padding: a name of five letters in its
    // 60-character field gets 5, while the blanks stay in r.name.
    r.name_length = static_cast<int32_t>(rtrim(e.name).size());
    r.year_from = e.year_from;
    r.year_to = e.year_to;
  }
  // The count printed is the number of entries plus one.
  const int32_t count = f.entries_read;
  // entries_read also counts entries that were not kept. With a limit of 5, four entries give 5 >
  // 5 and pass, five give 6 > 5 and are refused. Past this block count equals the number of
  // records copied, so records[count], read for the last year, is a filled entry.
  if (count + 1 > x.size_limit) {
    echo(io, log, cp1251(x.size_message), {count + 1});
    io.say(cp1251("НАЖМИТЕ Crtl-C ИЛИ ЗАКРОЙТЕ ОКНО ПРОГРАММЫ"));
    io.out.flush();
    // A record from the console is awaited before the stop. If the input has ended, the console's
    // own failure is thrown and the list size stop below is not reached.
    if (!io.in.skip_record()) {
      IoFailure end("read", "console", "end of input");
      end.why = finding("console.end", "console", {"size_notice"});
      throw end;
    }
    throw stop_without_text_because(finding("list.size", in.name(),
                                            {std::to_string(count), std::to_string(x.size_limit - 1)}));
  }
  *out.kolnam = count;
  // Truncation toward zero; the reader has made the casts safe.
  *out.first_year = count > 0 ? static_cast<int32_t>(out.records[1].year_from) : 0;
  *out.last_year = count > 0 ? static_cast<int32_t>(out.records[count].year_to) : 0;
  log.rec({x.count_prefix, count});
}

// Reads up to 33 letters, one per record; returns how many were read.
int32_t read_letters(InFile& in, std::array<char, 34>& letters) {
  // A capacity of 33 gives a vector of 34 characters, the size of this array, with slot 0 unused
  // in both. A shorter table leaves the slots past t.count as the caller had them.
  const LetterFile t = read_letter_file(in, 33);
  for (int32_t n = 1; n <= t.count; ++n) letters[n] = t.letters[n];
  return t.count;
}

// Brings the names of one list to capital letters, logging every foreign
// character with its entry and position; true when there was one.
bool normalise_list(ListRecord* records, int32_t count, const LetterTables& letters,
                    OutFile& char_log, const char* list_tag) {
  bool foreign = false;
  for (int32_t k = 1; k <= count; ++k) {
    ListRecord& r = records[k];
    // Separators are passed by, so their characters are neither changed nor logged as foreign.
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
  // An answer already present in io.answers is returned without the menu or the prompt.
  if (io.answers.simplification_mode) return *io.answers.simplification_mode;
  int32_t mode = 0;
  // The first callback prints the menu, the second is the test an entry has to pass: 0, 1 and 2
  // pass, 3 or -1 does not. Both callbacks capture by reference, so the test sees the value just
  // stored in mode.
  ask_until_accepted(
      io, Prompt::simplification_mode, mode,
      [&] {
        io.out.rec({std::string(17, ' '), std::string(52, '=')});
        io.say(cp1251("УПРОЩЕНИЕ ИМЕН ДЛЯ СЧЕТА МЕЖИМЕННОГО РАССТОЯНИЯ"));
        io.say(cp1251("Без упрощения                  - введите 0"));
        io.say(cp1251("Упрощение гласных и согласных  - введите 1"));
        io.say(cp1251("Упрощенный остов согласных     - введите 2"));
        io.out.rec({kRule53});
      },
      [&] { return mode >= 0 && mode <= 2; });
  return mode;
}

}  // namespace

// Any mode but 1 takes the mode 2 branch, so the caller has to keep mode 0 away. Text and length
// are replaced together. As build_dictionary compares whole names, two names that simplify to the
// same text share one code afterwards.
void simplify_names(ListRecord* records, int32_t count, int32_t mode,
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

// The order of the steps matters. Names must have their final text before build_dictionary, which
// uses that text as the key, and the positions are sorted after it because the sort needs the
// codes and middle years it fills in. A stop in any step leaves by exception, so the steps after
// it do not run.
void unit_10_uprcod(WorkingState& state, Io& io) {
  ListTables& t = state.lists;

  InFile list1 = io.files.open_old(kList1.file);
  InFile list2 = io.files.open_old(kList2.file);
  InFile small_letters = io.files.open_old("azbuka-mal.TXT");
  InFile capital_letters = io.files.open_old("azbuka-bol.TXT");
  // The inputs are opened before this check and the check comes before the logs are opened, so an
  // exception from either leaves the logs unopened.
  io.files.check_can_replace({}, {"temp-10u.TXT", "temp-11u.TXT", "temp-12u.TXT"});
  OutFile log = io.files.log("temp-10u.TXT");
  OutFile char_log_1 = io.files.log("temp-11u.TXT");
  OutFile char_log_2 = io.files.log("temp-12u.TXT");

  read_list(list1, kList1, 1,
            {t.working_list_records.data(), &t.kolnam_1, &t.list_number_1, &t.lnam1,
             &t.first_year_1, &t.last_year_1},
            io, log);
  read_list(list2, kList2, 2,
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
  // The tables are copied into the state because `letters` ends with this function, and the steps
  // below take the capitals from the state.
  t.lower_letters = letters.lower;
  t.upper_letters = letters.upper;

  bool foreign = normalise_list(t.working_list_records.data(), t.kolnam_1, letters, char_log_1,
                                "in RV-SPSK-1  ");
  // The |= evaluates its right side even when list 1 had a foreign character; a short-circuit ||
  // here would leave list 2 neither normalised nor logged.
  foreign |= normalise_list(t.linking_list_records.data(), t.kolnam_2, letters, char_log_2,
                            "in RV-SPSK-2  ");

  // This step runs in every mode, 0 included, and before the simplification, which therefore works
  // on the combined letters.
  for (int32_t k = 1; k <= t.kolnam_1; ++k) combine_letters(t.working_list_records[k], t.upper_letters);
  for (int32_t k = 1; k <= t.kolnam_2; ++k) combine_letters(t.linking_list_records[k], t.upper_letters);

  if (foreign) io.out.rec({"exist dont russian letter in RV-SPSK  "});

  t.simplification_mode = ask_simplification_mode(io);
  // Mode 0 keeps the names as they are and must be caught here, since simplify_names would treat
  // it as mode 2.
  if (t.simplification_mode != 0) {
    simplify_names(t.working_list_records.data(), t.kolnam_1, t.simplification_mode, t.upper_letters);
    simplify_names(t.linking_list_records.data(), t.kolnam_2, t.simplification_mode, t.upper_letters);
  }

  build_dictionary(t);
  // The three counts are echoed before the limits are checked, so they are on record when the
  // check stops the run.
  echo(io, log, cp1251(" Общее число различных имен в 2 списках: "), {t.koldif});
  echo(io, log, cp1251(" Различных имен в рабочем списке: "), {t.koldif_1});
  echo(io, log, cp1251(" Различных имен в связывающем списке: "), {t.koldif_2});
  check_dictionary_limits(t.koldif, t.koldif_1, t.koldif_2);

  // From here on position k need not belong to record k of its list; working_position_entries
  // recovers the link for the working list.
  order_positions(t.working_positions.data(), t.kolnam_1);
  order_positions(t.linking_positions.data(), t.kolnam_2);

  echo(io, log, cp1251("ПОДПРОГРАММА 10-uproschenie ЗАКОНЧИЛА РАБОТУ"));
  // The titles are character arrays filled to their full width with no terminating zero, so the
  // length is passed explicitly.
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
