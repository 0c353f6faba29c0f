// Numbers and counted words in the language of a text: the decimal
// separator (a comma in Russian, a point in English) and the plural form of
// a word after a number. Every number a page, a picture caption, a message
// or a spreadsheet table shows to a person goes through these, so that one
// language has one form.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "viewer/texts/texts.hpp"

namespace nl::view {

// v with `decimals` digits after the separator: 4,62 / 4.62.
std::string decimal_text(double v, int decimals, Lang lang);
// A 32-bit real in its shortest form that reads back as the same value
// (862, 862.5, -0.25), with the separator of the language.
std::string shortest_text(float v, Lang lang);
// A number written by the program with a decimal point ("126.9"), with the
// separator of the language.
std::string with_separator(std::string number, Lang lang);

// Which plural form follows n: 0 for the form of 1 (год, year), 1 for that
// of 2 (года), 2 for that of 5 (лет; in English the same as 1's plural).
// Russian: 1, 21, 101 take form 0; 2-4, 22-24 form 1; 0, 5-20, 11-14, 25...
// form 2. English: 1 form 0, every other number form 2.
int plural_form(int64_t n, Lang lang);
// The form of `forms` ("год|года|лет" or "year|years") for n.
std::string_view plural_word(std::string_view forms, int64_t n, Lang lang);
// n and its word: "102 записи", "1 entry".
std::string counted(int64_t n, std::string_view forms, Lang lang);

}  // namespace nl::view
