#include "links/simple_links.hpp"

#include <algorithm>
#include <cstring>

namespace nl {

void count_simple_links(const ListTables& lists, int32_t np, LinkTables& links) {
  const int32_t K = lists.koldif_2;
  int32_t* tri = links.simple_links.data();
  const int64_t entries = static_cast<int64_t>(K) * (K + 1) / 2;
  std::memset(tri + 1, 0, sizeof(int32_t) * static_cast<size_t>(entries));

  const int32_t n = lists.kolnam_2;
  const auto& pos = lists.linking_positions;
  // Linking code of each position, 0 at a separator (or a name without one).
  auto code_at = [&](int64_t j) -> int32_t {
    const int32_t c = pos[j].name_code;
    if (c <= 0 || c > cap::kDistinct) return 0;
    const int32_t l = lists.linking_code_of_name[c];
    return l <= K ? l : 0;
  };
  for (int64_t j = 1; j <= n; ++j) {
    if (pos[j].name_code <= 0) continue;
    const int32_t a = code_at(j);
    const int64_t last = std::min<int64_t>(j + static_cast<int64_t>(np), n);
    for (int64_t i = j + 1; i <= last; ++i) {
      if (pos[i].name_code <= 0) break;
      const int32_t b = code_at(i);
      if (a == 0 || b == 0) continue;
      if (a == b) {
        tri[packed_index(a, a, K)] += 2;
      } else {
        tri[packed_index(std::min(a, b), std::max(a, b), K)] += 1;
      }
    }
  }
}

}  // namespace nl
