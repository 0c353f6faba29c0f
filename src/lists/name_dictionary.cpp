/*
 * Gives each distinct name of the two lists a code in order of first appearance, and each name of
 * the linking list a second code of its own numbering. One index serves both lists, so a name
 * found in both has a single code. The positions receive these codes, with 0 for a separator, and
 * are then sorted by middle year between separators. Counting runs on past the table sizes, so the
 * limits have to be checked before the codes are used as indexes.
 */
#include "lists/name_dictionary.hpp"
#include "io/stop.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>

#include "io/record_io.hpp"
#include "lists/name_letters.hpp"

namespace nl {
namespace {

struct NameEntry {
  int32_t code;
  int32_t linking_code;  // 0 while the name has not been seen in list 2
};

// Names are compared blank-padded, so the whole 60 characters are the key.
using NameIndex = std::unordered_map<std::string, NameEntry>;

std::string key_of(const ListRecord& r) { return std::string(r.name.data(), r.name.size()); }

float mid_year_of(const ListRecord& r) { return (r.year_from + r.year_to) * 0.5f; }

}  // namespace

// Example: list 1 holds A, B, A and list 2 holds B, C, B. A and B get codes 1 and 2, so koldif_1
// is 2. In list 2, B keeps code 2 with linking code 1, and C gets code 3 with linking code 2. The
// counts are 2 and 1, koldif is 3 and koldif_2 is 2.
void build_dictionary(ListTables& t) {
  NameIndex index;
  index.reserve(static_cast<size_t>(t.kolnam_1) + static_cast<size_t>(t.kolnam_2));
  int32_t koldif = 0;

  // Appends a new code; the tables get it only while there is room.
  auto append = [&](const ListRecord& r) {
    ++koldif;
    if (koldif <= cap::kDistinct) {
      t.distinct_names[koldif] = r.name;
      t.distinct_name_lengths[koldif] = r.name_length;
      t.linking_code_of_name[koldif] = 0;
    }
    return koldif;
  };

  for (int32_t k = 1; k <= t.kolnam_1; ++k) {
    const ListRecord& r = t.working_list_records[k];
    PositionEntry& pos = t.working_positions[k];
    pos.mid_year = mid_year_of(r);
    if (is_separator(r)) {
      pos.name_code = 0;
      continue;
    }
    // A new name enters with code 0 as a placeholder, replaced at once; a known name leaves its
    // entry untouched.
    auto [it, added] = index.try_emplace(key_of(r), NameEntry{0, 0});
    if (added) it->second.code = append(r);
    pos.name_code = it->second.code;
  }
  const int32_t koldif_1 = koldif;

  int32_t koldif_2 = 0;
  for (int32_t j = 1; j <= t.kolnam_2; ++j) {
    const ListRecord& r = t.linking_list_records[j];
    PositionEntry& pos = t.linking_positions[j];
    pos.mid_year = mid_year_of(r);
    if (is_separator(r)) {
      pos.name_code = 0;
      continue;
    }
    auto [it, added] = index.try_emplace(key_of(r), NameEntry{0, 0});
    NameEntry& e = it->second;
    if (added) e.code = append(r);
    pos.name_code = e.code;
    if (e.linking_code != 0) {
      if (e.linking_code <= cap::kDistinct) ++t.linking_name_counts[e.linking_code];
      continue;
    }
    e.linking_code = ++koldif_2;
    if (e.code <= cap::kDistinct) t.linking_code_of_name[e.code] = e.linking_code;
    if (e.linking_code <= cap::kDistinct) {
      t.linking_distinct_names[e.linking_code] = e.code;
      t.linking_name_counts[e.linking_code] = 1;
    }
  }

  t.koldif = koldif;
  t.koldif_1 = koldif_1;
  t.koldif_2 = koldif_2;
}

void check_dictionary_limits(int32_t koldif, int32_t koldif_1, int32_t koldif_2) {
  auto over = [](const char* file, int32_t count, int32_t limit) {
    return finding("list.distinct", file, {std::to_string(count), std::to_string(limit)});
  };
  if (koldif > cap::kDistinct)
    throw stop_because("koldif>LDIFTOTAL!(uprcod)", over("rv-spsk-2.TXT", koldif, cap::kDistinct));
  if (koldif_1 > cap::kWorkingDistinct)
    throw stop_because("koldif_1>LONGDIF!(uprcod)",
                       over("rv-spsk-1.TXT", koldif_1, cap::kWorkingDistinct));
  if (koldif_2 > cap::kDistinct)
    throw stop_because("koldif_2>LDIFTOTAL!(uprcod)", over("rv-spsk-2.TXT", koldif_2, cap::kDistinct));
}

// Separators stay in place and bound the runs sorted. The sort is stable, so names with equal
// middle years keep their list order.
void order_positions(PositionEntry* positions, int32_t n) {
  auto earlier = [](const PositionEntry& a, const PositionEntry& b) {
    return a.mid_year < b.mid_year;
  };
  int32_t begin = 1;
  while (begin <= n) {
    if (positions[begin].name_code == 0) {
      ++begin;
      continue;
    }
    int32_t end = begin;
    while (end <= n && positions[end].name_code != 0) ++end;
    std::stable_sort(positions + begin, positions + end, earlier);
    begin = end;
  }
}

// Repeats the sort of order_positions on entry numbers, taking the years from the records, which
// keep their list order. Element p is the entry now at position p. Both sorts must keep the same
// runs, key and stability, or the two orders part.
std::vector<int32_t> working_position_entries(const ListTables& t) {
  const int32_t n = std::clamp(t.kolnam_1, 0, cap::kWorkingEntries - 1);
  std::vector<int32_t> entry(size_t(n) + 1, 0);
  for (int32_t p = 1; p <= n; ++p) entry[size_t(p)] = p;
  auto earlier = [&](int32_t a, int32_t b) {
    return mid_year_of(t.working_list_records[a]) < mid_year_of(t.working_list_records[b]);
  };
  int32_t begin = 1;
  while (begin <= n) {
    if (is_separator(t.working_list_records[begin])) {
      ++begin;
      continue;
    }
    int32_t end = begin;
    while (end <= n && !is_separator(t.working_list_records[end])) ++end;
    std::stable_sort(entry.begin() + begin, entry.begin() + end, earlier);
    begin = end;
  }
  return entry;
}

}  // namespace nl
