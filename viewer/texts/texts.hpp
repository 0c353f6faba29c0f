// The texts of the pages and pictures: one table of the Russian texts by key
// (texts_ru.cpp, each marked for the message catalogues with its key as
// context), put into the page's language through the catalogues (po/en.po
// holds the English). A text may hold "{0}", "{1}", ... for its arguments,
// "{N|form|form|form}" for the word after a count, and simple HTML markup;
// arguments are put in as they are given (the caller escapes them for HTML
// where needed).
#pragma once

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nl::view {

enum class Lang { ru, en };

// "ru" or "en"; nullopt for anything else.
std::optional<Lang> parse_lang(std::string_view text);
// The language of the locale: the first of LC_ALL, LC_MESSAGES, LANG that is
// set and not empty; Russian unless it names another language ("en_GB.UTF-8"
// or "de_DE" give English; "ru_RU", "C", "POSIX" and nothing set give
// Russian).
Lang lang_from_locale(const char* lc_all, const char* lc_messages, const char* lang);

using TextTable = std::map<std::string_view, std::string_view>;
// The source texts, in Russian.
const TextTable& texts_ru();

// A message to be put into words later, in the page's language.
struct Note {
  std::string key;
  std::vector<std::string> args;
};

class Texts {
 public:
  explicit Texts(Lang lang);
  Lang lang() const { return lang_; }
  std::string code() const { return lang_ == Lang::ru ? "ru" : "en"; }
  // The text of `key` with its arguments; a key missing from the table is a
  // fault of the program (std::logic_error).
  std::string operator()(std::string_view key, std::initializer_list<std::string> args = {}) const;
  std::string operator()(const Note& note) const;
  // The text of `key` in the language, its marks not filled.
  std::string text_of(std::string_view key) const;

 private:
  std::string format(std::string_view key, const std::vector<std::string>& args) const;
  Lang lang_;
  const TextTable* table_;
};

}  // namespace nl::view
