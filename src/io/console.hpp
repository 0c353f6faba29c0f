// Console text: the recoding of Russian texts (held in CP1251) for a console
// that shows CP866, through the two alphabet tables loaded at start-up, and
// the console streams every stage prints to and reads from.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "io/record_io.hpp"
#include "io/run_files.hpp"

namespace nl {

// Entries 1..66 of each alphabet; entry 0 unused. A zero byte never equals a
// character of a text, so unfilled entries recode nothing.
struct ConsoleAlphabets {
  std::array<char, 67> win_alphabet{};
  std::array<char, 67> dos_alphabet{};
};

// Loads "azbuka_win.txt" and "azbuka_dos.txt" (opened existing-or-new).
ConsoleAlphabets load_console_alphabets();

// CP1251 text of up to 64 characters -> 64 characters for the console.
std::string to_console_text(const ConsoleAlphabets& a, std::string_view text);
// CP866 text of up to 64 characters -> 64 characters in CP1251.
std::string from_console_text(const ConsoleAlphabets& a, std::string_view text);

// UTF-8 text -> CP1251 bytes (Cyrillic letters, Ё/ё, ASCII). The sources are
// UTF-8, so the program's Russian messages are written readably as plain
// literals and converted: cp1251("ТЕКСТ").
std::string cp1251(std::string_view utf8);

// The console as the stages see it.
class Io {
 public:
  Io(OutFile out, InFile in, ConsoleAlphabets alphabets);

  OutFile out;  // console output
  InFile in;    // console input
  ConsoleAlphabets alphabets;
  // Where the stages read and write their files (the working folder unless
  // a caller of the library says otherwise), and the answers it gives.
  RunFiles files;
  StageAnswers answers;

  // The recoded 64-character form of a CP1251 text.
  std::string recode(std::string_view cp1251_text) const;
  // Prints a CP1251 text recoded, as one 64-character item, followed by the
  // given items, as one free-form record.
  void say(std::string_view cp1251_text, std::initializer_list<FreeItem> more = {});
  // Prints a progress counter record (OutFile::progress); total is the
  // counter's last value when the loop knows it, else 0.
  void progress(std::initializer_list<FreeItem> items, int32_t total = 0) {
    out.progress(items, total);
  }
  // Reads one free-form value set from the console (no status handling);
  // flushes the console output first.
  void ask(std::initializer_list<ReadItem> items);
};

// A record that a stage writes alike to the console and to its log.
void echo(OutFile& console, OutFile& log, std::initializer_list<FreeItem> items);
// A Russian text (CP1251) followed by the given items, as one record: on the
// console recoded, in the log as it stands; each as one 64-character item.
void echo(Io& io, OutFile& log, std::string_view cp1251_text,
          std::initializer_list<FreeItem> more = {});

// The "1 or 2" prompt loop used at the end of the histogram stage and by the
// branch prompt: prints the prompt line, reads a one-character answer, stops
// the run on "2", returns on "1". `answer` keeps its value between calls;
// `which` names the prompt when the answer cannot be read.
enum class Prompt;
void ask_one_or_two(Io& io, std::string& answer, Prompt which);

}  // namespace nl
