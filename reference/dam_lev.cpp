#include "reference/dam_lev.hpp"

#include <algorithm>

#include "distance/name_text.hpp"
#include "io/record_io.hpp"

namespace nl::reference {

namespace {

// The distance as a full table H(0..l1, 0..l2) of unit costs, with the last
// matching row searched backward for every cell.
int32_t table_distance(const char* a, int l1, const char* b, int l2) {
  thread_local int32_t h[cap::kNameLen + 1][cap::kNameLen + 1];
  const int32_t del = 1, ins = 1, repl = 1, trans = 1;
  h[0][0] = 0;
  for (int i = 1; i <= l1; ++i) h[i][0] = i * del;
  for (int j = 1; j <= l2; ++j) h[0][j] = j * ins;
  for (int i = 1; i <= l1; ++i) {
    int db = 0;  // the last column of this row whose letter equals a(i)
    for (int j = 1; j <= l2; ++j) {
      int i1 = 0;  // the last row before i whose letter equals b(j)
      for (int r = i - 1; r >= 1; --r) {
        if (a[r - 1] == b[j - 1]) {
          i1 = r;
          break;
        }
      }
      const int j1 = db;
      if (a[i - 1] == b[j - 1]) {
        h[i][j] = h[i - 1][j - 1];
        db = j;
      } else {
        h[i][j] = std::min({h[i][j - 1] + ins, h[i - 1][j] + del, h[i - 1][j - 1] + repl});
      }
      if (i1 > 0 && j1 > 0) {
        h[i][j] = std::min(h[i][j], h[i1 - 1][j1 - 1] + (i - i1 - 1) * del + trans +
                                        (j - j1 - 1) * ins);
      }
    }
  }
  return h[l1][l2];
}

}  // namespace

int32_t DamLevDist(NameText& first, NameText& second, int32_t l1, int32_t l2) {
  if (l1 > cap::kNameLen || l2 > cap::kNameLen) {
    throw StopRun::with_text("DamLevDist:too long name");
  }
  left_justify(first);
  left_justify(second);
  if (trimmed_length(first) != l1 || trimmed_length(second) != l2) {
    throw StopRun::with_text("DamLevDist:wrong name size");
  }
  if (l1 + l2 == 0) return 0;
  return table_distance(first.data(), l1, second.data(), l2);
}

}  // namespace nl::reference
