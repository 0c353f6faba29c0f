// Tables of the list loading stage: the lists as read, the dictionary of
// distinct names and the coded position tables. All 1-based.
#pragma once

#include <array>
#include <cstdint>

#include "state/capacities.hpp"

namespace nl {

// One list entry as read (the name simplified in place by the list stage).
struct ListRecord {
  std::array<char, cap::kNameLen> name;  // blank-padded; a separator begins with '-'
  int32_t name_length;                   // letters of the name as read
  float year_from;
  float year_to;
};

// One position of a coded list.
struct PositionEntry {
  int32_t name_code;  // the code in distinct_names; 0 for a separator
  float mid_year;     // the middle of the entry's span of years
};

struct ListTables {
  // The two lists as read: entries 1..kolnam_1 and 1..kolnam_2.
  std::array<ListRecord, cap::kWorkingEntries> working_list_records;
  std::array<ListRecord, cap::kLinkingEntries> linking_list_records;
  // Entries of the working list (list 1) and of the linking list (list 2),
  // separators included.
  int32_t kolnam_1, kolnam_2;
  // The numbers in the lists' headers.
  int32_t list_number_1, list_number_2;
  std::array<char, cap::kTitleLen> lnam1, lnam2;  // the lists' titles, blank-padded
  // Per list, year_from of its first entry and year_to of its last, each
  // truncated toward zero.
  int32_t first_year_1, last_year_1, first_year_2, last_year_2;
  // The 33 small and 33 capital letters of the letter tables, entries 1..33.
  std::array<char, 34> lower_letters, upper_letters;
  int32_t simplification_mode;  // 0 none, 1 vowels and consonants, 2 consonant skeleton

  // The coded lists, positions 1..kolnam_1 and 1..kolnam_2, each segment
  // (between separators) sorted by year.
  std::array<PositionEntry, cap::kWorkingEntries> working_positions;
  std::array<PositionEntry, cap::kLinkingEntries> linking_positions;
  // The dictionary: codes 1..koldif_1 are the working list's names, then
  // the names only the linking list has, up to koldif. Blank-padded, with
  // their lengths.
  std::array<std::array<char, cap::kNameLen>, cap::kDistinct + 1> distinct_names;
  std::array<int32_t, cap::kDistinct + 1> distinct_name_lengths;
  // Per name code, its linking code (0 when the linking list lacks the name).
  std::array<int32_t, cap::kDistinct + 1> linking_code_of_name;
  // Per linking code 1..koldif_2, its name code, and how many positions of
  // the linking list hold it.
  std::array<int32_t, cap::kDistinct + 1> linking_distinct_names;
  std::array<int32_t, cap::kDistinct + 1> linking_name_counts;
  // Distinct names of both lists, of the working list, of the linking list.
  int32_t koldif, koldif_1, koldif_2;
};

}  // namespace nl
