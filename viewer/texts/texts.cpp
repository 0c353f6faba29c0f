#include "viewer/texts/texts.hpp"

#include <stdexcept>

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

Texts::Texts(Lang lang) : lang_(lang), table_(lang == Lang::ru ? &texts_ru() : &texts_en()) {}

std::string Texts::operator()(std::string_view key, std::initializer_list<std::string> args) const {
  return format(key, std::vector<std::string>(args));
}

std::string Texts::operator()(const Note& note) const { return format(note.key, note.args); }

std::string Texts::format(std::string_view key, const std::vector<std::string>& args) const {
  const auto it = table_->find(key);
  if (it == table_->end()) throw std::logic_error("no text for the key " + std::string(key));
  const std::string_view t = it->second;
  std::string out;
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '{' && i + 2 < t.size() && t[i + 1] >= '0' && t[i + 1] <= '9' && t[i + 2] == '}') {
      const size_t a = static_cast<size_t>(t[i + 1] - '0');
      if (a < args.size()) out += args[a];
      i += 2;
    } else {
      out += t[i];
    }
  }
  return out;
}

}  // namespace nl::view
