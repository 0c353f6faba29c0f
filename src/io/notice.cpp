#include "io/notice.hpp"

#include "io/terminal.hpp"

namespace nl {

std::string for_stderr(std::string_view utf8) {
  return person_shown() == ConsoleShown::utf8 ? std::string(utf8) : utf8_to_cp866(utf8);
}

void notice(std::string_view program, std::string_view russian_utf8, std::string_view english) {
  std::string line(program);
  line += ": ";
  line += russian_utf8;
  line += " (";
  line += english;
  line += ")\n";
  say_to_person(line);
}

}  // namespace nl
