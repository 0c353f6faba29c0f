// Bytes read from an input, shown to a person in UTF-8: the Russian letters
// of the code page the file is meant to be in, other bytes above 127 and
// control bytes as \xNN, cut to a readable length.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nl {

enum class CodePage { cp1251, cp866 };

// The bytes shown: valid UTF-8 with letters beyond ASCII as it stands,
// otherwise decoded from `page`; longer texts are cut to `limit` characters
// and end in "…".
std::string shown_text(std::string_view bytes, CodePage page, size_t limit = 80);

// True when the bytes hold characters beyond ASCII and are valid UTF-8 with
// Cyrillic letters (two-byte sequences beginning D0 or D1).
bool looks_utf8_cyrillic(std::string_view bytes);

}  // namespace nl
