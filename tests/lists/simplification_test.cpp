// Letter normalisation, the ДЖ rule and the two simplification modes, on the
// standard alphabetical letter tables.
#include <gtest/gtest.h>

#include <vector>

#include "lists/11_upr01.hpp"
#include "lists/12_upr02.hpp"
#include "lists/list_test_support.hpp"

namespace nl {
namespace {

using lists_test::name60;
using lists_test::record;
using lists_test::text_of;

const std::array<char, 34> kUpper = lists_test::letters_of(lists_test::kCapitals);

// Name after the ДЖ pass, then mode 1 and mode 2 of it.
struct SimplifyCase {
  const char* name;
  const char* mode0;
  const char* mode1;
  const char* mode2;
};

const std::vector<SimplifyCase> kCases = {
    {"ИОАНН", "ИОАНН", "ЕАН", "Н"},
    {"ЯКОВ", "ЯКОВ", "ЕАГАВ", "ГВ"},
    {"ДЖОН", "ГОН", "ГАН", "ГН"},
    {"ФЕДОР", "ФЕДОР", "ТЕТАЛ", "ТЛ"},
    {"ИВАН", "ИВАН", "ЕВАН", "ВН"},
    {"ЕВАН", "ЕВАН", "ЕВАН", "ВН"},
    {"ПЕТР", "ПЕТР", "ВЕТЛ", "ВТЛ"},
    {"АННА", "АННА", "АНА", "Н"},
    {"ЕВА", "ЕВА", "ЕВА", "В"},
    {"ССОР", "ССОР", "САЛ", "СЛ"},
    {"СЗОР", "СЗОР", "САЛ", "СЛ"},
    {"ДДЖ", "ДГ", "ТГ", "ТГ"},
    {"ДЖДЖ", "ГГ", "Г", "Г"},
    {"МЕДЖИД", "МЕГИД", "НЕГЕТ", "НГТ"},
    {"ЩЮЁЙЫЭЪЬ", "ЩЮЁЙЫЭЪЬ", "СБЕАЕА", "СБ"},
    {"ХЦЧШЖ", "ХЦЧШЖ", "ГС", "ГС"},
    // No letter at all: one blank in mode 1, А in mode 2.
    {"123", "123", "", "А"},
    {"ЬЪ", "ЬЪ", "АЕ", "А"},
};

TEST(Simplification, ExamplesInEveryMode) {
  for (const SimplifyCase& c : kCases) {
    SCOPED_TRACE(c.name);
    ListRecord r = record(c.name);
    combine_letters(r, kUpper);
    EXPECT_EQ(text_of(r.name), cp1251(c.mode0));
    EXPECT_EQ(r.name_length, static_cast<int32_t>(cp1251(c.mode0).size()));

    const SimplifiedName m1 = simplify_mode_1(r.name, kUpper);
    EXPECT_EQ(m1.name, name60(c.mode1));
    EXPECT_EQ(m1.length, std::max<int32_t>(1, static_cast<int32_t>(cp1251(c.mode1).size())));

    const SimplifiedName m2 = simplify_mode_2(r.name, kUpper);
    EXPECT_EQ(m2.name, name60(c.mode2));
    EXPECT_EQ(m2.length, static_cast<int32_t>(cp1251(c.mode2).size()));
  }
}

TEST(Simplification, BlanksInsideANameProduceNothing) {
  EXPECT_EQ(text_of(simplify_mode_1(name60("ВСЕ СЛАВ"), kUpper).name), cp1251("ВСЕСЛАВ"));
  EXPECT_EQ(text_of(simplify_mode_2(name60("ВСЕ СЛАВ"), kUpper).name), cp1251("ВСЛВ"));
}

TEST(Simplification, ProducedLettersBeyondSixtyAreCut) {
  // 60 letters Я give 120 produced letters ЕАЕА...; 60 Щ give СБСБ...
  std::string ya, shch, ea, sb;
  for (int i = 0; i < 60; ++i) {
    ya += "Я";
    shch += "Щ";
  }
  for (int i = 0; i < 30; ++i) {
    ea += "ЕА";
    sb += "СБ";
  }
  const SimplifiedName a = simplify_mode_1(name60(ya), kUpper);
  EXPECT_EQ(a.length, 60);
  EXPECT_EQ(a.name, name60(ea));
  const SimplifiedName b = simplify_mode_2(name60(shch), kUpper);
  EXPECT_EQ(b.length, 60);
  EXPECT_EQ(b.name, name60(sb));
  // Repeats collapse before the cut: 10 А and 50 Я produce А×10 then ЕА×50,
  // which collapse to АЕАЕ... of 101 letters and are then cut to 60 (a cut
  // first would leave 51 letters).
  std::string a10_ya50, ae;
  for (int i = 0; i < 10; ++i) a10_ya50 += "А";
  for (int i = 0; i < 50; ++i) a10_ya50 += "Я";
  for (int i = 0; i < 30; ++i) ae += "АЕ";
  const SimplifiedName m = simplify_mode_1(name60(a10_ya50), kUpper);
  EXPECT_EQ(m.length, 60);
  EXPECT_EQ(m.name, name60(ae));
}

TEST(LetterCombination, EmptyNameBecomesOneBlank) {
  ListRecord r = record("");
  ASSERT_EQ(r.name_length, 0);
  combine_letters(r, kUpper);
  EXPECT_EQ(r.name_length, 1);
  EXPECT_EQ(r.name, name60(""));
  ListRecord sep = record("-ДЖ");
  combine_letters(sep, kUpper);
  EXPECT_EQ(text_of(sep.name), cp1251("-Г"));
}

TEST(LetterNormalisation, SmallLettersUnderscoresAndForeignCharacters) {
  const LetterTables t = lists_test::standard_letter_tables();
  ListRecord small = record("всеволод_ёжиков");
  ListRecord capital = record("ВСЕВОЛОД_ЁЖИКОВ");
  std::vector<ForeignChar> foreign;
  auto collect = [&](ForeignChar f) { foreign.push_back(f); };
  normalise_letters(small, t, collect);
  normalise_letters(capital, t, collect);
  EXPECT_TRUE(foreign.empty());
  EXPECT_EQ(small.name, capital.name);
  EXPECT_EQ(text_of(small.name), cp1251("ВСЕВОЛОД ЁЖИКОВ"));
  EXPECT_EQ(small.name_length, 15);

  // A Latin o and a digit stay as they are and are reported with their
  // positions; the name length does not change.
  ListRecord mixed = record("иoан7");
  normalise_letters(mixed, t, collect);
  ASSERT_EQ(foreign.size(), 2u);
  EXPECT_EQ(foreign[0].c, 'o');
  EXPECT_EQ(foreign[0].position, 2);
  EXPECT_EQ(foreign[1].c, '7');
  EXPECT_EQ(foreign[1].position, 5);
  EXPECT_EQ(text_of(mixed.name), cp1251("ИoАН7"));
  EXPECT_EQ(mixed.name_length, 5);
}

TEST(LetterNormalisation, LettersAtPositionsNotReadAreForeign) {
  // Small letters read in full, capitals only up to Е: ж (position 8) has no
  // capital, Ж is not in the tables.
  LetterTables t = lists_test::standard_letter_tables();
  t.upper_count = 6;
  for (int n = 7; n <= 33; ++n) t.upper[n] = 0;
  ListRecord r = record("аЕжЖ");
  std::vector<int32_t> positions;
  normalise_letters(r, t, [&](ForeignChar f) { positions.push_back(f.position); });
  EXPECT_EQ(positions, (std::vector<int32_t>{3, 4}));
  EXPECT_EQ(text_of(r.name), cp1251("АЕжЖ"));
}

}  // namespace
}  // namespace nl
