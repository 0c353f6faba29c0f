// The letter rows shared by the two simplification modes: each row maps a
// set of capital letters to one or two output letters. Mode 1 uses every
// row, mode 2 only the consonant rows.
#pragma once

#include <array>
#include <cstdint>

#include "state/capacities.hpp"

namespace nl {

struct SimplifiedName {
  std::array<char, cap::kNameLen> name;  // blank-padded
  int32_t length;
};

// The first consonant row (Б В П); the rows before it are the vowel rows.
constexpr int kFirstConsonantRow = 3;

// Maps the name (up to its length without trailing blanks) through the rows
// from first_row on, collapses repeated letters over the whole produced
// sequence, then cuts the result to 60 letters. When nothing is produced the
// result is `fallback` of length 1.
SimplifiedName simplify_with_rows(const std::array<char, cap::kNameLen>& name,
                                  const std::array<char, 34>& upper, int first_row,
                                  char fallback);

}  // namespace nl
