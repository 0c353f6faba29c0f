#include "viewer/texts/texts.hpp"

#include <stdexcept>

#include "io/texts.hpp"
#include "viewer/texts/numbers.hpp"

namespace nl::view {

std::optional<Lang> parse_lang(std::string_view text) {
  if (text == "ru") return Lang::ru;
  if (text == "en") return Lang::en;
  return std::nullopt;
}

Lang lang_from_locale(const char* lc_all, const char* lc_messages, const char* lang) {
  for (const char* v : {lc_all, lc_messages, lang}) {
    if (v == nullptr || *v == '\0') continue;
    const std::string_view s(v);
    if (s == "C" || s == "POSIX" || s.rfind("C.", 0) == 0 || s.rfind("ru", 0) == 0) return Lang::ru;
    return Lang::en;  // another language: English is the nearer of the two to most readers
  }
  return Lang::ru;
}

Texts::Texts(Lang lang) : lang_(lang), table_(&texts_ru()) {}

std::string Texts::text_of(std::string_view key) const {
  const auto it = table_->find(key);
  if (it == table_->end()) throw std::logic_error("no text for the key " + std::string(key));
  // The table's keys and texts are whole literals (ending in a zero byte).
  return nl::tr_in_context(lang_ == Lang::ru ? nl::Language::ru : nl::Language::en, it->first.data(),
                           it->second.data());
}

std::string Texts::operator()(std::string_view key, std::initializer_list<std::string> args) const {
  return format(key, std::vector<std::string>(args));
}

std::string Texts::operator()(const Note& note) const { return format(note.key, note.args); }

namespace {

// The count an argument holds, for the plural form of the word after it:
// its digits up to the first character that is neither a digit nor a blank
// (group separators are blanks: " ", U+00A0, U+2009, U+202F); a decimal
// separator after the digits makes it a fraction.
struct CountOf {
  int64_t whole = 0;
  bool fraction = false;
};
CountOf count_of(std::string_view s) {
  CountOf c;
  size_t i = 0;
  if (i < s.size() && s[i] == '-') ++i;
  for (; i < s.size();) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    if (b >= '0' && b <= '9') {
      if (c.whole < 1'000'000'000'000) c.whole = c.whole * 10 + (b - '0');
      ++i;
    } else if (b == ' ') {
      ++i;
    } else if (s.substr(i, 2) == "\xC2\xA0") {
      i += 2;
    } else if (s.substr(i, 3) == "\xE2\x80\x89" || s.substr(i, 3) == "\xE2\x80\xAF") {
      i += 3;
    } else {
      c.fraction = (b == ',' || b == '.') && i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '9';
      break;
    }
  }
  return c;
}

}  // namespace

std::string Texts::format(std::string_view key, const std::vector<std::string>& args) const {
  const std::string text = text_of(key);
  const std::string_view t = text;
  std::string out;
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '{' && i + 2 < t.size() && t[i + 1] >= '0' && t[i + 1] <= '9' && t[i + 2] == '}') {
      const size_t a = static_cast<size_t>(t[i + 1] - '0');
      if (a < args.size()) out += args[a];
      i += 2;
    } else if (t[i] == '{' && i + 2 < t.size() && t[i + 1] >= '0' && t[i + 1] <= '9' && t[i + 2] == '|') {
      // "{N|one|few|many}": the form of the word for the count of argument N.
      const size_t end = t.find('}', i);
      if (end == std::string_view::npos) throw std::logic_error("unclosed plural in the text " + std::string(key));
      const size_t a = static_cast<size_t>(t[i + 1] - '0');
      const CountOf c = count_of(a < args.size() ? std::string_view(args[a]) : std::string_view());
      // A fraction takes the form of 2 (1,5 года; 1.5 years).
      out += plural_word(t.substr(i + 3, end - i - 3), c.fraction ? 2 : c.whole, lang_);
      i = end;
    } else {
      out += t[i];
    }
  }
  return out;
}

}  // namespace nl::view
