#pragma once

#include "lists/simplification_rows.hpp"

namespace nl {

// Simplification of vowels and consonants: every letter goes to the
// representative of its row (Я and Ю to two letters), repeats collapse, and
// a name with no letters becomes one blank.
SimplifiedName simplify_mode_1(const std::array<char, cap::kNameLen>& name,
                               const std::array<char, 34>& upper_letters);

}  // namespace nl
