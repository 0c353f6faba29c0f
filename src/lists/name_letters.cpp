/*
 * Rewrites a name inside its fixed 60-character field, refilling the freed end with blanks so that
 * equal names stay equal byte for byte.
 */
#include "lists/name_letters.hpp"

#include <algorithm>

#include "io/record_io.hpp"

namespace nl {

void trim_name(ListRecord& r) {
  const std::string_view all(r.name.data(), r.name.size());
  const size_t first = all.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    r.name.fill(' ');
    r.name_length = 0;
    return;
  }
  if (first > 0) {
    // The ranges overlap, but copying forward to an earlier place reads each character before it
    // is overwritten.
    std::copy(r.name.begin() + first, r.name.end(), r.name.begin());
    std::fill(r.name.end() - first, r.name.end(), ' ');
  }
  r.name_length = static_cast<int32_t>(rtrim(std::string_view(r.name.data(), r.name.size())).size());
}

void combine_letters(ListRecord& r, const std::array<char, 34>& upper) {
  const char d = upper[letter::kD], zh = upper[letter::kZh], g = upper[letter::kG];
  std::array<char, cap::kNameLen> out;
  out.fill(' ');
  out[0] = r.name[0];
  int32_t len = 1;
  for (int32_t p = 1; p < r.name_length; ++p) {
    // The test looks at the input name, so ДДЖ becomes ДГ.
    if (zh != 0 && r.name[p] == zh && r.name[p - 1] == d) {
      // Replaces the Д written one step earlier, so ДЖ shortens the name by one.
      out[len - 1] = g;
    } else {
      out[len++] = r.name[p];
    }
  }
  r.name = out;
  r.name_length = len;
}

}  // namespace nl
