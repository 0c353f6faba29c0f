// The texts of the pages and messages: one table per language (texts_ru.cpp,
// texts_en.cpp), looked up by key. A text may hold "{0}", "{1}", ... for its
// arguments and simple HTML markup; arguments are put in as they are given
// (the caller escapes them for HTML where needed).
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
const TextTable& texts_ru();
const TextTable& texts_en();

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

 private:
  std::string format(std::string_view key, const std::vector<std::string>& args) const;
  Lang lang_;
  const TextTable* table_;
};

}  // namespace nl::view
