#include "distance/21_DamLevDist.hpp"

#include <algorithm>

namespace nl {

int32_t dam_lev_core(const unsigned char* a, int l1, const unsigned char* b, int l2,
                     DamLevWork& work) {
  // h[i + 1][j + 1] holds H(i, j); row 0 and column 0 are far beyond any
  // distance, so that a transposition without an earlier matching letter
  // (i1 or j1 zero) never wins and needs no test.
  constexpr int32_t kFar = 1 << 20;
  auto& h = work.h;
  auto& last_row = work.last_row;
  for (int j = 0; j <= l2 + 1; ++j) h[0][j] = kFar;
  for (int i = 0; i <= l1; ++i) {
    h[i + 1][0] = kFar;
    h[i + 1][1] = i;
  }
  for (int j = 1; j <= l2; ++j) h[1][j + 1] = j;
  for (int i = 1; i <= l1; ++i) {
    const unsigned char ai = a[i - 1];
    int32_t* row = h[i + 1];
    const int32_t* up = h[i];
    int db = 0;  // the last column of this row whose letter equals a(i)
    int32_t left = row[1];  // H(i, j - 1)
    for (int j = 1; j <= l2; ++j) {
      const unsigned char bj = b[j - 1];
      const int i1 = last_row[bj];  // the last row before i whose letter equals b(j)
      const int j1 = db;
      const int32_t diag = up[j];
      const int32_t edit = std::min({left, up[j + 1], diag}) + 1;
      // Equal letters: the diagonal, and this column becomes the row's last
      // match (selected without a branch: the test is unpredictable).
      const int32_t same = -static_cast<int32_t>(ai == bj);
      const int32_t v = (diag & same) | (edit & ~same);
      db = (j & same) | (db & ~same);
      left = std::min(v, h[i1][j1] + (i - i1 - 1) + 1 + (j - j1 - 1));
      row[j + 1] = left;
    }
    last_row[ai] = i;
  }
  for (int i = 0; i < l1; ++i) last_row[a[i]] = 0;
  return h[l1 + 1][l2 + 1];
}

}  // namespace nl
