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
// differs between the lanes.
//
// Columns 1..p of the table depend on the first p letters of the other name
// only: the table of the last call is kept, and a call whose name begins
// with the same p letters computes columns p + 1.. alone (taking the other
// names in sorted order makes p large).
#pragma once

#include <cstdint>
#include <vector>

namespace nl {

class DamLevLanes {
 public:
  static constexpr int kLanes = 16;

  // Only where kernel_path_runs(KernelPath::avx2).
  // Takes names[0 .. count-1] (1 <= count <= 16), name l being lengths[l]
  // letters long (1 <= lengths[l] <= 60); the lanes past count repeat the
  // first name. The other names will be at most longest letters long
  // (1 <= longest <= 60).
  void prepare(const unsigned char* const* names, const int* lengths, int count, int longest);

  // out[l] = dam_lev_core(name l, lengths[l], b, m) for every lane;
  // 1 <= m <= longest.
  void distances(const unsigned char* b, int m, int32_t* out);

 private:
  int rows_ = 0;                  // the longest name
  int stride_ = 0;                // columns 0..longest + 1 of a row of the tables
  std::vector<int16_t> letters_;  // per row 0..rows_, the lanes' letters (-1 past a name's end, and in row 0)
  std::vector<int16_t> lengths_;  // the lanes' name lengths
  std::vector<int16_t> table_;    // rows 0..rows_ + 1 of the distances
  std::vector<int16_t> along_;    // rows 0..rows_ of the transposition carried along the row
  std::vector<int16_t> work_;     // the column carries and the letters of b
  std::vector<unsigned char> last_;  // the other name of the last call, whose columns the table holds
};

}  // namespace nl
