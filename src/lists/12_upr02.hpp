#pragma once

#include "lists/simplification_rows.hpp"

namespace nl {

// The simplified skeleton of consonants: vowels, Й, Ъ and Ь drop out, every
// consonant goes to the representative of its row, repeats collapse, and a
// name with no consonants becomes the single letter А.
SimplifiedName simplify_mode_2(const std::array<char, cap::kNameLen>& name,
                               const std::array<char, 34>& upper_letters);

}  // namespace nl
