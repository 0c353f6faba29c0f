#include "links/simple_links.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

namespace nl {

namespace {

// Calls pair(a, b) with the linking codes of every pair of positions the
// count visits: from each name, up to np positions on, cut at the first
// separator; a pair where either position has no linking code (a name
// beyond the first K codes) is left out.
template <typename Pair>
void for_each_near_pair(const ListTables& lists, int32_t np, Pair pair) {
  const int32_t K = lists.koldif_2;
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
      pair(a, b);
    }
  }
}

}  // namespace

void count_simple_links(const ListTables& lists, int32_t np, LinkTables& links) {
  const int32_t K = lists.koldif_2;
  int32_t* tri = links.simple_links.data();
  const int64_t entries = static_cast<int64_t>(K) * (K + 1) / 2;
  std::memset(tri + 1, 0, sizeof(int32_t) * static_cast<size_t>(entries));

  for_each_near_pair(lists, np, [&](int32_t a, int32_t b) {
    if (a == b) {
      tri[packed_index(a, a, K)] += 2;
    } else {
      tri[packed_index(std::min(a, b), std::max(a, b), K)] += 1;
    }
  });
}

bool list_simple_links(const ListTables& lists, int32_t np, SimpleLinkList& out) {
  out.clear();
  const int32_t n = lists.kolnam_2;
  const auto& pos = lists.linking_positions;
  // The pairs the loop visits: from each name, up to np positions on, cut
  // at the first separator.
  constexpr int64_t kMaxPairs = int64_t{1} << 21;
  int64_t pairs = 0;
  int64_t separator = static_cast<int64_t>(n) + 1;  // the first position > j that is one
  for (int64_t j = n; j >= 1; --j) {
    if (pos[j].name_code > 0) {
      const int64_t reach = std::min<int64_t>(np, separator - 1 - j);
      if (reach > 0) pairs += reach;
    } else {
      separator = j;
    }
  }
  if (pairs > kMaxPairs) return false;

  // Each visited pair of codes as one key, smaller code first; sorted, the
  // runs of equal keys are the counts.
  std::vector<uint64_t> keys;
  keys.reserve(static_cast<size_t>(pairs));
  for_each_near_pair(lists, np, [&](int32_t a, int32_t b) {
    keys.push_back(uint64_t(uint32_t(std::min(a, b))) << 32 | uint32_t(std::max(a, b)));
  });
  std::sort(keys.begin(), keys.end());
  for (size_t i = 0; i < keys.size();) {
    size_t e = i + 1;
    while (e < keys.size() && keys[e] == keys[i]) ++e;
    const int32_t c1 = int32_t(keys[i] >> 32), c2 = int32_t(keys[i] & 0xffffffffu);
    // The same name is counted from both of its occurrences.
    const int64_t count = static_cast<int64_t>(e - i) * (c1 == c2 ? 2 : 1);
    out.push_back({c1, c2, static_cast<int32_t>(count)});
    i = e;
  }
  return true;
}

}  // namespace nl
