// The texts of the pages: every one in both languages with the same
// placeholders, and the language chosen from the locale.
#include <gtest/gtest.h>

#include <set>

#include "viewer/pages/page_parts.hpp"
#include "viewer/texts/numbers.hpp"
#include "viewer/texts/texts.hpp"

namespace nl::view {
namespace {

// Collects the distinct marks {0} to {9}; order and repeats do not count, so "{1} of {0}, {1}"
// equals "{0} {1}". Writing i + 2 < size keeps texts shorter than three characters from wrapping
// the unsigned size.
std::set<std::string> placeholders(std::string_view t) {
  std::set<std::string> out;
  for (size_t i = 0; i + 2 < t.size(); ++i)
    if (t[i] == '{' && t[i + 1] >= '0' && t[i + 1] <= '9' && t[i + 2] == '}') out.insert(std::string(t.substr(i, 3)));
  return out;
}

// Every text of the pages has its English in the catalogue, with the same
// arguments.
TEST(ViewerTexts, EveryTextHasItsEnglishWithTheSameArguments) {
  const Texts en(Lang::en);
  auto cyrillic = [](std::string_view t) {
    for (size_t i = 0; i + 1 < t.size(); ++i)
      if ((t[i] == '\xD0' || t[i] == '\xD1') && (static_cast<unsigned char>(t[i + 1]) & 0xC0) == 0x80) return true;
    return false;
  };
  for (const auto& [key, text] : texts_ru()) {
    const std::string english = en.text_of(key);
    EXPECT_EQ(placeholders(text), placeholders(english)) << key;
    if (cyrillic(text)) {
      EXPECT_FALSE(cyrillic(english)) << key << ": " << english;
    }
  }
}

TEST(ViewerTexts, LanguageFromTheLocale) {
  struct Case {
    const char *lc_all, *lc_messages, *lang;
    Lang expected;
  };
  // A null pointer stands for an unset variable. No setting and the C locale give Russian; a named
  // language other than Russian, such as de_DE, gives English.
  const Case cases[] = {
      {nullptr, nullptr, nullptr, Lang::ru},
      {nullptr, nullptr, "ru_RU.UTF-8", Lang::ru},
      {nullptr, nullptr, "en_GB.UTF-8", Lang::en},
      {nullptr, nullptr, "de_DE", Lang::en},
      {nullptr, nullptr, "C.UTF-8", Lang::ru},
      {"", nullptr, "en_US", Lang::en},        // an empty setting is passed over
      {"ru_RU", nullptr, "en_US", Lang::ru},   // LC_ALL first
      {nullptr, "en_US", "ru_RU", Lang::en},   // then LC_MESSAGES
  };
  for (const Case& c : cases)
    EXPECT_EQ(lang_from_locale(c.lc_all, c.lc_messages, c.lang), c.expected)
        << (c.lc_all ? c.lc_all : "-") << " " << (c.lc_messages ? c.lc_messages : "-") << " " << (c.lang ? c.lang : "-");
  Texts en(Lang::en);
  EXPECT_EQ(en("hist-title", {"rvd.txt"}), "Link histogram: rvd.txt");
  EXPECT_THROW(en("no-such-key"), std::logic_error);
}

// One rule for the word after a number, in both languages.
TEST(ViewerTexts, PluralFormsAndDecimalSeparators) {
  struct Case {
    int64_t n;
    const char *ru, *en;
  };
  const Case cases[] = {
      {1, "1 запись", "1 entry"},       {2, "2 записи", "2 entries"},     {5, "5 записей", "5 entries"},
      {11, "11 записей", "11 entries"}, {21, "21 запись", "21 entries"},  {102, "102 записи", "102 entries"},
      {0, "0 записей", "0 entries"},    {12, "12 записей", "12 entries"}, {111, "111 записей", "111 entries"},
      {24, "24 записи", "24 entries"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(counted(c.n, "запись|записи|записей", Lang::ru), c.ru);
    EXPECT_EQ(counted(c.n, "entry|entries", Lang::en), c.en);
  }
  // The same rule inside the texts: "{N|one|few|many}" takes the form for
  // argument N, a fraction the form of 2, a grouped number its whole value.
  const Texts ru(Lang::ru), en(Lang::en);
  EXPECT_EQ(ru("list-line", {"1", "П", "102", "1", "30", "2025"}),
            "№ 1 <b>П</b>: 102 записи (1 разделитель), от 30 до 2025 года");
  EXPECT_EQ(ru("list-line", {"1", "П", "21", "5", "30", "2025"}),
            "№ 1 <b>П</b>: 21 запись (5 разделителей), от 30 до 2025 года");
  EXPECT_EQ(en("list-line", {"1", "P", "1", "2", "30", "2025"}), "no. 1 <b>P</b>: 1 entry (2 separators), 30 to 2025");
  EXPECT_EQ(ru("grey-caption2", {"1,68871"}), "Один интервал = 1,68871 года.");
  EXPECT_EQ(ru("grey-caption2", {"5"}), "Один интервал = 5 лет.");
  EXPECT_EQ(ru("hist-summary", {"23\u202f761", "1", "10", "", "5"}).rfind("В файле 23\u202f761 пара окон", 0), 0u);
  EXPECT_EQ(decimal_text(1.68871, 2, Lang::ru), "1,69");
  EXPECT_EQ(decimal_text(126.94, 1, Lang::en), "126.9");
  EXPECT_EQ(shortest_text(862.5f, Lang::ru), "862,5");
  EXPECT_EQ(shortest_text(862.0f, Lang::ru), "862");
  EXPECT_EQ(with_separator("4.62%", Lang::ru), "4,62%");
  // Counts in groups of three as each language writes them.
  for (const auto& [lang, v, text] : {std::tuple{Lang::ru, 9175, "9\u2009175"}, {Lang::en, 9175, "9,175"},
                                      {Lang::en, 1234567, "1,234,567"}, {Lang::en, 999, "999"}}) {
    const page_parts::PageLanguage page(lang);
    EXPECT_EQ(page_parts::grouped(v), text);
  }
}

}  // namespace
}  // namespace nl::view
