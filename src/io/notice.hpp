// Lines for people on standard error that the console dialogue does not
// carry: a run refused, a setting corrected, an interrupted run. Written in
// Russian first with the English beside it, in the encoding texts for people
// are shown in (io/terminal.hpp).
#pragma once

#include <string>
#include <string_view>

namespace nl {

// UTF-8 text -> the bytes standard error is shown in (for texts made ahead,
// such as those of a signal handler).
std::string for_stderr(std::string_view utf8);

// Writes "program: russian (english)" and a line end to standard error.
void notice(std::string_view program, std::string_view russian_utf8, std::string_view english);

}  // namespace nl
