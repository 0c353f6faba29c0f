// The weighted phonetic distance: the known cases, and the table-driven
// kernel of the distance stage against the plain distance on random words.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "distance/22_VF_GP.hpp"
#include "io/console.hpp"

namespace nl {
namespace {

// The distance of two names as 60-character texts.
float distance60(const std::string& a, const std::string& b) {
  std::string x = a, y = b;
  x.resize(60, ' ');
  y.resize(60, ' ');
  return phonetic_distance(x, y);
}

float kernel(const std::string& a, const std::string& b) {
  static PhoneticWork work;
  return phonetic_core(reinterpret_cast<const unsigned char*>(a.data()), static_cast<int>(a.size()),
                       reinterpret_cast<const unsigned char*>(b.data()), static_cast<int>(b.size()),
                       phonetic_costs(), work);
}

TEST(PhoneticDistance, KnownDistances) {
  struct Case {
    const char* a;
    const char* b;
    double want;
  };
  const Case cases[] = {
      {"ИВАН", "ИВАН", 0.0},
      {"ИВАН", "ИВАНН", 0.1},  // splitting of a consonant
      {"ИВАНН", "ИВАН", 0.1},  // gluing
      {"АННА", "АНА", 0.1},
      {"КАТЯ", "КТАЯ", 0.3},   // transposition of a vowel and a consonant
      {"ОЛА", "АЛО", 0.3},     // jump of related vowels over a consonant
      {"ИВАН", "НАВИ", 0.8},   // deletion, jump of Н and В over А, insertion
      {"АЛУ", "УСА", 1.2},     // jump 0.3 plus the middle letters Л / С 0.9
      {"АЛУ", "УЕА", 1.3},     // jump over Л 0.3 plus Л / Е 1.0
      {"УЕА", "АЛУ", 1.1},     // the middle letter from the first word: over Е 0.1
      {"МАРИЯ", "МАРЬЯ", 0.2},
      {"ПЕТР", "ПЁТР", 0.2},
      {"БОРИС", "ПОРИС", 0.3},
      {"БОРИС", "МОРИС", 0.9},
      {"ВОВА", "ВОФА", 0.9},
      {"АХМЕТ", "АМЕТ", 0.1},
      {"ГЛЕБ", "ЛЕБ", 0.2},
      {"ТОМА", "ТОМАС", 1.0},
      {"", "ИВА", 1.4},
      {"ИВА", "", 1.4},
      {"ИВАН", "ИВАH", 0.9},   // a Latin H is an unrelated consonant
  };
  for (const Case& c : cases) {
    const std::string a = cp1251(c.a), b = cp1251(c.b);
    const float d = distance60(a, b);
    EXPECT_NEAR(d, c.want, 1e-6) << c.a << " / " << c.b;
    EXPECT_EQ(kernel(a, b), d) << c.a << " / " << c.b;
  }
}

TEST(PhoneticDistance, LeftJustifiesBothTextsInPlace) {
  std::string x = "  " + cp1251("ИВАН"), y = cp1251("ИВАН");
  x.resize(60, ' ');
  y.resize(60, ' ');
  EXPECT_EQ(phonetic_distance(x, y), 0.0f);
  EXPECT_EQ(x, y);
  std::string p = " " + cp1251("ОЛА"), q = "   " + cp1251("АЛО");
  p.resize(60, ' ');
  q.resize(60, ' ');
  EXPECT_NEAR(phonetic_distance(p, q), 0.3, 1e-6);
  EXPECT_EQ(p.substr(0, 4), cp1251("ОЛА "));
  EXPECT_EQ(q.substr(0, 4), cp1251("АЛО "));
}

TEST(PhoneticDistance, OneLetterWords) {
  // The jump's inner distance: a blank is the empty word.
  const std::string cases[][2] = {{"Л", "С"}, {"Л", "Е"}, {"Х", "Г"}, {" ", "Е"}, {"Б", " "}, {" ", " "}};
  const double want[] = {0.9, 1.0, 0.3, 0.2, 1.0, 0.0};
  for (size_t k = 0; k < 6; ++k) {
    std::string x = cp1251(cases[k][0]), y = cp1251(cases[k][1]);
    EXPECT_NEAR(phonetic_distance(x, y), want[k], 1e-6) << cases[k][0] << cases[k][1];
  }
}

TEST(PhoneticDistance, KernelAgreesWithThePlainDistanceOnRandomWords) {
  // Few letters, so that doubled letters, transpositions and jumps are
  // frequent; vowels and consonants of several groups, Х and Г, a blank
  // inside the words, a Latin and a small letter.
  const std::string wide = cp1251("АОЯЕИБПДХГ Qа"), narrow = cp1251("АОБХ");
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> length(0, 9);
  for (int t = 0; t < 30000; ++t) {
    // Half the words over four letters only.
    const std::string& alphabet = t % 2 == 0 ? narrow : wide;
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    std::string a, b;
    for (int k = length(rng); k > 0; --k) a += alphabet[pick(rng)];
    for (int k = length(rng); k > 0; --k) b += alphabet[pick(rng)];
    while (!a.empty() && a.back() == ' ') a.pop_back();
    while (!b.empty() && b.back() == ' ') b.pop_back();
    while (!a.empty() && a.front() == ' ') a.erase(0, 1);
    while (!b.empty() && b.front() == ' ') b.erase(0, 1);
    const float want = distance60(a, b);
    const float got = kernel(a, b);
    ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0) << a << " / " << b << ": " << got << " " << want;
  }
}

}  // namespace
}  // namespace nl
