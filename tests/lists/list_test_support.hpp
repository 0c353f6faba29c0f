// Small helpers shared by the tests of the list loading stage: the standard
// letter tables and list records written readably.
#pragma once

#include <array>
#include <string>

#include "io/console.hpp"
#include "io/record_io.hpp"
#include "lists/name_letters.hpp"

namespace nl::lists_test {

inline const std::string kCapitals = "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ";
inline const std::string kSmalls = "абвгдеёжзийклмнопрстуфхцчшщъыьэюя";

inline std::array<char, 34> letters_of(const std::string& utf8) {
  std::array<char, 34> t{};
  const std::string w = cp1251(utf8);
  for (size_t n = 0; n < w.size() && n < 33; ++n) t[n + 1] = w[n];
  return t;
}

inline LetterTables standard_letter_tables() {
  LetterTables t;
  t.lower = letters_of(kSmalls);
  t.upper = letters_of(kCapitals);
  t.lower_count = t.upper_count = 33;
  return t;
}

// A name written in UTF-8, as a 60-character CP1251 name.
inline std::array<char, cap::kNameLen> name60(const std::string& utf8) {
  std::array<char, cap::kNameLen> n;
  const std::string p = pad(cp1251(utf8), cap::kNameLen);
  std::copy(p.begin(), p.end(), n.begin());
  return n;
}

inline ListRecord record(const std::string& utf8, float from = 0, float to = 0) {
  ListRecord r{};
  r.name = name60(utf8);
  r.name_length = static_cast<int32_t>(rtrim(std::string_view(r.name.data(), 60)).size());
  r.year_from = from;
  r.year_to = to;
  return r;
}

inline std::string text_of(const std::array<char, cap::kNameLen>& n) {
  return std::string(rtrim(std::string_view(n.data(), n.size())));
}

}  // namespace nl::lists_test
