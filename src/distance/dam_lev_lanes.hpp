// The unit-cost Damerau-Levenshtein distance of up to sixteen names to one
// other name at a time, in the 16-bit elements of 256-bit lanes. Each lane
// gives exactly dam_lev_core's value for its name.
//
// With unit costs, a transposition of a(i1) = b(j) and a(i) = b(j1) that has
// letters deleted between them (i1 < i - 1) and letters inserted between
// them (j1 < j - 1) costs (i - i1 - 1) + 1 + (j - j1 - 1), no less than
// replacing the pairs of the two stretches and inserting or deleting the
// rest; so no table value ever needs it, and the lanes take a transposition
// only where i1 = i - 1 or j1 = j - 1. The earlier cell such a
// transposition starts from is carried along the row (i1 = i - 1) and per
// column (j1 = j - 1), so no cell of the table is fetched at a place that
// differs between the lanes. Only three rows of the table are kept.
#pragma once

#include <cstdint>
#include <vector>

namespace nl {

class DamLevLanes {
 public:
  static constexpr int kLanes = 16;

  // Whether this processor runs the lanes (AVX2); dam_lev_core otherwise.
  static bool available();

  // Takes names[0 .. count-1] (1 <= count <= 16), name l being lengths[l]
  // letters long (1 <= lengths[l] <= 60); the lanes past count repeat the
  // first name.
  void prepare(const unsigned char* const* names, const int* lengths, int count);

  // out[l] = dam_lev_core(name l, lengths[l], b, m) for every lane;
  // 1 <= m <= 60.
  void distances(const unsigned char* b, int m, int32_t* out);

 private:
  int rows_ = 0;                  // the longest name
  std::vector<int16_t> letters_;  // per row 0..rows_, the lanes' letters (-1 past a name's end, and in row 0)
  std::vector<int16_t> lengths_;  // the lanes' name lengths
  std::vector<int16_t> work_;     // three rows, the column carries and the letters of b
};

}  // namespace nl
