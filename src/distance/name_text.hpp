// Blank-padded name texts as both distances take them.
#pragma once

#include <algorithm>
#include <span>

namespace nl {

// Removes the leading blanks: the text is shifted left and blank-filled at
// the end.
inline void left_justify(std::span<char> text) {
  size_t lead = 0;
  while (lead < text.size() && text[lead] == ' ') ++lead;
  if (lead == 0) return;
  std::copy(text.begin() + static_cast<std::ptrdiff_t>(lead), text.end(), text.begin());
  std::fill(text.end() - static_cast<std::ptrdiff_t>(lead), text.end(), ' ');
}

// The length without trailing blanks.
inline int trimmed_length(std::span<const char> text) {
  size_t n = text.size();
  while (n > 0 && text[n - 1] == ' ') --n;
  return static_cast<int>(n);
}

}  // namespace nl
