/*
 * Starts the shared row mapping at the consonant rows and takes the fallback letter from the
 * loaded table.
 */
#include "lists/12_upr02.hpp"

#include "lists/name_letters.hpp"

namespace nl {

SimplifiedName simplify_mode_2(const std::array<char, cap::kNameLen>& name,
                               const std::array<char, 34>& upper_letters) {
  return simplify_with_rows(name, upper_letters, kFirstConsonantRow,
                            upper_letters[letter::kA]);
}

}  // namespace nl
