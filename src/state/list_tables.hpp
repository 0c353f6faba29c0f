// Tables of the list loading stage: the lists as read, the dictionary of
// distinct names and the coded position tables. All 1-based.
#pragma once

#include <array>
#include <cstdint>

#include "state/capacities.hpp"

namespace nl {

struct ListRecord {
  std::array<char, cap::kNameLen> name;  // blank-padded
  int32_t name_length;
  float year_from;
  float year_to;
};

struct PositionEntry {
  int32_t name_code;  // 0 for a separator
  float mid_year;
};

struct ListTables {
  std::array<ListRecord, cap::kWorkingEntries> working_list_records;
  std::array<ListRecord, cap::kLinkingEntries> linking_list_records;
  int32_t kolnam_1, kolnam_2;
  int32_t list_number_1, list_number_2;
  std::array<char, cap::kTitleLen> lnam1, lnam2;  // blank-padded titles
  int32_t first_year_1, last_year_1, first_year_2, last_year_2;
  std::array<char, 34> lower_letters, upper_letters;  // entries 1..33
  int32_t simplification_mode;

  std::array<PositionEntry, cap::kWorkingEntries> working_positions;
  std::array<PositionEntry, cap::kLinkingEntries> linking_positions;
  std::array<std::array<char, cap::kNameLen>, cap::kDistinct + 1> distinct_names;
  std::array<int32_t, cap::kDistinct + 1> distinct_name_lengths;
  std::array<int32_t, cap::kDistinct + 1> linking_code_of_name;
  std::array<int32_t, cap::kDistinct + 1> linking_distinct_names;
  std::array<int32_t, cap::kDistinct + 1> linking_name_counts;
  int32_t koldif, koldif_1, koldif_2;
};

}  // namespace nl
