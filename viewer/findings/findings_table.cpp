/*
 * Turns stretch pairs and repeated stretches, which hold positions, name codes and numbers, into
 * table rows with names, years and ready texts. Both row builders share fill_stretches for the
 * columns that describe the two stretches, then add their own and hand each row to a callback. The
 * field lists fix the column order and names separately from the filling, so a new column needs
 * both. Names are looked up by position in the run's working list, and FindingsFilter applies the
 * same overlap and distance tests that the rows show.
 */
#include "viewer/findings/findings_table.hpp"

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>

#include "viewer/run/run_folder.hpp"

namespace nl::view {
namespace {

// Three significant digits: 0.322, 0.0123, 1.5e-05.
std::string significant(double v) {
  char buf[64];
  // The g format drops trailing zeros, so a share of 0.5 is written 0.5 and not 0.500.
  std::snprintf(buf, sizeof buf, "%.3g", v);
  return buf;
}

// Names come from the run in code page 1251, while text cells are UTF-8, so the conversion is made
// here, once for all callers.
std::string name_at(const Recomputation& run, int32_t p) { return cp1251_to_utf8(run.position_name(p)); }

// The name of a code as the list spells it at its first position in from..to.
std::string name_of_code(const Recomputation& run, int32_t code, int32_t from, int32_t to) {
  // A plain scan of the range, both ends included. A code that does not occur there gives "?"
  // instead of an error.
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

// The stretch columns shared by both rows.
template <class Row>
void fill_stretches(Row& row, const Recomputation& run, int32_t a_from, int32_t a_to, int32_t b_from, int32_t b_to) {
  // Working-list positions are used as indexes unchanged, here and in the other lookups, so the
  // four ends must be valid positions of this run.
  const auto& mid = run.state().walk.working_list_years;
  const StretchYears y = stretch_years(run, a_from, a_to, b_from, b_to);
  row.a_from_pos = a_from;
  row.a_to_pos = a_to;
  row.b_from_pos = b_from;
  row.b_to_pos = b_to;
  row.a_first_year = y.a_first;
  row.a_last_year = y.a_last;
  row.b_first_year = y.b_first;
  row.b_last_year = y.b_last;
  row.years_apart = y.apart();
  // Not the same as years_apart below 0: stretches that share positions overlap whatever their
  // years say.
  row.overlap = stretches_overlap(run, a_from, a_to, b_from, b_to);
  row.a_first_name = name_at(run, a_from);
  row.a_last_name = name_at(run, a_to);
  row.b_first_name = name_at(run, b_from);
  row.b_last_name = name_at(run, b_to);
  row.a_from_mid_year = mid[size_t(a_from)];
  row.a_to_mid_year = mid[size_t(a_to)];
  row.b_from_mid_year = mid[size_t(b_from)];
  row.b_to_mid_year = mid[size_t(b_to)];
}

// Whether two working-list names are linked through the same names in the
// linking list: both occur there and stand within np positions of each
// other (no separator between) at least once. A pair whose link does not
// pass this way reaches the table only through names close to them (the
// closeness cut-off), not through the names themselves.
class SameNameLinks {
 public:
  // Keeps a reference to the state, so the state must outlive this object.
  explicit SameNameLinks(const WorkingState& s) : s_(s) {}

  bool linked(int32_t a, int32_t b) {
    // Nearness does not depend on which name comes first, so the pair is stored smaller code first
    // and (7, 3) finds the answer kept for (3, 7).
    const auto key = std::minmax(a, b);
    const auto found = known_.find(key);
    if (found != known_.end()) return found->second;
    const bool v = near(a, b);
    // Negative answers are kept too, so a pair that recurs in many rows is searched for only once.
    known_.emplace(key, v);
    return v;
  }

 private:
  // Goes through the places of a and looks outwards from each for b, rather than comparing all
  // places of both names.
  bool near(int32_t a, int32_t b) {
    const ListTables& l = s_.lists;
    const int32_t n = std::clamp(l.kolnam_2, 0, cap::kLinkingEntries - 1);
    // The index of places by name code is built on the first call. It gets at least one slot even
    // when there are no names, so it is not built again.
    if (occurrences_.empty()) {
      occurrences_.resize(size_t(std::max(l.koldif, 0)) + 1);
      for (int32_t j = 1; j <= n; ++j) {
        const int32_t c = l.linking_positions[size_t(j)].name_code;
        // Only positive codes are entered, so slot 0 stays empty; other entries act as separators
        // in the search below.
        if (c > 0 && size_t(c) < occurrences_.size()) occurrences_[size_t(c)].push_back(j);
      }
    }
    if (a <= 0 || b <= 0 || size_t(a) >= occurrences_.size() || size_t(b) >= occurrences_.size()) return false;
    const int32_t R = s_.walk.np;
    for (int32_t j : occurrences_[size_t(a)]) {
      // Each side is searched on its own, nearest place first. With R = 2 and j = 10 these are 9
      // and 8, then 11 and 12; a separator at 11 ends that side, so a match at 12 would not count.
      for (int32_t step : {-1, 1}) {
        for (int32_t d = 1; d <= R; ++d) {
          const int32_t q = j + step * d;
          if (q < 1 || q > n) break;
          const int32_t c = l.linking_positions[size_t(q)].name_code;
          if (c <= 0) break;
          if (c == b) return true;
        }
      }
    }
    return false;
  }

  const WorkingState& s_;
  std::vector<std::vector<int32_t>> occurrences_;
  std::map<std::pair<int32_t, int32_t>, bool> known_;
};

// Limits only the list of ranks; the count of other rows goes on past it.
constexpr size_t kOtherRanksListed = 20;
// A row whose lead pair makes at least this share of its link is carried by
// that pair.
constexpr double kCarriedShare = 0.5;

}  // namespace

namespace {

// The fields with p_value after score.
template <class Row>
std::vector<Field<Row>> with_p_value(std::vector<Field<Row>> f) {
  // The list must have a "score" field: without one the search returns the end, and the place
  // after it is not a valid place to insert. The list is taken by value, so the one it was made
  // from keeps its columns.
  const auto score = std::find_if(f.begin(), f.end(), [](const Field<Row>& x) { return x.key == "score"; });
  f.insert(score + 1, Field<Row>{"p_value", &Row::p_value});
  return f;
}

// A p-value k / (N + 1) with as many decimals as N has digits (at least
// two): 0.001 at N = 999.
Fixed p_value_cell(const std::optional<double>& p, int32_t permutations) {
  // Counts the decimal digits of N: 99 gives 2 and 1000 gives 4. With no permutations the loop
  // does not run and the cell becomes 1.00.
  int decimals = 0;
  for (int64_t n = permutations; n > 0; n /= 10) ++decimals;
  return Fixed{p.value_or(1.0), std::max(decimals, 2)};
}

}  // namespace

// The order of the entries is the order of the columns. Both lists are built once and live until
// the program ends, so callers may keep the reference.
const std::vector<Field<StretchRow>>& stretch_fields(bool p_values) {
  using R = StretchRow;
  static const std::vector<Field<R>> f = {
      {"rank", &R::rank},
      {"a_from_pos", &R::a_from_pos},
      {"a_to_pos", &R::a_to_pos},
      {"a_first_year", &R::a_first_year},
      {"a_last_year", &R::a_last_year},
      {"b_from_pos", &R::b_from_pos},
      {"b_to_pos", &R::b_to_pos},
      {"b_first_year", &R::b_first_year},
      {"b_last_year", &R::b_last_year},
      {"years_apart", &R::years_apart},
      {"overlap", &R::overlap},
      {"pairs", &R::pairs},
      {"class3_pairs", &R::class3_pairs},
      {"mean_link", &R::mean_link},
      {"max_link", &R::max_link},
      {"score", &R::score},
      {"top_names", &R::top_names},
      {"close_only_pairs", &R::close_only_pairs},
      {"lead_pair", &R::lead_pair},
      {"lead_pair_share", &R::lead_pair_share},
      {"carried_by_lead_pair", &R::carried_by_lead_pair},
      {"lead_pair_other_rows", &R::lead_pair_other_rows},
      {"lead_pair_other_ranks", &R::lead_pair_other_ranks},
      {"a_first_name", &R::a_first_name},
      {"a_last_name", &R::a_last_name},
      {"b_first_name", &R::b_first_name},
      {"b_last_name", &R::b_last_name},
      {"shared_names", &R::shared_names},
      {"a_from_mid_year", &R::a_from_mid_year},
      {"a_to_mid_year", &R::a_to_mid_year},
      {"b_from_mid_year", &R::b_from_mid_year},
      {"b_to_mid_year", &R::b_to_mid_year},
  };
  // Derived from the list above, so a column added there appears in both variants.
  static const std::vector<Field<R>> tested = with_p_value(f);
  return p_values ? tested : f;
}

const std::vector<Field<RepeatRow>>& repeat_fields(bool p_values) {
  using R = RepeatRow;
  static const std::vector<Field<R>> f = {
      {"rank", &R::rank},
      {"a_from_pos", &R::a_from_pos},
      {"a_to_pos", &R::a_to_pos},
      {"a_first_year", &R::a_first_year},
      {"a_last_year", &R::a_last_year},
      {"b_from_pos", &R::b_from_pos},
      {"b_to_pos", &R::b_to_pos},
      {"b_first_year", &R::b_first_year},
      {"b_last_year", &R::b_last_year},
      {"years_apart", &R::years_apart},
      {"overlap", &R::overlap},
      {"score", &R::score},
      {"same_names", &R::same_names},
      {"names", &R::names},
      {"length", &R::length},
      {"offset", &R::offset},
      {"a_first_name", &R::a_first_name},
      {"a_last_name", &R::a_last_name},
      {"b_first_name", &R::b_first_name},
      {"b_last_name", &R::b_last_name},
      {"a_from_mid_year", &R::a_from_mid_year},
      {"a_to_mid_year", &R::a_to_mid_year},
      {"b_from_mid_year", &R::b_from_mid_year},
      {"b_to_mid_year", &R::b_to_mid_year},
  };
  // Relies on the "score" entry above, as in stretch_fields.
  static const std::vector<Field<R>> tested = with_p_value(f);
  return p_values ? tested : f;
}

StretchYears stretch_years(const Recomputation& run, int32_t a_from, int32_t a_to, int32_t b_from, int32_t b_to) {
  // The outer years of each stretch: the first year of its first entry and the last year of its
  // last entry, not the smallest and largest year found inside it.
  return StretchYears{run.position_first_year(a_from), run.position_last_year(a_to), run.position_first_year(b_from),
                      run.position_last_year(b_to)};
}

bool stretches_overlap(const Recomputation& run, int32_t a_from, int32_t a_to, int32_t b_from, int32_t b_to) {
  // The ends are included, so 10..20 and 20..30 overlap at position 20.
  if (a_from <= b_to && b_from <= a_to) return true;
  // Strictly below 0, so B may begin in the very year A ends. The distance is measured from A's
  // end to B's beginning, so A is taken as the earlier stretch.
  return stretch_years(run, a_from, a_to, b_from, b_to).apart() < 0;
}

bool FindingsFilter::keep(const Recomputation& run, int32_t a_from, int32_t a_to, int32_t b_from, int32_t b_to,
                          bool count) {
  // Tested before the distance and returning at once, so a finding adds to at most one of the two
  // counters.
  if (!keep_overlap && stretches_overlap(run, a_from, a_to, b_from, b_to)) {
    // A bool adds 0 or 1, so with count false the finding is refused without being counted.
    left_out_overlap += count;
    return false;
  }
  // A distance equal to the minimum passes: with 100 asked for, 100 is kept and 99.5 is left out.
  if (min_years_apart && double(stretch_years(run, a_from, a_to, b_from, b_to).apart()) < *min_years_apart) {
    left_out_years += count;
    return false;
  }
  return true;
}

void each_stretch_row(const Recomputation& run, const std::vector<StretchPair>& found,
                      const std::function<void(const StretchRow&)>& on_row) {
  // Which rows each name pair leads or helps to carry: the rows with that
  // pair among their top names.
  std::map<std::pair<int32_t, int32_t>, std::vector<size_t>> rows_of_pair;
  // Needs a pass of its own before the rows are made, since a row's lead pair may also stand in
  // rows that come later.
  for (size_t n = 0; n < found.size(); ++n) {
    for (const NamePairShare& s : found[n].top_names) rows_of_pair[{s.a, s.b}].push_back(n);
  }
  SameNameLinks same(run.state());
  StretchRow row;
  for (size_t n = 0; n < found.size(); ++n) {
    const StretchPair& r = found[n];
    // The row object is reused, so it is reset each time; otherwise a finding without top names
    // would show the previous lead pair, and the counter of other rows would run on.
    row = StretchRow{};
    row.rank = int64_t(n + 1);
    fill_stretches(row, run, r.a_from, r.a_to, r.b_from, r.b_to);
    row.pairs = r.pairs;
    row.class3_pairs = r.class3_pairs;
    row.mean_link = Fixed{r.mean_link, 1};
    row.max_link = r.max_link;
    row.score = r.score;
    row.p_value = p_value_cell(r.p_value, r.permutations);
    std::vector<std::string> names, close_only;
    for (const NamePairShare& s : r.top_names) {
      // The first name is looked up in A and the second in B, so each is spelled as its own
      // stretch has it.
      const std::string pair = name_of_code(run, s.a, r.a_from, r.a_to) + "~" + name_of_code(run, s.b, r.b_from, r.b_to);
      names.push_back(pair + ":" + significant(s.share));
      if (!same.linked(s.a, s.b)) close_only.push_back(pair);
    }
    row.top_names = joined(names, "; ");
    row.close_only_pairs = joined(close_only, "; ");
    if (!r.top_names.empty()) {
      const NamePairShare& lead = r.top_names.front();
      // Cuts off the share at the last colon. The share itself contains none, so a colon inside a
      // name does no harm.
      row.lead_pair = names.front().substr(0, names.front().rfind(':'));
      row.lead_pair_share = Fixed{lead.share, 3};
      // Tests the unrounded share: 0.4996 is shown as 0.500 but does not count as carried.
      row.carried_by_lead_pair = lead.share >= kCarriedShare;
      std::vector<std::string> ranks;
      // The entry exists, because the first pass registered this row under its own lead pair; that
      // is also why the row has to skip itself. A pair in rows 0 and 4 gives the row of rank 1 the
      // text "5".
      for (size_t other : rows_of_pair[{lead.a, lead.b}]) {
        if (other == n) continue;
        ++row.lead_pair_other_rows;
        if (ranks.size() < kOtherRanksListed) ranks.push_back(std::to_string(other + 1));
      }
      row.lead_pair_other_ranks = joined(ranks, ", ");
    }
    std::vector<std::string> shared;
    // The codes are looked up in A only, so a name that B spells differently appears in A's
    // spelling.
    for (int32_t c : r.shared_names) shared.push_back(name_of_code(run, c, r.a_from, r.a_to));
    row.shared_names = joined(shared, ", ");
    // The callback sees the reused row object, so whoever wants to keep a row must copy it.
    on_row(row);
  }
}

// Works like each_stretch_row, but needs no first pass, as no column here refers to other rows.
void each_repeat_row(const Recomputation& run, const std::vector<RepeatedStretch>& found,
                     const std::function<void(const RepeatRow&)>& on_row) {
  const auto& codes = run.state().walk.working_list_codes;
  RepeatRow row;
  for (size_t n = 0; n < found.size(); ++n) {
    const RepeatedStretch& r = found[n];
    row = RepeatRow{};
    row.rank = int64_t(n + 1);
    fill_stretches(row, run, r.a_from, r.a_to, r.b_from, r.b_to);
    row.score = Fixed{r.score, 1};
    row.p_value = p_value_cell(r.p_value, r.permutations);
    row.same_names = r.same_names;
    std::vector<std::string> names;
    for (int32_t p = r.a_from; p <= r.a_to; ++p) {
      // Place p of A is set against place p + offset of B. With offset 100, A's 10..12 is compared
      // with 110..112, so the shifted positions must also lie within the working list.
      if (codes[size_t(p)] == codes[size_t(p + r.offset)]) {
        names.push_back(name_at(run, p));
      } else {
        names.push_back("*" + name_at(run, p) + "/" + name_at(run, p + r.offset));
      }
    }
    row.names = joined(names, ", ");
    // Both ends count: 10..12 has length 3, places with differing names included.
    row.length = r.a_to - r.a_from + 1;
    row.offset = r.offset;
    on_row(row);
  }
}

std::vector<StretchRow> stretch_rows(const Recomputation& run, const std::vector<StretchPair>& found) {
  std::vector<StretchRow> rows;
  // push_back copies the row, which is needed because the object behind r is overwritten for the
  // next finding.
  each_stretch_row(run, found, [&](const StretchRow& r) { rows.push_back(r); });
  return rows;
}

std::vector<RepeatRow> repeat_rows(const Recomputation& run, const std::vector<RepeatedStretch>& found) {
  std::vector<RepeatRow> rows;
  // Holds the whole table in memory; for long tables the callback form above keeps only one row at
  // a time.
  each_repeat_row(run, found, [&](const RepeatRow& r) { rows.push_back(r); });
  return rows;
}

}  // namespace nl::view
