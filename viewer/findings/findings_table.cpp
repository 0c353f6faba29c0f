#include "viewer/findings/findings_table.hpp"

#include <algorithm>
#include <cstdio>
#include <ostream>

#include "viewer/findings/permutation_run.hpp"
#include "viewer/run/run_folder.hpp"

namespace nl::view {
namespace {

std::string fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// Three significant digits: 0.322, 0.0123, 1.5e-05.
std::string significant(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3g", v);
  return buf;
}

std::string name_at(const Recomputation& run, int32_t p) { return cp1251_to_utf8(run.position_name(p)); }

// The name of a code as the list spells it at its first position in from..to.
std::string name_of_code(const Recomputation& run, int32_t code, int32_t from, int32_t to) {
  const auto& codes = run.state().walk.working_list_codes;
  for (int32_t p = from; p <= to; ++p) {
    if (codes[size_t(p)] == code) return name_at(run, p);
  }
  return "?";
}

std::string joined(const std::vector<std::string>& items, const char* between) {
  std::string s;
  for (size_t n = 0; n < items.size(); ++n) {
    if (n > 0) s += between;
    s += items[n];
  }
  return s;
}

void stretch_columns(std::vector<std::string>& row, const Recomputation& run, int32_t a_from,
                     int32_t a_to, int32_t b_from, int32_t b_to) {
  const auto& years = run.state().walk.working_list_years;
  for (int32_t v : {a_from, a_to, years[size_t(a_from)], years[size_t(a_to)], b_from, b_to,
                    years[size_t(b_from)], years[size_t(b_to)]}) {
    row.push_back(std::to_string(v));
  }
}

void name_columns(std::vector<std::string>& row, const Recomputation& run, int32_t a_from,
                  int32_t a_to, int32_t b_from, int32_t b_to) {
  const auto& years = run.state().walk.working_list_years;
  row.push_back(std::to_string(int64_t(years[size_t(b_from)]) - years[size_t(a_from)]));
  for (int32_t p : {a_from, a_to, b_from, b_to}) row.push_back(name_at(run, p));
}

const std::vector<std::string> kStretchColumns = {
    "rank",         "a_from_pos",  "a_to_pos",     "a_from_year",  "a_to_year",   "b_from_pos",
    "b_to_pos",     "b_from_year", "b_to_year",    "pairs",        "class3_pairs", "mean_link",
    "max_link",     "score",       "top_names",    "years_apart",  "a_first_name", "a_last_name",
    "b_first_name", "b_last_name", "shared_names"};
const std::vector<std::string> kRepeatColumns = {
    "rank",      "a_from_pos", "a_to_pos", "a_from_year", "a_to_year",   "b_from_pos",   "b_to_pos",
    "b_from_year", "b_to_year", "score",   "same_names",  "names",       "length",       "offset",
    "years_apart", "a_first_name", "a_last_name", "b_first_name", "b_last_name"};

// The columns with p_value after score when a test ran.
std::vector<std::string> with_p_value(const std::vector<std::string>& columns, bool p_values) {
  std::vector<std::string> c = columns;
  if (p_values) c.insert(std::find(c.begin(), c.end(), "score") + 1, "p_value");
  return c;
}

std::string p_cell(const std::optional<double>& p) { return p ? p_value_text(*p) : ""; }

std::vector<std::string> stretch_row(const Recomputation& run, const StretchPair& r, size_t rank, bool p_values) {
  std::vector<std::string> row{std::to_string(rank)};
  stretch_columns(row, run, r.a_from, r.a_to, r.b_from, r.b_to);
  row.push_back(std::to_string(r.pairs));
  row.push_back(std::to_string(r.class3_pairs));
  row.push_back(fixed(r.mean_link, 1));
  row.push_back(std::to_string(r.max_link));
  row.push_back(std::to_string(r.score));
  if (p_values) row.push_back(p_cell(r.p_value));
  std::vector<std::string> names;
  for (const NamePairShare& s : r.top_names) {
    names.push_back(name_of_code(run, s.a, r.a_from, r.a_to) + "~" + name_of_code(run, s.b, r.b_from, r.b_to) +
                    ":" + significant(s.share));
  }
  row.push_back(joined(names, "; "));
  name_columns(row, run, r.a_from, r.a_to, r.b_from, r.b_to);
  std::vector<std::string> shared;
  for (int32_t c : r.shared_names) shared.push_back(name_of_code(run, c, r.a_from, r.a_to));
  row.push_back(joined(shared, ", "));
  return row;
}

std::vector<std::string> repeat_row(const Recomputation& run, const RepeatedStretch& r, size_t rank,
                                    bool p_values) {
  const auto& codes = run.state().walk.working_list_codes;
  std::vector<std::string> row{std::to_string(rank)};
  stretch_columns(row, run, r.a_from, r.a_to, r.b_from, r.b_to);
  row.push_back(fixed(r.score, 1));
  if (p_values) row.push_back(p_cell(r.p_value));
  row.push_back(std::to_string(r.same_names));
  std::vector<std::string> names;
  for (int32_t p = r.a_from; p <= r.a_to; ++p) {
    if (codes[size_t(p)] == codes[size_t(p + r.offset)]) {
      names.push_back(name_at(run, p));
    } else {
      names.push_back("*" + name_at(run, p) + "/" + name_at(run, p + r.offset));
    }
  }
  row.push_back(joined(names, ", "));
  row.push_back(std::to_string(r.a_to - r.a_from + 1));
  row.push_back(std::to_string(r.offset));
  name_columns(row, run, r.a_from, r.a_to, r.b_from, r.b_to);
  return row;
}

// Rows one at a time: a table may have tens of thousands of them.
template <class Found, class Row>
void write_tsv(std::ostream& out, const std::vector<std::string>& columns, const Found& found, Row row) {
  out << joined(columns, "\t") << "\n";
  for (size_t n = 0; n < found.size(); ++n) out << joined(row(found[n], n + 1), "\t") << "\n";
}

}  // namespace

FindingsTable stretches_table(const Recomputation& run, const std::vector<StretchPair>& found, bool p_values) {
  FindingsTable t;
  t.columns = with_p_value(kStretchColumns, p_values);
  for (size_t n = 0; n < found.size(); ++n) t.rows.push_back(stretch_row(run, found[n], n + 1, p_values));
  return t;
}

FindingsTable repeats_table(const Recomputation& run, const std::vector<RepeatedStretch>& found, bool p_values) {
  FindingsTable t;
  t.columns = with_p_value(kRepeatColumns, p_values);
  for (size_t n = 0; n < found.size(); ++n) t.rows.push_back(repeat_row(run, found[n], n + 1, p_values));
  return t;
}

void write_stretches_tsv(std::ostream& out, const Recomputation& run, const std::vector<StretchPair>& found,
                         bool p_values) {
  write_tsv(out, with_p_value(kStretchColumns, p_values), found,
            [&](const StretchPair& r, size_t rank) { return stretch_row(run, r, rank, p_values); });
}

void write_repeats_tsv(std::ostream& out, const Recomputation& run, const std::vector<RepeatedStretch>& found,
                       bool p_values) {
  write_tsv(out, with_p_value(kRepeatColumns, p_values), found,
            [&](const RepeatedStretch& r, size_t rank) { return repeat_row(run, r, rank, p_values); });
}

std::string to_tsv(const FindingsTable& table) {
  std::string s = joined(table.columns, "\t") + "\n";
  for (const auto& row : table.rows) s += joined(row, "\t") + "\n";
  return s;
}

}  // namespace nl::view
