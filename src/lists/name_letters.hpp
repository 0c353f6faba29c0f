// Letters of the names: the two letter tables, the bringing of every letter
// to its capital form, and the letter-combination pass that turns every
// Д followed by Ж into Г. The simplification modes build on the same tables.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "state/list_tables.hpp"

namespace nl {

// The 33 small and capital letters, entries 1..33, with how many of each
// were read. Entries that were not read are zero bytes and match nothing.
struct LetterTables {
  std::array<char, 34> lower{};
  std::array<char, 34> upper{};
  int32_t lower_count = 0;
  int32_t upper_count = 0;
};

// Positions of letters in the capital table, in alphabetical order with Ё
// seventh.
namespace letter {
constexpr int kA = 1, kB = 2, kV = 3, kG = 4, kD = 5, kE = 6, kYo = 7, kZh = 8, kZ = 9,
              kI = 10, kJ = 11, kK = 12, kL = 13, kM = 14, kN = 15, kO = 16, kP = 17,
              kR = 18, kS = 19, kT = 20, kU = 21, kF = 22, kH = 23, kC = 24, kCh = 25,
              kSh = 26, kShch = 27, kHard = 28, kY = 29, kSoft = 30, kEh = 31, kYu = 32,
              kYa = 33;
}  // namespace letter

// A name whose first character is "-" is a separator.
inline bool is_separator(const ListRecord& r) { return r.name[0] == '-'; }

// Removes leading blanks and sets the length to the length without
// trailing blanks.
void trim_name(ListRecord& r);

// One character of a name that is neither a letter of the tables nor "_":
// its 1-based position in the name.
struct ForeignChar {
  char c;
  int32_t position;
};

// Brings every letter of the name (up to its length) to its capital form; an
// underscore becomes a blank; any other character stays as it is and is
// passed to on_foreign. The length is not changed.
template <class OnForeign>
void normalise_letters(ListRecord& r, const LetterTables& t, OnForeign&& on_foreign);

// Every Д followed by Ж becomes Г; the name starts with its first character
// whatever its length, so an empty name becomes one blank of length 1.
void combine_letters(ListRecord& r, const std::array<char, 34>& upper);

// ---------------------------------------------------------------------------

template <class OnForeign>
void normalise_letters(ListRecord& r, const LetterTables& t, OnForeign&& on_foreign) {
  std::array<char, cap::kNameLen> out;
  out.fill(' ');
  for (int32_t p = 0; p < r.name_length; ++p) {
    const char c = r.name[p];
    bool valid = false;
    if (c == '_') valid = true;  // the blank stays in out
    for (int32_t n = 1; n <= 33; ++n) {
      // A small letter needs its capital: a position read in the small
      // table only is as unknown as one read in neither.
      const bool upper_known = n <= t.upper_count;
      const bool lower_known = n <= t.lower_count && upper_known;
      if ((upper_known && c == t.upper[n]) || (lower_known && c == t.lower[n])) {
        out[p] = t.upper[n];
        valid = true;
      }
    }
    if (!valid) {
      out[p] = c;
      on_foreign(ForeignChar{c, p + 1});
    }
  }
  r.name = out;
}

}  // namespace nl
