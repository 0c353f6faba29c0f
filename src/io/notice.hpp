// Lines for people on standard error that the console dialogue does not
// carry: a run refused, a setting corrected, an interrupted run. Written in
// Russian first with the English beside it, in the encoding of the texts for
// people (io/terminal.hpp) once namelinks has decided it; in a companion
// program that does not decide it: UTF-8 when NAMELINKS_CONSOLE says utf-8 or
// the locale's character set is UTF-8, otherwise the console's CP866.
#pragma once

#include <string>
#include <string_view>

namespace nl {

// UTF-8 text -> the bytes standard error is shown in (see above).
std::string for_stderr(std::string_view utf8);

// Writes "program: russian (english)" and a line end to standard error.
void notice(std::string_view program, std::string_view russian_utf8, std::string_view english);

}  // namespace nl
