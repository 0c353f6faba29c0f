// The two tables of findings: the linked stretch pairs and the repeated
// stretches of a run, one row per finding.
//
// A row is a plain struct of named values (StretchRow, RepeatRow); the
// table's columns are a list of fields, each a stable English name and the
// member it shows (stretch_fields(), repeat_fields()). The writers of
// table_writers.hpp write any row through its field list, so a new column is
// a member of the row, the line that fills it, and one line in the list.
// The same rows go to the command line (TSV, CSV, JSON) and to the pass page.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "viewer/run/recompute.hpp"
#include "findings/repeats.hpp"
#include "findings/stretches.hpp"

namespace nl::view {

// A real number written with a fixed number of decimals.
struct Fixed {
  double value = 0;
  int decimals = 1;
};

// The value of one cell: a whole number, a year as a list gives it (a
// 32-bit real, written in its shortest form: 862, 862.5), a real number with
// fixed decimals, yes/no, or a text (UTF-8).
using Cell = std::variant<int64_t, float, Fixed, bool, std::string>;

// One column: its stable name and the member of the row it shows.
template <class Row>
struct Field {
  using Member = std::variant<int64_t Row::*, float Row::*, Fixed Row::*, bool Row::*, std::string Row::*>;
  std::string_view key;
  Member member;

  Cell cell(const Row& row) const {
    return std::visit([&](auto m) { return Cell(row.*m); }, member);
  }
};

// The cells of a row in the order of its fields.
template <class Row>
std::vector<Cell> cells_of(const std::vector<Field<Row>>& fields, const Row& row) {
  std::vector<Cell> cells;
  cells.reserve(fields.size());
  for (const Field<Row>& f : fields) cells.push_back(f.cell(row));
  return cells;
}

template <class Row>
std::vector<std::string_view> keys_of(const std::vector<Field<Row>>& fields) {
  std::vector<std::string_view> keys;
  for (const Field<Row>& f : fields) keys.push_back(f.key);
  return keys;
}

// One linked stretch pair. The years of a stretch are those its list file
// gives: the first year of the entry at its first position and the last
// year of the entry at its last position; the middle years the walk uses
// ((first + last) / 2, truncated) stand in columns of their own.
struct StretchRow {
  int64_t rank = 0;
  int64_t a_from_pos = 0, a_to_pos = 0;
  float a_first_year = 0, a_last_year = 0;
  int64_t b_from_pos = 0, b_to_pos = 0;
  float b_first_year = 0, b_last_year = 0;
  float years_apart = 0;  // b_first_year - a_last_year; below 0 when they overlap
  bool overlap = false;   // A and B share positions or years
  int64_t pairs = 0, class3_pairs = 0;
  Fixed mean_link{0, 1};
  int64_t max_link = 0;
  int64_t score = 0;
  Fixed p_value{1, 3};  // with a permutation test: --permutations
  std::string top_names;         // "a~b:share; ..." (share of the region's link, 3 significant digits)
  std::string close_only_pairs;  // the pairs of top_names linked only through close, not the same, names
  std::string lead_pair;         // the first pair of top_names, "a~b"
  Fixed lead_pair_share{0, 3};
  bool carried_by_lead_pair = false;  // the lead pair makes at least half of the link
  int64_t lead_pair_other_rows = 0;   // other rows of the table with the lead pair among their top_names
  std::string lead_pair_other_ranks;  // their ranks, ", " between them (the first 20)
  std::string a_first_name, a_last_name, b_first_name, b_last_name;
  std::string shared_names;  // names in both stretches, in the order of A
  int64_t a_from_mid_year = 0, a_to_mid_year = 0, b_from_mid_year = 0, b_to_mid_year = 0;
};

// One repeated stretch; the stretch columns as in StretchRow.
struct RepeatRow {
  int64_t rank = 0;
  int64_t a_from_pos = 0, a_to_pos = 0;
  float a_first_year = 0, a_last_year = 0;
  int64_t b_from_pos = 0, b_to_pos = 0;
  float b_first_year = 0, b_last_year = 0;
  float years_apart = 0;
  bool overlap = false;
  Fixed score{0, 1};
  Fixed p_value{1, 3};  // with a permutation test: --permutations
  int64_t same_names = 0;
  std::string names;  // the names of A in order; "*a/b" where B holds another name
  int64_t length = 0, offset = 0;
  std::string a_first_name, a_last_name, b_first_name, b_last_name;
  int64_t a_from_mid_year = 0, a_to_mid_year = 0, b_from_mid_year = 0, b_to_mid_year = 0;
};

// The columns; with `p_values` (a permutation test ran) p_value follows score.
const std::vector<Field<StretchRow>>& stretch_fields(bool p_values = false);
const std::vector<Field<RepeatRow>>& repeat_fields(bool p_values = false);

// The years of a finding's two stretches, from its four end positions.
struct StretchYears {
  float a_first, a_last, b_first, b_last;
  float apart() const { return b_first - a_last; }
};
StretchYears stretch_years(const Recomputation& run, int32_t a_from, int32_t a_to, int32_t b_from, int32_t b_to);
// A and B share positions, or B begins before A ends.
bool stretches_overlap(const Recomputation& run, int32_t a_from, int32_t a_to, int32_t b_from, int32_t b_to);

// The filters of both tables: a finding whose A and B overlap is left out
// unless asked for (--overlap), and with a least distance (--min-years-apart
// Y) one whose B begins less than Y years after A ends. Each counts what it
// left out (a finding left out for overlapping is not counted again).
struct FindingsFilter {
  bool keep_overlap = false;
  std::optional<double> min_years_apart;
  int64_t left_out_overlap = 0, left_out_years = 0;

  // Whether the filters let the finding through; one they refuse is counted
  // when `count` is true (a finding that would be shown but for the filter).
  bool keep(const Recomputation& run, int32_t a_from, int32_t a_to, int32_t b_from, int32_t b_to,
            bool count = true);
  int64_t left_out() const { return left_out_overlap + left_out_years; }
};

// The rows of found stretch pairs, ranked 1, 2, ... in the order given, one
// at a time (a table may have a hundred thousand rows). The carriers
// (lead_pair_other_rows) are counted among the findings given.
void each_stretch_row(const Recomputation& run, const std::vector<StretchPair>& found,
                      const std::function<void(const StretchRow&)>& on_row);
void each_repeat_row(const Recomputation& run, const std::vector<RepeatedStretch>& found,
                     const std::function<void(const RepeatRow&)>& on_row);
// All of them at once (the pass page's few rows).
std::vector<StretchRow> stretch_rows(const Recomputation& run, const std::vector<StretchPair>& found);
std::vector<RepeatRow> repeat_rows(const Recomputation& run, const std::vector<RepeatedStretch>& found);

}  // namespace nl::view
