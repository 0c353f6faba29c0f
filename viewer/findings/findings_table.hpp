// The two tables of findings as text: the linked stretch pairs and the
// repeated stretches of a run, one row per finding, every cell a UTF-8 text.
// The same rows go to the tab-separated output of the command line and to
// the pass page.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/run/recompute.hpp"
#include "findings/repeats.hpp"
#include "findings/stretches.hpp"

namespace nl::view {

struct FindingsTable {
  std::vector<std::string> columns;
  std::vector<std::vector<std::string>> rows;
};

// Columns: rank, a_from_pos, a_to_pos, a_from_year, a_to_year, b_from_pos,
// b_to_pos, b_from_year, b_to_year, pairs, class3_pairs, mean_link (one
// decimal), max_link, score, top_names ("a~b:share; ..." with the share of
// the region's normalised link in three significant digits), years_apart (b_from_year
// - a_from_year), a_first_name, a_last_name, b_first_name, b_last_name,
// shared_names (the names in both stretches, in the order of A, ", "
// between them).
// With `p_values` (a permutation test ran) a column p_value follows score.
FindingsTable stretches_table(const Recomputation& run, const std::vector<StretchPair>& found,
                              bool p_values = false);

// Columns: rank, the same eight stretch columns, score (one decimal),
// same_names, names (the names of A in order, ", " between them; a position
// whose name differs in B is written "*a/b"), length, offset, years_apart,
// a_first_name, a_last_name, b_first_name, b_last_name.
FindingsTable repeats_table(const Recomputation& run, const std::vector<RepeatedStretch>& found,
                            bool p_values = false);

// A header row of the column names, then the rows; cells separated by tabs,
// records ended by LF.
std::string to_tsv(const FindingsTable& table);
// The same text of both tables written row by row, as it is made.
void write_stretches_tsv(std::ostream& out, const Recomputation& run, const std::vector<StretchPair>& found,
                         bool p_values = false);
void write_repeats_tsv(std::ostream& out, const Recomputation& run, const std::vector<RepeatedStretch>& found,
                       bool p_values = false);

}  // namespace nl::view
