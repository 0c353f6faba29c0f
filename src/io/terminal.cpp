#include "io/terminal.hpp"

#include <langinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "io/console_screen.hpp"

namespace nl {

namespace {

std::atomic<ConsoleShown> g_shown{ConsoleShown::cp866};
std::atomic<ConsoleShown> g_person_shown{ConsoleShown::cp866};

// The characters of CP866 bytes 0x80..0xFF.
constexpr char32_t kUpperHalf[128] = {
    // 0x80..0x9F: А..Я
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A,
    0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425,
    0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    // 0xA0..0xAF: а..п
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A,
    0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    // 0xB0..0xDF: shades, box drawing, blocks
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551,
    0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C,
    0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568,
    0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588,
    0x2584, 0x258C, 0x2590, 0x2580,
    // 0xE0..0xEF: р..я
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A,
    0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
    // 0xF0..0xFF: Ё ё Є є Ї ї Ў ў ° ∙ · √ № ¤ ■ and the no-break space
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E, 0x00B0, 0x2219, 0x00B7,
    0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0};

void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// The 256 characters as UTF-8, built once.
struct Utf8Table {
  std::string text[256];
  Utf8Table() {
    for (int b = 0; b < 256; ++b) {
      append_utf8(text[b], b < 0x80 ? static_cast<char32_t>(b) : kUpperHalf[b - 0x80]);
    }
  }
};
const Utf8Table& utf8_table() {
  static const Utf8Table t;
  return t;
}

// The CP866 byte of a character, or '?' when the code page has none.
char cp866_of(char32_t cp) {
  if (cp < 0x80) return static_cast<char>(cp);
  for (int i = 0; i < 128; ++i) {
    if (kUpperHalf[i] == cp) return static_cast<char>(0x80 + i);
  }
  return '?';
}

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
    done += static_cast<size_t>(w);
  }
}

}  // namespace

std::atomic<bool> g_decided{false};

ConsoleShown console_shown() { return g_shown.load(std::memory_order_relaxed); }
bool shown_encoding_decided() { return g_decided.load(std::memory_order_relaxed); }
void set_console_shown(ConsoleShown shown) {
  g_decided.store(true, std::memory_order_relaxed);
  g_shown.store(shown, std::memory_order_relaxed);
  g_person_shown.store(shown, std::memory_order_relaxed);
}
ConsoleShown person_shown() { return g_person_shown.load(std::memory_order_relaxed); }
void set_person_shown(ConsoleShown shown) {
  g_person_shown.store(shown, std::memory_order_relaxed);
}

std::optional<ConsoleChoice> parse_console_choice(const char* value) {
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
  bool utf8 = false;
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    const char* codeset = nl_langinfo(CODESET);
    utf8 = codeset != nullptr &&
           (equal_ignoring_case(codeset, "UTF-8") || equal_ignoring_case(codeset, "utf8"));
  }
  // The program itself works byte by byte in the "C" locale.
  std::setlocale(LC_CTYPE, "C");
  return utf8;
}

int set_up_console_from_environment() {
  const char* value = std::getenv("NAMELINKS_CONSOLE");
  const std::optional<ConsoleChoice> choice = parse_console_choice(value);
  const bool utf8_locale = user_locale_is_utf8();
  const bool terminal = ::isatty(1) == 1;
  // The message about a wrong value is shown as an automatic choice would be.
  const ConsoleChoice c = choice.value_or(ConsoleChoice::automatic);
  set_console_shown(decide_console_shown(c, terminal, utf8_locale));
  if (c == ConsoleChoice::automatic && ::isatty(2) == 1 && utf8_locale)
    set_person_shown(ConsoleShown::utf8);
  if (!choice) {
    // The value as given, cut short, control bytes shown as '?'.
    std::string shown(value, std::min<size_t>(std::strlen(value), 40));
    for (char& c : shown) {
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    if (std::strlen(value) > shown.size()) shown += "...";
    say_to_person("namelinks: NAMELINKS_CONSOLE=\"" + shown +
                  "\": такого значения нет; допустимы auto (по умолчанию), cp866 или utf-8.\n"
                  "namelinks: NAMELINKS_CONSOLE=\"" +
                  shown + "\" is not a value; use auto (the default), cp866 or utf-8.\n");
    return 2;
  }
  return 0;
}

std::string_view cp866_char_as_utf8(unsigned char byte) { return utf8_table().text[byte]; }

std::string cp866_to_utf8(std::string_view cp866) {
  const Utf8Table& t = utf8_table();
  std::string out;
  out.reserve(cp866.size() * 2);
  for (char c : cp866) out += t.text[static_cast<unsigned char>(c)];
  return out;
}

namespace {

// Decodes the UTF-8 sequence at s[i]: its code point and the bytes it takes;
// false when the bytes there are no well-formed sequence (then `taken` bytes
// are to be skipped, up to the next byte that can start one).
bool decode_at(std::string_view s, size_t i, char32_t& code_point, size_t& taken) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    code_point = b0;
    taken = 1;
    return true;
  }
  // Length and smallest code point of the sequence that b0 starts.
  size_t len = 0;
  char32_t cp = 0;
  char32_t least = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2, cp = b0 & 0x1F, least = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3, cp = b0 & 0x0F, least = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4, cp = b0 & 0x07, least = 0x10000;
  }
  size_t n = 1;
  while (len != 0 && n < len && i + n < s.size() &&
         (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) {
    cp = (cp << 6) | (static_cast<unsigned char>(s[i + n]) & 0x3F);
    ++n;
  }
  code_point = cp;
  taken = n;
  return len != 0 && n == len && cp >= least && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
}

bool well_formed_utf8(std::string_view s) {
  char32_t cp = 0;
  size_t taken = 0;
  for (size_t i = 0; i < s.size(); i += taken) {
    if (!decode_at(s, i, cp, taken)) return false;
  }
  return true;
}

}  // namespace

std::string utf8_to_cp866(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  char32_t cp = 0;
  size_t taken = 0;
  for (size_t i = 0; i < s.size(); i += taken) {
    out.push_back(decode_at(s, i, cp, taken) ? cp866_of(cp) : '?');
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
  if (console_shown() == ConsoleShown::cp866 && person_shown() == ConsoleShown::utf8 &&
      well_formed_utf8(bytes)) {
    return std::string(bytes);
  }
  return cp866_to_utf8(bytes);
}

}  // namespace nl
