/*
 * Turns numbers into text for either language: the decimal sign, the shortest or fixed digits, and
 * the word form that goes with a count.
 */
#include "io/texts.hpp"
#include "viewer/texts/numbers.hpp"

#include <charconv>
#include <cstdio>
#include <algorithm>
#include <vector>

namespace nl::view {

std::string with_separator(std::string number, Lang lang) {
  if (lang == Lang::ru) {
    for (char& c : number) {
      if (c == '.') c = ',';
    }
  }
  return number;
}

std::string decimal_text(double v, int decimals, Lang lang) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return with_separator(buf, lang);
}

std::string shortest_text(float v, Lang lang) {
  char buf[64];
  // Gives the fewest digits that read back as the same float, so 0.1f is "0.1". No terminating
  // zero is written, hence the string is built up to r.ptr.
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return with_separator(std::string(buf, r.ptr), lang);
}

int plural_form(int64_t n, Lang lang) {
  // The rule of the message catalogues (their Plural-Forms), as ngettext applies it.
  return nl::plural_form(lang == Lang::ru ? nl::Language::ru : nl::Language::en, n < 0 ? -n : n);
}

std::string_view plural_word(std::string_view forms, int64_t n, Lang lang) {
  std::vector<std::string_view> parts;
  size_t from = 0;
  while (true) {
    const size_t bar = forms.find('|', from);
    // The last form has no bar after it and runs to the end of the text.
    parts.push_back(forms.substr(from, bar == std::string_view::npos ? std::string_view::npos : bar - from));
    if (bar == std::string_view::npos) break;
    from = bar + 1;
  }
  const size_t form = size_t(plural_form(n, lang));
  // Two forms (English): the first for 1, the second for the others.
  if (parts.size() == 2) return parts[form == 0 ? 0 : 1];
  // A form number beyond the list takes the last entry, so a single word without bars serves every
  // count.
  return parts[std::min(form, parts.size() - 1)];
}

std::string counted(int64_t n, std::string_view forms, Lang lang) {
  return std::to_string(n) + " " + std::string(plural_word(forms, n, lang));
}

}  // namespace nl::view
