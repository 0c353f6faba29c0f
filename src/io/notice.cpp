/*
 * Joins program name and message into one line, then picks the way out: say_to_person once the
 * shown encoding is decided, otherwise a direct write to stderr in an encoding worked out here.
 */
#include "io/notice.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "io/terminal.hpp"
#include "io/texts.hpp"

namespace nl {

namespace {

bool stderr_is_utf8() {
  // Worked out on the first call and kept, so later changes to the environment or locale have no
  // effect here.
  static const bool utf8 = [] {
    const std::optional<ConsoleChoice> choice = parse_console_choice(std::getenv("NAMELINKS_CONSOLE"));
    if (choice == ConsoleChoice::utf8) return true;
    if (choice == ConsoleChoice::cp866) return false;
    return user_locale_is_utf8();
  }();
  return utf8;
}

}  // namespace

std::string for_stderr(std::string_view s) {
  // In namelinks the console's set-up has decided it, by the same rule.
  if (shown_encoding_decided()) {
    return person_shown() == ConsoleShown::utf8 ? std::string(s) : people_text_to_cp866(s);
  }
  return stderr_is_utf8() ? std::string(s) : people_text_to_cp866(s);
}

void notice(std::string_view program, std::string_view text) {
  std::string line(program);
  line += ": ";
  line += text;
  line += "\n";
  if (shown_encoding_decided()) {
    say_to_person(line);  // ends a progress line drawn on the terminal first
    return;
  }
  // Converted before the size is taken: a Cyrillic letter has two bytes in UTF-8 but one in CP866.
  line = for_stderr(line);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

void notice(std::string_view program, std::string_view russian_utf8, std::string_view english) {
  notice(program, language() == Language::ru ? russian_utf8 : english);
}

}  // namespace nl
