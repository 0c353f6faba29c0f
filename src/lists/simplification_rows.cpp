/*
 * Rewrites a name letter by letter through a fixed table of rows, dropping whatever matches no row
 * in use. Rows refer to letters by position, and the loaded capital table supplies the characters.
 * The starting row is what separates the two modes.
 */
#include "lists/simplification_rows.hpp"

#include <string_view>

#include "io/record_io.hpp"
#include "lists/name_letters.hpp"

namespace nl {
namespace {

using namespace letter;

struct Row {
  std::array<int, 7> inputs;  // positions in the capital table, 0 = none
  std::array<int, 2> outputs;
};

// Each of the 33 positions stands in one row, so a letter is mapped once. The three vowel rows
// must stay first, because kFirstConsonantRow skips them by index.
constexpr std::array<Row, 10> kRows{{
    {{kE, kYo, kI, kJ, kY, kEh, kHard}, {kE, 0}},
    {{kA, kO, kU, kSoft, 0, 0, 0}, {kA, 0}},
    {{kYa, kYu, 0, 0, 0, 0, 0}, {kE, kA}},
    {{kB, kV, kP, 0, 0, 0, 0}, {kV, 0}},
    {{kM, kN, 0, 0, 0, 0, 0}, {kN, 0}},
    {{kS, kSh, kZ, kZh, 0, 0, 0}, {kS, 0}},
    {{kShch, 0, 0, 0, 0, 0, 0}, {kS, kB}},
    {{kK, kCh, kG, kH, kC, 0, 0}, {kG, 0}},
    {{kR, kL, 0, 0, 0, 0, 0}, {kL, 0}},
    {{kT, kF, kD, 0, 0, 0, 0}, {kT, 0}},
}};

}  // namespace

SimplifiedName simplify_with_rows(const std::array<char, cap::kNameLen>& name,
                                  const std::array<char, 34>& upper, int first_row,
                                  char fallback) {
  const size_t len = rtrim(std::string_view(name.data(), name.size())).size();
  SimplifiedName out;
  out.name.fill(' ');
  out.length = 0;
  bool produced = false;
  char last = 0;
  // Repeats are collapsed as the letters are produced; only then is the
  // result cut, so it never goes past its 60 characters.
  auto emit = [&](char c) {
    // Dropped characters do not reset the comparison: from the consonant rows on, НАН gives Н.
    // Within mode 1, ЕЯ gives ЕА, since the Е from Я repeats the one before.
    if (produced && c == last) return;
    produced = true;
    last = c;
    if (out.length < cap::kNameLen) out.name[out.length++] = c;
  };
  for (size_t p = 0; p < len; ++p) {
    const char c = name[p];
    for (size_t r = static_cast<size_t>(first_row); r < kRows.size(); ++r) {
      bool match = false;
      for (int n : kRows[r].inputs) {
        // The zero test keeps an unread letter from matching a zero byte in the name.
        if (n != 0 && upper[n] != 0 && upper[n] == c) match = true;
      }
      if (!match) continue;
      for (int n : kRows[r].outputs) {
        if (n != 0) emit(upper[n]);
      }
    }
  }
  if (!produced) {
    out.name[0] = fallback;
    out.length = 1;
  }
  return out;
}

}  // namespace nl
