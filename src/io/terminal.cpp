#include "io/terminal.hpp"

#include <fcntl.h>

#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "io/console_screen.hpp"
#include "io/texts.hpp"
#include "io/utf8.hpp"

namespace nl {

namespace {

std::atomic<ConsoleShown> g_shown{ConsoleShown::cp866};
std::atomic<ConsoleShown> g_person_shown{ConsoleShown::cp866};
std::atomic<ConsoleShown> g_text_shown{ConsoleShown::cp866};

// The 256 characters as UTF-8, built once.
struct Utf8Table {
  std::string text[256];
  Utf8Table() {
    for (int b = 0; b < 256; ++b) {
      append_utf8(text[b], code_point_of(kCp866UpperHalf, static_cast<unsigned char>(b)));
    }
  }
};
// The table is built on the first call, which the language makes thread-safe for a local static.
// It lives until the program ends, so cp866_char_as_utf8 can return a view into it.
const Utf8Table& utf8_table() {
  static const Utf8Table t;
  return t;
}

// The CP866 byte of a character, or '?' when the code page has none.
char cp866_of(char32_t cp) {
  const int b = byte_of(kCp866UpperHalf, cp);
  return b < 0 ? '?' : static_cast<char>(b);
}

// Folds only A..Z, so the result doesn't depend on the locale. The final comparison rejects a mere
// prefix: "utf" against "utf8" leaves '\0' against '8'.
bool equal_ignoring_case(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    char x = *a >= 'A' && *a <= 'Z' ? static_cast<char>(*a - 'A' + 'a') : *a;
    char y = *b >= 'A' && *b <= 'Z' ? static_cast<char>(*b - 'A' + 'a') : *b;
    if (x != y) return false;
  }
  return *a == *b;
}

void write_all(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      return;  // nothing more can be done for a text on standard error
    }
    // A write may take only part of the bytes; the next round goes on from there.
    done += static_cast<size_t>(w);
  }
}

}  // namespace

std::atomic<bool> g_decided{false};

ConsoleShown console_shown() { return g_shown.load(std::memory_order_relaxed); }
bool shown_encoding_decided() { return g_decided.load(std::memory_order_relaxed); }
// Resets all three encodings, so a finer choice for standard error or plain texts must be stored
// after this call. The stores are separate: a concurrent reader may see some old and some new
// values.
void set_console_shown(ConsoleShown shown) {
  g_decided.store(true, std::memory_order_relaxed);
  g_shown.store(shown, std::memory_order_relaxed);
  g_person_shown.store(shown, std::memory_order_relaxed);
  g_text_shown.store(shown, std::memory_order_relaxed);
}
ConsoleShown text_shown() { return g_text_shown.load(std::memory_order_relaxed); }
ConsoleShown person_shown() { return g_person_shown.load(std::memory_order_relaxed); }
void set_person_shown(ConsoleShown shown) {
  g_person_shown.store(shown, std::memory_order_relaxed);
}

std::optional<ConsoleChoice> parse_console_choice(const char* value) {
  // Only a null pointer means unset; an empty string matches none of the names and ends as
  // nullopt.
  if (value == nullptr) return ConsoleChoice::automatic;
  if (equal_ignoring_case(value, "auto")) return ConsoleChoice::automatic;
  if (equal_ignoring_case(value, "cp866")) return ConsoleChoice::cp866;
  if (equal_ignoring_case(value, "utf-8") || equal_ignoring_case(value, "utf8"))
    return ConsoleChoice::utf8;
  return std::nullopt;
}

ConsoleShown decide_console_shown(ConsoleChoice choice, bool stdout_is_terminal,
                                  bool locale_is_utf8) {
  switch (choice) {
    case ConsoleChoice::cp866:
      return ConsoleShown::cp866;
    case ConsoleChoice::utf8:
      return ConsoleShown::utf8;
    case ConsoleChoice::automatic:
      break;
  }
  return stdout_is_terminal && locale_is_utf8 ? ConsoleShown::utf8 : ConsoleShown::cp866;
}

bool user_locale_is_utf8() {
  // The locale's name says it when it names a character set ("ru_RU.UTF-8",
  // "C.utf8"), whether or not the machine has generated that locale; else the
  // locale data are asked, without changing the program's own locale.
  const char* name = nullptr;
  for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* v = std::getenv(var);
    if (v != nullptr && *v != '\0') {
      name = v;
      break;
    }
  }
  if (name == nullptr) return false;
  if (const char* dot = std::strchr(name, '.')) {
    std::string codeset(dot + 1);
    codeset = codeset.substr(0, codeset.find('@'));
    return equal_ignoring_case(codeset.c_str(), "UTF-8") ||
           equal_ignoring_case(codeset.c_str(), "utf8");
  }
  locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0)) return false;
  const char* codeset = nl_langinfo_l(CODESET, loc);
  const bool utf8 = codeset != nullptr && (equal_ignoring_case(codeset, "UTF-8") ||
                                           equal_ignoring_case(codeset, "utf8"));
  freelocale(loc);
  return utf8;
}

ClosedStreams fill_closed_standard_streams() {
  ClosedStreams closed;
  bool* was[3] = {&closed.in, &closed.out, &closed.err};
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    *was[fd] = true;
    // /dev/null opened the other way: reads or writes there fail as on the
    // closed stream, while the descriptor is taken. The lowest free
    // descriptor is this one, as those below it are open.
    const int got = ::open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
    if (got >= 0 && got != fd) {
      ::dup2(got, fd);
      ::close(got);
    }
  }
  return closed;
}

int set_up_console_from_environment() {
  const char* value = std::getenv("NAMELINKS_CONSOLE");
  const std::optional<ConsoleChoice> choice = parse_console_choice(value);
  const bool utf8_locale = user_locale_is_utf8();
  const bool terminal = ::isatty(1) == 1;
  // The message about a wrong value is shown as an automatic choice would be.
  const ConsoleChoice c = choice.value_or(ConsoleChoice::automatic);
  set_console_shown(decide_console_shown(c, terminal, utf8_locale));
  // Texts for people (standard error, the help, the findings of the check)
  // follow the locale also into a pipe or a file: one rule for every command
  // of namelinks and for namelinks-view (io/notice.hpp).
  if (c == ConsoleChoice::automatic && utf8_locale) {
    set_person_shown(ConsoleShown::utf8);
    g_text_shown.store(ConsoleShown::utf8, std::memory_order_relaxed);
  }
  if (!choice) {
    // The value as given, cut short, control bytes shown as '?'.
    std::string shown(value, std::min<size_t>(std::strlen(value), 40));
    for (char& c : shown) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    if (std::strlen(value) > shown.size()) shown += "...";
    say_to_person("namelinks: " +
                  trf("NAMELINKS_CONSOLE=\"{value}\": такого значения нет; задайте auto (по "
                      "умолчанию), cp866 или utf-8.",
                      {{"value", shown}}) +
                  "\n");
    return 2;
  }
  return 0;
}

std::string_view cp866_char_as_utf8(unsigned char byte) { return utf8_table().text[byte]; }

std::string cp866_to_utf8(std::string_view cp866) {
  const Utf8Table& t = utf8_table();
  std::string out;
  // Only a first guess: box drawing characters take three bytes each, and the string then grows.
  out.reserve(cp866.size() * 2);
  for (char c : cp866) out += t.text[static_cast<unsigned char>(c)];
  return out;
}

std::string utf8_to_cp866(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const Utf8Char c = decode_utf8(s, i);
    out.push_back(c.well_formed ? cp866_of(c.code_point) : '?');
    i += c.length;
  }
  return out;
}

std::string people_text_to_cp866(std::string_view utf8) {
  static const std::pair<std::string_view, std::string_view> kPlain[] = {
      {"\u2014", "-"},  {"\u2013", "-"},  {"\u00AB", "\""}, {"\u00BB", "\""}, {"\u201C", "\""},
      {"\u201D", "\""}, {"\u201E", "\""}, {"\u2018", "'"},  {"\u2019", "'"},  {"\u2026", "..."},
  };
  std::string plain;
  plain.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    bool replaced = false;
    // The marks in the table begin with C2 or E2, so ASCII and continuation bytes skip the search.
    // «a», five bytes, becomes "a" in plain quotes, three bytes.
    if (static_cast<unsigned char>(utf8[i]) >= 0xC2) {
      for (const auto& [mark, look_alike] : kPlain) {
        if (utf8.substr(i, mark.size()) == mark) {
          plain += look_alike;
          i += mark.size();
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) plain.push_back(utf8[i++]);
  }
  return utf8_to_cp866(plain);
}

void say_to_person(std::string_view utf8_text) {
  ConsoleScreen::end_progress_line_of_active();
  if (person_shown() == ConsoleShown::utf8) {
    write_all(2, utf8_text);
  } else {
    write_all(2, people_text_to_cp866(utf8_text));
  }
}

std::string console_text_as_utf8(std::string_view bytes) {
  // When the console is shown in UTF-8, the bytes are already CP866 and must be recoded even if
  // they happen to form valid UTF-8.
  if (console_shown() == ConsoleShown::cp866 && person_shown() == ConsoleShown::utf8 &&
      well_formed_utf8(bytes)) {
    return std::string(bytes);
  }
  return cp866_to_utf8(bytes);
}

}  // namespace nl
