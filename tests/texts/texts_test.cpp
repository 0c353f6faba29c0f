// The message helper: the catalogues found beside the program, the forms of
// a count in each language, numbers by the language's rules, marks filled.
#include "io/texts.hpp"

#include <gtest/gtest.h>

#include <cerrno>

#include "support/in_language.hpp"

namespace nl {
namespace {

TEST(Texts, TheCataloguesAreFoundBesideTheProgram) {
  for (Language l : {Language::ru, Language::en}) {
    // The scoped object sets the language for the calls below it; catalogue_found() takes no
    // argument and answers for the language in force, so each pass needs its own.
    const test::InLanguage in(l);
    EXPECT_TRUE(catalogue_found()) << language_code(l) << " in " << share_folder("locale");
  }
}

TEST(Texts, ACountTakesTheFormOfItsLanguage) {
  struct Case {
    int64_t n;
    const char* ru;
    const char* en;
  };
  // Russian goes by the last digits, with 11 to 14 apart: 21 and 1000001 take the form of 1, 102
  // that of 2, but 11 and 112 that of 5. English has its singular for 1 alone, so 0 and 21 are
  // plural.
  const Case cases[] = {{1, "1 имя", "1 name"},     {2, "2 имени", "2 names"},
                        {5, "5 имён", "5 names"},   {11, "11 имён", "11 names"},
                        {21, "21 имя", "21 names"}, {102, "102 имени", "102 names"},
                        {0, "0 имён", "0 names"},   {112, "112 имён", "112 names"},
                        {1000001, "1000001 имя", "1000001 names"}};
  for (const Case& c : cases) {
    {
      const test::InLanguage ru(Language::ru);
      // The call passes two Russian forms, yet 2 and 102 must give "имени", which is neither of
      // them: that third form has to come from the catalogue.
      EXPECT_EQ(tr_plural("{n} имя", "{n} имён", c.n), c.ru);
    }
    const test::InLanguage en(Language::en);
    EXPECT_EQ(tr_plural("{n} имя", "{n} имён", c.n), c.en);
  }
}

TEST(Texts, NumbersFollowTheLanguage) {
  {
    const test::InLanguage ru(Language::ru);
    EXPECT_EQ(number_text(1.68871), "1,68871");
    EXPECT_EQ(number_text(20.0), "20");
    EXPECT_EQ(fixed_text(12.5, 2), "12,50");
    EXPECT_EQ(number_text(-0.25), "-0,25");
  }
  const test::InLanguage en(Language::en);
  EXPECT_EQ(number_text(1.68871), "1.68871");
  EXPECT_EQ(fixed_text(12.5, 2), "12.50");
}

TEST(Texts, MarksAreFilledAndUnknownOnesKept) {
  // No value is given for x, so its mark stays in the text as it stands; a lone brace is no mark
  // either.
  EXPECT_EQ(fill("{file}, строка {n}: {x}", {{"file", "a.txt"}, {"n", "3"}}), "a.txt, строка 3: {x}");
  EXPECT_EQ(fill("{", {}), "{");
  const test::InLanguage en(Language::en);
  EXPECT_EQ(trf("{file}, строка {n}", {{"file", "a.txt"}, {"n", "3"}}), "a.txt, line 3");
  EXPECT_EQ(system_error_text(ENOSPC), "no space left on the device");
}

TEST(Texts, TheLanguageComesFromTheLocale) {
  struct Case {
    const char *lc_all, *lc_messages, *lang;
    Language want;
  };
  // An empty LC_ALL counts as not set, so LC_MESSAGES decides before LANG: "", "de_DE", "ru_RU"
  // gives English. No locale at all and the C locale give Russian.
  const Case cases[] = {
      {nullptr, nullptr, nullptr, Language::ru},      {nullptr, nullptr, "C", Language::ru},
      {nullptr, nullptr, "ru_RU.UTF-8", Language::ru}, {nullptr, nullptr, "en_US.UTF-8", Language::en},
      {"", "de_DE", "ru_RU", Language::en},           {"ru_RU", nullptr, "en_US", Language::ru},
      {nullptr, nullptr, "C.UTF-8", Language::ru},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(language_from_locale(c.lc_all, c.lc_messages, c.lang), c.want)
        << (c.lang ? c.lang : "-");
  }
}

}  // namespace
}  // namespace nl
