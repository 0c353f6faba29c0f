// Letter groups and the price of one edit.
#include <gtest/gtest.h>

#include <string>

#include "distance/22_VF_GP.hpp"
#include "io/console.hpp"

namespace nl {
namespace {

// The CP1251 byte of one letter written in UTF-8 (or an ASCII character).
unsigned char letter(const char* utf8) {
  const std::string s = cp1251(utf8);
  EXPECT_EQ(s.size(), 1u) << utf8;
  return static_cast<unsigned char>(s[0]);
}

TEST(LetterGroups, VowelsAndConsonants) {
  const std::string vowels = cp1251("АЕЁИЙОУЪЫЬЭЮЯ");
  int count = 0;
  for (int c = 0; c < 256; ++c)
    if (is_vowel(static_cast<unsigned char>(c))) {
      ++count;
      EXPECT_NE(vowels.find(static_cast<char>(c)), std::string::npos) << c;
    }
  EXPECT_EQ(count, 13);
  // Small letters, a blank and Latin letters are consonants of no group.
  for (const char* c : {"а", " ", "A", "o"}) {
    EXPECT_FALSE(is_vowel(letter(c))) << c;
    EXPECT_EQ(letter_group(letter(c)), 0) << c;
  }
  EXPECT_TRUE(related(letter("Ё"), letter("Ь")));
  EXPECT_TRUE(related(letter("Ч"), letter("Ц")));
  EXPECT_FALSE(related(letter("А"), letter("Е")));
  EXPECT_FALSE(related(letter("Б"), letter("Б")));  // only different letters
  EXPECT_FALSE(related(letter("Q"), letter("W")));
}

TEST(EditCost, Values) {
  struct Case {
    char code;
    const char* p;
    const char* q;
    const char* r;
    float want;
  };
  const Case cases[] = {
      {'C', "А", "Я", " ", 0.2f},  {'C', "А", "Е", " ", 0.4f},  {'C', "А", "Б", " ", 1.0f},
      {'C', "Б", "П", " ", 0.3f},  {'C', "Б", "Д", " ", 0.9f},  {'C', "Ж", "Ж", " ", 0.0f},
      {'D', "Х", " ", " ", 0.1f},  {'D', "Г", " ", " ", 0.2f},  {'D', "Й", " ", " ", 0.2f},
      {'D', "К", " ", " ", 1.0f},  {'I', "Х", " ", " ", 0.1f},  {'I', "Г", " ", " ", 0.2f},
      {'I', "Й", " ", " ", 0.2f},  {'I', "К", " ", " ", 1.0f},  {'D', " ", " ", " ", 1.0f},
      {'G', "Г", " ", " ", 0.1f},  {'P', "О", " ", " ", 0.05f}, {'G', "Ю", " ", " ", 0.05f},
      {'T', "Б", "Д", " ", 0.2f},  {'T', "Е", "И", " ", 0.1f},  {'T', "А", "Н", " ", 0.3f},
      {'T', "Б", "В", " ", 0.2f},  {'T', "О", "И", " ", 0.2f},  {'T', "Л", "Л", " ", 0.0f},
      {'J', "А", "О", "Л", 0.3f},  {'J', "А", "О", "Е", 0.1f},  {'J', "Б", "П", "А", 0.3f},
      {'J', "Б", "П", "Р", 0.1f},  {'J', "Б", "Д", "Р", 0.2f},  {'J', "А", "Н", "Р", 1.0f},
      {'J', "А", "Н", "О", 1.0f},  {'J', "А", "Е", "Р", 0.4f},  {'J', "А", "Е", "Ы", 0.2f},
      {'J', "Б", "Д", "А", 0.4f},
      // A blank or a Latin letter of the second word: an unrelated consonant.
      {'C', "А", " ", " ", 1.0f},  {'C', "Б", " ", " ", 0.9f},  {'C', "Б", "Q", " ", 0.9f},
      // ... and as the middle letter of a jump: a consonant.
      {'J', "А", "О", " ", 0.3f},  {'J', "Б", "П", "Q", 0.1f},
      // A first-word letter outside the 33 capitals: a consonant of no group.
      {'C', " ", "А", " ", 1.0f},  {'C', "Q", "Б", " ", 0.9f},  {'C', "п", "П", " ", 0.9f},
      {'T', "Q", "Б", " ", 0.2f},  {'T', " ", "О", " ", 0.3f},  {'J', "Q", "Б", "А", 0.4f},
      {'J', "Q", "Б", "Р", 0.2f},  {'J', " ", "А", "Р", 1.0f},  {'C', "Q", "Q", " ", 0.0f},
      // Not an edit code.
      {'X', "А", "Б", "В", 0.0f},
  };
  for (const Case& c : cases)
    EXPECT_EQ(edit_cost(c.code, letter(c.p), letter(c.q), letter(c.r)), c.want)
        << c.code << " " << c.p << " " << c.q << " " << c.r;
}

}  // namespace
}  // namespace nl
