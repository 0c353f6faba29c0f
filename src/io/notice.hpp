// Lines for people on standard error that the console dialogue does not
// carry: a run refused, a setting corrected, an interrupted run. In the
// language of the texts (io/texts.hpp), in the encoding of texts for people,
// by one rule for namelinks, its commands and namelinks-view: UTF-8 when
// NAMELINKS_CONSOLE says utf-8, or when it is auto (or unset) and the
// locale's character set is UTF-8; the console's CP866 otherwise.
#pragma once

#include <string>
#include <string_view>

namespace nl {

// UTF-8 text -> the bytes standard error is shown in (see above).
std::string for_stderr(std::string_view utf8);

// Writes "program: text" and a line end to standard error; `text` is in the
// language of the texts already (tr(), trf()).
void notice(std::string_view program, std::string_view text);

// The same for a message still written in both languages: the one of the
// current language is written.
void notice(std::string_view program, std::string_view russian_utf8, std::string_view english);

}  // namespace nl
