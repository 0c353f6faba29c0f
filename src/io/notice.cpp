#include "io/notice.hpp"

#include "io/terminal.hpp"

#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace nl {

namespace {

bool stderr_is_utf8() {
  static const bool utf8 = [] {
    // The setting as namelinks reads it (any case, "utf8" too).
    const std::optional<ConsoleChoice> choice = parse_console_choice(std::getenv("NAMELINKS_CONSOLE"));
    if (choice == ConsoleChoice::utf8) return true;
    if (choice == ConsoleChoice::cp866) return false;
    // The locale of the environment, asked without changing the program's.
    locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (loc == static_cast<locale_t>(0)) return false;
    const char* codeset = nl_langinfo_l(CODESET, loc);
    const bool yes = codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 ||
                                            std::strcmp(codeset, "utf8") == 0);
    freelocale(loc);
    return yes;
  }();
  return utf8;
}

}  // namespace

std::string for_stderr(std::string_view s) {
  // In namelinks the console's set-up has decided it: one rule for every
  // text for people on standard error.
  if (shown_encoding_decided()) {
    return person_shown() == ConsoleShown::utf8 ? std::string(s) : people_text_to_cp866(s);
  }
  return stderr_is_utf8() ? std::string(s) : people_text_to_cp866(s);
}

void notice(std::string_view program, std::string_view russian_utf8, std::string_view english) {
  std::string line(program);
  line += ": ";
  line += russian_utf8;
  line += " (";
  line += english;
  line += ")\n";
  if (shown_encoding_decided()) {
    say_to_person(line);  // ends a progress line drawn on the terminal first
    return;
  }
  line = for_stderr(line);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace nl
