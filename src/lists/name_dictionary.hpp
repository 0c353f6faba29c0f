// The dictionary of distinct names shared by both lists, the coding of every
// list position by its name's code, the linking codes of the names of the
// linking list, and the ordering of the positions by year inside segments.
#pragma once

#include <cstdint>
#include <vector>

#include "state/list_tables.hpp"

namespace nl {

// Codes both lists into working_positions and linking_positions and fills
// the dictionary tables and koldif, koldif_1, koldif_2. The counts are the
// true numbers even when they go beyond the capacities; the tables are
// written only up to their capacities (a run with such counts stops at
// check_dictionary_limits).
void build_dictionary(ListTables& t);

// Stops the run when a count is beyond its capacity, in the order koldif,
// koldif_1, koldif_2.
void check_dictionary_limits(int32_t koldif, int32_t koldif_1, int32_t koldif_2);

// Orders positions[1..n] by mid_year, keeping equal years in their order;
// separators (name_code 0) stay where they are and nothing crosses them.
void order_positions(PositionEntry* positions, int32_t n);

// The entry of the working list file at each position after the ordering:
// result[p] is the record number (1..kolnam_1) whose name stands at
// position p (result[0] is 0). The same ordering as order_positions, made
// on the record numbers, so that a position can be told by the years its
// entry gives (year_from, year_to) rather than by its middle year.
std::vector<int32_t> working_position_entries(const ListTables& t);

}  // namespace nl
