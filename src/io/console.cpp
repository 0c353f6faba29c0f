#include "io/console.hpp"

#include "io/folder_lock.hpp"
#include "io/terminal.hpp"
#include "io/texts.hpp"
#include "io/utf8.hpp"

#include <vector>

#include "io/prompt.hpp"

namespace nl {

namespace {

// Entry n comes from record n, and recode pairs the two tables by n, so both files must list their
// characters in the same order.
void load_alphabet(const char* name, std::array<char, 67>& table) {
  InFile f = InFile::open_existing_or_new(name);
  for (int n = 1; n <= 66; ++n) {
    // A record holding only a slash leaves the entry a zero byte.
    std::string value(1, '\0');
    // The first record that cannot be read ends the loading. The entries after it stay zero, as
    // load_console_alphabets passes zeroed tables, so a short or empty file is accepted.
    if (f.read_status({text(value, 1)}) != kReadOk) break;
    table[static_cast<size_t>(n)] = value[0];
  }
  f.close_keep();
}

// Replaces each character found at from[n] by to[n]: a character equal to from[5] comes out as
// to[5]. One that is in no entry, such as a digit missing from the table, passes unchanged.
std::string recode(const std::array<char, 67>& from, const std::array<char, 67>& to,
                   std::string_view text) {
  // The result starts as 64 blanks and is overwritten from the left, so a short text is padded and
  // an empty one gives a blank item.
  std::string result(64, ' ');
  std::string_view t = rtrim(text.substr(0, text.size() < 64 ? text.size() : 64));
  for (size_t i = 0; i < t.size(); ++i) {
    char c = t[i];
    char r = c;
    for (size_t n = 1; n <= 66; ++n) {
      // The zero test keeps an unfilled entry from matching a zero byte in the text. With
      // duplicates in the table the lowest n wins.
      if (from[n] != '\0' && from[n] == c) {
        r = to[n];
        break;
      }
    }
    result[i] = r;
  }
  return result;
}

}  // namespace

ConsoleAlphabets load_console_alphabets() {
  ConsoleAlphabets a;
  load_alphabet("azbuka_win.txt", a.win_alphabet);
  load_alphabet("azbuka_dos.txt", a.dos_alphabet);
  return a;
}

std::string to_console_text(const ConsoleAlphabets& a, std::string_view text) {
  return recode(a.win_alphabet, a.dos_alphabet, text);
}

std::string from_console_text(const ConsoleAlphabets& a, std::string_view text) {
  return recode(a.dos_alphabet, a.win_alphabet, text);
}

// Only the Russian letters are taken over; every other character beyond
// ASCII, and every byte of a sequence that is not well formed, becomes '?'.
std::string cp1251(std::string_view s) {
  std::string out;
  // Each decoded character yields exactly one byte, so the result is never longer than the UTF-8
  // input.
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const Utf8Char c = decode_utf8(s, i);
    i += c.length;
    if (c.well_formed && (c.code_point < 0x80 || is_russian_letter(c.code_point))) {
      out.push_back(static_cast<char>(byte_of(kCp1251UpperHalf, c.code_point)));
    } else {
      out.push_back('?');
    }
  }
  return out;
}

Io::Io(OutFile o, InFile i, ConsoleAlphabets a)
    : out(std::move(o)), in(std::move(i)), alphabets(a) {}

std::string Io::recode(std::string_view cp1251_text) const {
  return to_console_text(alphabets, cp1251_text);
}

namespace {

// One record: a text item, then the given items.
void text_then_items(OutFile& out, std::string_view text, std::initializer_list<FreeItem> more) {
  // The text and the items go into one array because they must leave in a single rec_items call,
  // as one record.
  std::vector<FreeItem> items;
  items.reserve(more.size() + 1);
  items.emplace_back(text);
  for (const FreeItem& m : more) items.push_back(m);
  out.rec_items(items.data(), items.size());
}

}  // namespace

void Io::say(std::string_view cp1251_text, std::initializer_list<FreeItem> more) {
  text_then_items(out, recode(cp1251_text), more);
}

void echo(OutFile& console, OutFile& log, std::initializer_list<FreeItem> items) {
  console.rec(items);
  log.rec(items);
}

void echo(Io& io, OutFile& log, std::string_view cp1251_text, std::initializer_list<FreeItem> more) {
  io.say(cp1251_text, more);
  // Padding to 64 gives the log's first item the same width as the recoded console item, so the
  // columns after it line up in both.
  text_then_items(log, pad(cp1251_text, 64), more);
}

void Io::ask(std::initializer_list<ReadItem> items) {
  // A prompt still held in the output must be visible before the read blocks.
  out.flush();
  in.read(items);
}

void ask_one_or_two(Io& io, std::string& answer, Prompt which) {
  static const std::string prompt =
      cp1251("ВВЕДИТЕ ЗДЕСЬ 1 ДЛЯ РАСЧЕТА МАТРИЦЫ СВЯЗЕЙ,  2 - ДЛЯ ВЫХОДА");
  // The console names an external worksheet for the histogram; a line on
  // standard error says what takes its place, once per prompt.
  io.out.flush();
  say_to_person(which == Prompt::histogram_end
                    ? tr("Подсказка: Barplot.rvd - внешняя программа, в namelinks она не входит. "
                         "Вместо неё откройте второе окно и выполните в этой папке namelinks-view: "
                         "он напишет страницу rvd.html с гистограммой и предложенными порогами; "
                         "namelinks-view --write-thresholds запишет эти пороги в rv-porog.txt. "
                         "Потом введите здесь 1.\n")
                    : tr("Подсказка: namelinks-view в этой папке напишет страницу этого прохода "
                         "матрицы (рисунки с осями в годах, связанные участки списка); другие "
                         "пороги запишет namelinks-view --write-thresholds --tail P (P - доля пар "
                         "в процентах) или текстовый редактор. Потом введите 1, или 2 для "
                         "выхода.\n"));
  {
    // The user is asked to edit the thresholds meanwhile: the viewer may
    // write them into the folder until the answer is read.
    const ViewerMayWrite viewer_may_write;
    ask_until_accepted(
        io, which, text(answer, 1), [&] { io.say(prompt); },
        [&] {
          if (answer[0] == '2') throw StopRun::user_end("Stopped by user in GISTOGRAMMA");
          return answer[0] == '1';
        });
  }
  io.say(cp1251("НАЧИНАЕМ РАСЧЕТ МАТРИЦЫ СВЯЗЕЙ .... "));
}

}  // namespace nl
