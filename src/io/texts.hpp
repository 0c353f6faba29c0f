// The one way a text for people is put into words, for namelinks, its
// commands and namelinks-view alike. The system's own console records never
// come here: they stay in the code byte for byte.
//
// Texts are written in the code in Russian (the language of the dialogue and
// of the people the program is written for) and marked for the message
// catalogues with tr(), tr_plural() or N_(); po/en.po holds the English,
// po/ru.po the Russian plural forms. One language at a time: the locale's
// (LC_ALL, LC_MESSAGES, LANG, the first one set), or --lang where a command
// has it. The catalogues are read through GNU gettext from the share folder
// of the program (beside it in a build tree, PREFIX/share/locale installed);
// the choice of language does not need the C library's locale data for it.
//
// A text may hold marks in braces filled by fill(): "{file}", "{n}", "{0}".
// All texts are UTF-8; the caller shows them in the encoding of texts for
// people (io/notice.hpp).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Marks a text for the catalogues where it stands in a table; tr() looks it
// up when it is used.
#define N_(text) text
// The same for a table of texts by key: the key is the text's context in the
// catalogues (two keys may share a Russian text and differ in English); the
// mark stands for the pair `key, text` of the table's initializer.
#define NC_(key, text) key, text

namespace nl {

enum class Language { ru, en };

// "ru" or "en"; nullopt for anything else.
std::optional<Language> parse_language(std::string_view code);
std::string_view language_code(Language language);

// The language of the locale: the first of LC_ALL, LC_MESSAGES, LANG that is
// set and not empty; Russian unless it names another language ("en_GB.UTF-8"
// or "de_DE" give English; "ru_RU", "C", "POSIX" and nothing set give
// Russian).
Language language_from_locale(const char* lc_all, const char* lc_messages, const char* lang);

// The language texts are put into: the locale's until set_language is called.
Language language();
void set_language(Language language);

// Whether the catalogue of the language was found (Russian texts are whole
// without it but for their plural forms; English ones are not).
bool catalogue_found();

// The text in the current language.
std::string tr(const char* text);
// The text of a table entry `key` in the current language (NC_ above), or
// in the language `l` (a page may be written in another language than the
// messages).
std::string tr_in_context(const char* key, const char* text);
std::string tr_in_context(Language l, const char* key, const char* text);

// The form of a text for a count: `one` and `many` are the Russian forms for
// 1 and for 5 (the catalogues give every form the language has). "{n}" in
// the text is filled with the count.
std::string tr_plural(const char* one, const char* many, int64_t n);

// Which form the catalogue's rule of plural forms gives a count in the
// language: 0 the form of 1 (имя, name), 1 that of 2 (имени), 2 that of 5
// (имён; in English the plural). The one rule of counted words for texts that
// hold their forms themselves ("{N|год|года|лет}").
int plural_form(Language l, int64_t n);

// A value put into a mark of a text: {name}.
struct TextArg {
  std::string_view name;
  std::string value;
};
// The text with every "{name}" replaced by its value; a mark without a value
// stays as it is.
std::string fill(std::string_view text, std::initializer_list<TextArg> args);
std::string fill(std::string_view text, const std::vector<TextArg>& args);

// tr() and tr_plural() with the marks filled ({n} is the count).
std::string trf(const char* text, std::initializer_list<TextArg> args);
std::string trnf(const char* one, const char* many, int64_t n, std::initializer_list<TextArg> args);

// Numbers for people by the rules of the language: a decimal comma in
// Russian, a point in English. `significant` digits at most, no trailing
// zeros ("1,68871", "20", "0,5").
std::string number_text(double value, int significant = 6);
// With exactly `decimals` digits after the separator ("12,50").
std::string fixed_text(double value, int decimals);

// The words for an error number of the system (ENOENT, ENOSPC, ...), in the
// current language.
std::string system_error_text(int error_number);

// A folder of the program's share files: `<program folder>/share/<name>` in a
// build tree, `<program folder>/../share/<name>` once installed (also when the
// installed tree has been moved), else the install prefix the program was
// built for. Empty when none of them exists.
std::string share_folder(std::string_view name);

}  // namespace nl
