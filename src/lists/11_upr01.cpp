/*
 * Sends the name through all the rows, vowels included, with a blank as fallback.
 */
#include "lists/11_upr01.hpp"

namespace nl {

SimplifiedName simplify_mode_1(const std::array<char, cap::kNameLen>& name,
                               const std::array<char, 34>& upper_letters) {
  return simplify_with_rows(name, upper_letters, 0, ' ');
}

}  // namespace nl
