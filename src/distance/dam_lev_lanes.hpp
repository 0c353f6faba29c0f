// The unit-cost Damerau-Levenshtein distance of eight names of one length to
// one other name at a time, in 256-bit lanes: lane l does, cell by cell, the
// integer operations dam_lev_core does for name l (the transposition cell
// of each lane fetched by one gather), so each lane gives exactly
// dam_lev_core's value.
#pragma once

#include <cstdint>
#include <vector>

namespace nl {

class DamLevLanes {
 public:
  static constexpr int kLanes = 8;

  // Whether this processor runs the lanes (AVX2); dam_lev_core otherwise.
  static bool available();

  // Takes names[0 .. count-1] (1 <= count <= 8), each n letters long
  // (1 <= n <= 60); the lanes past count repeat the first name.
  void prepare(const unsigned char* const* names, int count, int n);

  // out[l] = dam_lev_core(name l, n, b, m) for every lane; 1 <= m <= 60.
  void distances(const unsigned char* b, int m, int32_t* out);

 private:
  int n_ = 0;
  std::vector<int32_t> letters_;   // per row 1..n, the eight lanes' letters
  std::vector<int32_t> last_row_;  // per letter, the eight lanes' last rows (0 between calls)
  std::vector<int32_t> table_;     // (n + 2) x 62 cells of eight lanes
};

}  // namespace nl
