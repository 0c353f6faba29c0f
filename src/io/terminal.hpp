// How the console reaches a person. The console stream itself is always the
// same CP866 bytes; it is shown either as those bytes (a pipe, a file, a
// CP866 terminal) or, on a UTF-8 terminal, as the characters a CP866 console
// would show, written in UTF-8, with what the person types read back from
// UTF-8 into CP866. The choice is made once at start (NAMELINKS_CONSOLE).
//
// Texts for people on standard error (explanations, hints) go through
// say_to_person, so that they are readable in the shown encoding too.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nl {

// The encoding the console is shown in.
enum class ConsoleShown { cp866, utf8 };

// The shown encoding decided at start; cp866 until set_console_shown is called.
ConsoleShown console_shown();
void set_console_shown(ConsoleShown shown);

// The encoding of texts for people on standard error: the console's, except
// that with the automatic choice standard error on a terminal of a UTF-8
// locale gets UTF-8 even when the console goes to a pipe or a file (so that
// `namelinks < answers > console.txt` explains its stops readably).
ConsoleShown person_shown();
void set_person_shown(ConsoleShown shown);
// The encoding of texts for people on standard output that are not the
// dialogue (the help, the findings of `namelinks check`): the console's,
// except that with the automatic choice they follow the locale also into a
// pipe or a file, so that `namelinks --help | less` and
// `namelinks check > findings.txt` read as the person's other texts do.
ConsoleShown text_shown();
// Whether the shown encodings have been decided (set_up_console_from_environment
// or set_console_shown has run); a companion program that never decides them
// leaves its texts for people to the locale's rule of io/notice.hpp.
bool shown_encoding_decided();

// What NAMELINKS_CONSOLE asks for.
enum class ConsoleChoice { automatic, cp866, utf8 };

// The value of NAMELINKS_CONSOLE: unset means automatic; "auto", "cp866",
// "utf-8" (also "utf8"; letters in either case) are the accepted values;
// anything else, the empty value included, is nullopt.
std::optional<ConsoleChoice> parse_console_choice(const char* value);

// automatic: UTF-8 when standard output is a terminal and the locale's
// character set is UTF-8, CP866 otherwise.
ConsoleShown decide_console_shown(ConsoleChoice choice, bool stdout_is_terminal,
                                  bool locale_is_utf8);

// Whether the user's locale (LC_CTYPE from the environment) uses UTF-8. The
// program's own locale is left at "C" afterwards.
bool user_locale_is_utf8();

// Reads NAMELINKS_CONSOLE, decides the shown encoding and sets it. Returns 0,
// or 2 after a message on standard error when the value is not accepted.
int set_up_console_from_environment();

// The standard streams the caller left closed (`<&-`, `>&-`). Each of them is
// given /dev/null, opened so that it can be neither read (standard input)
// nor written (the others): the stream fails as a closed one does, and no
// file the program opens later (the folder lock) takes its descriptor and is
// read or written as the console.
struct ClosedStreams {
  bool in = false, out = false, err = false;
};
ClosedStreams fill_closed_standard_streams();

// One CP866 byte as the UTF-8 text of the character a CP866 console shows
// (the whole code page: Cyrillic letters, box drawing, the symbols of the
// last row; bytes below 0x80 are ASCII, control bytes included).
std::string_view cp866_char_as_utf8(unsigned char byte);
// CP866 bytes -> UTF-8 text.
std::string cp866_to_utf8(std::string_view cp866);
// UTF-8 text -> CP866 bytes. A character that CP866 does not have, and every
// byte that is not part of a well-formed UTF-8 sequence, becomes '?'.
std::string utf8_to_cp866(std::string_view utf8);

// A text for people in CP866: as utf8_to_cp866, with the typographic marks
// CP866 does not have written as their plain look-alikes (dashes as '-',
// guillemets and curly quotes as '"' and '\'', the ellipsis as "...").
std::string people_text_to_cp866(std::string_view utf8);

// Writes a UTF-8 text to standard error in the person's encoding (as it is, or
// recoded to CP866). A progress line that is being drawn on the console is
// ended first, so the text starts on a line of its own.
void say_to_person(std::string_view utf8_text);
// Bytes of the console (an answer as the reader got it, a console line) as
// UTF-8 text for say_to_person: in UTF-8 mode they are CP866 made from what
// was typed and go back to it; otherwise they are what came in: kept when they
// are UTF-8 and standard error is a UTF-8 terminal, else taken as CP866 (so
// that a CP866 standard error gets the very same bytes back).
std::string console_text_as_utf8(std::string_view console_bytes);

}  // namespace nl
