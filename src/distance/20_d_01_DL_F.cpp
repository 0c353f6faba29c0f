#include "distance/20_d_01_DL_F.hpp"
#include "io/stop.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <string_view>
#include <vector>

#include "distance/21_DamLevDist.hpp"
#include "distance/closeness_rows.hpp"
#include "distance/22_VF_GP.hpp"
#include "distance/dam_lev_lanes.hpp"
#include "distance/edit_weights.hpp"
#include "distance/phonetic_lanes.hpp"
#include "distance/name_text.hpp"
#include "io/prompt.hpp"
#include "parallel/ordered_blocks.hpp"
#include "parallel/threads.hpp"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace nl {

namespace closeness_rows {

UnitCostTables::UnitCostTables(const ListTables& L, const std::vector<PreparedName>& names,
                               float epsd_cut) {
  for (int32_t total = 0; total <= kTotal; ++total) {
    first_cut[size_t(total)] = kDistance + 1;
    for (int32_t d = kDistance; d >= 0; --d) {
      const float x = closeness_of(static_cast<float>(d), total);
      closeness[size_t(total)][size_t(d)] = x;
      if (d >= 1 && x < epsd_cut) first_cut[size_t(total)] = d;
    }
  }
  std::vector<int32_t> order;
  bool faulty = false;
  for (int32_t j = 1; j <= L.koldif_2; ++j) {
    const PreparedName& b = names[size_t(L.linking_distinct_names[j])];
    if (b.length > cap::kNameLen || b.trimmed != b.length) {
      faulty = true;
    } else {
      longest = std::max(longest, b.length);
    }
    order.push_back(j);
  }
  if (!faulty) {
    std::stable_sort(order.begin(), order.end(), [&](int32_t x, int32_t y) {
      const PreparedName& u = names[size_t(L.linking_distinct_names[x])];
      const PreparedName& v = names[size_t(L.linking_distinct_names[y])];
      return std::lexicographical_compare(u.letters(), u.letters() + u.length, v.letters(),
                                          v.letters() + v.length);
    });
  }
  std::array<int16_t, 256> count{};
  for (const int32_t j : order) {
    const int32_t c = L.linking_distinct_names[j];
    const PreparedName& b = names[size_t(c)];
    Column column{j, c, b.length, b.trimmed, int32_t(letters.size()), int32_t(letter_counts.size()), 0};
    if (b.length >= 0 && b.length <= cap::kNameLen) {  // not a faulty column
      const unsigned char* x = b.letters();
      letters.insert(letters.end(), x, x + b.length);
      for (int32_t k = 0; k < b.length; ++k) ++count[x[k]];
      for (int32_t k = 0; k < b.length; ++k) {
        if (count[x[k]] == 0) continue;
        letter_counts.emplace_back(x[k], count[x[k]]);
        count[x[k]] = 0;
      }
    }
    column.counts_end = int32_t(letter_counts.size());
    columns.push_back(column);
  }
  letters.push_back(0);  // so that every column's letters have an address
}

}  // namespace closeness_rows

namespace {

using namespace closeness_rows;

constexpr float kEpsd = 0.6f;   // the closeness cut-off
constexpr float kTenth = 0.1f;  // the step of the cut-off search


PreparedName prepare(const NameText& text, int32_t length) {
  PreparedName p{text, length, 0};
  left_justify(p.text);
  p.trimmed = trimmed_length(p.text);
  return p;
}

// Positions 1..n hold the name's positions n..1, the rest blanks.
NameText reversed_name(const NameText& name, int32_t n) {
  NameText r;
  r.fill(' ');
  for (int32_t k = 0; k < n && k < cap::kNameLen; ++k) r[k] = name[n - 1 - k];
  return r;
}


// The stop of a row names the working-list name of the row.
Finding name_finding(const char* kind, const ListTables& L, int32_t code) {
  const auto& name = L.distinct_names[static_cast<size_t>(code)];
  return finding(kind, "rv-spsk-1.TXT",
                 {std::to_string(code), std::string(rtrim(std::string_view(name.data(), name.size())))});
}


// The number of letters a name with these letter counts and b have in
// common (as multisets).
int32_t shared_letters(const std::array<int32_t, 256>& letters, std::array<int32_t, 256>& tally,
                       const PreparedName& b) {
  const unsigned char* x = b.letters();
  int32_t shared = 0;
  for (int32_t k = 0; k < b.length; ++k) {
    const int32_t take = tally[x[k]] < letters[x[k]] ? 1 : 0;
    tally[x[k]] += take;
    shared += take;
  }
  for (int32_t k = 0; k < b.length; ++k) tally[x[k]] = 0;
  return shared;
}

// The number of letters the row's name and b have in common.
int32_t shared_letters(WorkerScratch& s, const PreparedName& b) {
  return shared_letters(s.row_letters, s.tally, b);
}


// The closeness of working name i to the name of code c, in weight mode 1.
// Gives false when a name check stops the run.
bool unit_cost_closeness(const RowContext& cx, int32_t i, int32_t c, WorkerScratch& s,
                         float& d1, RowFault& fault) {
  const PreparedName& a = cx.names[i];
  const PreparedName& r = cx.reversed[i];
  const PreparedName& b = cx.names[c];
  const int32_t n = a.length, m = b.length;
  // The checks of the two calls, in the order the calls make them.
  if (n > cap::kNameLen || m > cap::kNameLen) {
    fault.kind = RowFault::Kind::too_long;
    return false;
  }
  if (a.trimmed != n || b.trimmed != m || r.trimmed != n) {
    fault.kind = RowFault::Kind::wrong_size;
    return false;
  }
  const int32_t total = n + m;
  // A lower bound of both distances (the reversed name has the same
  // letters): an insertion or a deletion changes the letter counts by one, a
  // replacement by two, a transposition not at all, and the lengths need
  // |n - m| insertions or deletions; so with u letters not shared, a distance
  // is at least (u + |n - m|) / 2. No distance exceeds the longer length, so
  // the closeness stays within [0,1], and a pair that the bound already cuts
  // to 0 needs neither distance.
  const int32_t unshared = total - 2 * shared_letters(s, b);
  const int32_t least = (unshared + std::abs(n - m) + 1) / 2;
  if (least > 0 && closeness_of(static_cast<float>(least), total) < cx.epsd_cut) {
    d1 = 0.0f;
    return true;
  }
  const int32_t d = dam_lev_core(a.letters(), n, b.letters(), m, s.dam_lev);
  float dist = static_cast<float>(d);
  // dr + 1 >= least + 1: the reversed name matters only below that.
  const int32_t least_reversed = least + 1;
  if (d > least_reversed) {
    const float bound = static_cast<float>(least_reversed);
    if (closeness_of(bound, total) < cx.epsd_cut) {
      d1 = 0.0f;
      return true;
    }
    const int32_t dr = dam_lev_core(r.letters(), n, b.letters(), m, s.dam_lev);
    const float via_reversal = static_cast<float>(dr) + kEditWeights.reversal_cost;
    if (via_reversal < dist) dist = via_reversal;
  }
  d1 = closeness_of(dist, total);
  return true;
}

// The closeness of working name i to the name of code c, in weight mode 2.
float phonetic_closeness(const RowContext& cx, int32_t i, int32_t c, WorkerScratch& s) {
  const PreparedName& a = cx.names[i];
  const PreparedName& b = cx.names[c];
  float dist = phonetic_core(a.letters(), a.trimmed, b.letters(), b.trimmed, *cx.costs, s.phonetic);
  // The reversed name costs at least reversal_cost, so it matters only above.
  const float rc = kEditWeights.reversal_cost;
  if (dist > rc) {
    const PreparedName& r = cx.reversed[i];
    const float dr =
        phonetic_core(r.letters(), r.trimmed, b.letters(), b.trimmed, *cx.costs, s.phonetic);
    const float via_reversal = dr + rc;
    if (via_reversal < dist) dist = via_reversal;
  }
  return closeness_of(dist, a.length + b.length);
}

// Row i of the table, except the cells that copy an earlier row. Stops at
// the first pair that would stop the run.
void compute_row(const RowContext& cx, int32_t i, WorkerScratch& s, RowFault& fault) {
  const ListTables& L = cx.lists;
  auto& row = cx.distance.name_closeness[i];
  const bool copies = L.linking_code_of_name[i] > 0;
  const PreparedName& name = cx.names[i];
  if (cx.unit_costs)
    for (int32_t k = 0; k < name.length && k < cap::kNameLen; ++k) ++s.row_letters[name.letters()[k]];
  struct Clear {  // the counts are zero again when the row ends, early or not
    WorkerScratch& s;
    ~Clear() { s.row_letters.fill(0); }
  } clear{s};
  for (int32_t j = 1; j <= L.koldif_2; ++j) {
    const int32_t c = L.linking_distinct_names[j];
    if (c == i) {
      row[j] = 1.0f;
      continue;
    }
    if (c < i && copies) continue;  // copied once the earlier rows are done
    float d1 = 0.0f;
    if (cx.unit_costs) {
      if (!unit_cost_closeness(cx, i, c, s, d1, fault)) return;
    } else {
      d1 = phonetic_closeness(cx, i, c, s);
    }
    if (d1 > 1.0f || d1 < 0.0f) {
      fault.kind = RowFault::Kind::out_of_range;
      fault.d1 = d1;
      return;
    }
    row[j] = d1 < cx.epsd_cut ? 0.0f : d1;
  }
}

// The cells of row i whose pair was met from the other side at an earlier
// row: both names occur in both lists.
void copy_row(const ListTables& L, DistanceTables& D, int32_t i) {
  const int32_t k = L.linking_code_of_name[i];
  if (k <= 0) return;
  for (int32_t j = 1; j <= L.koldif_2; ++j) {
    const int32_t c = L.linking_distinct_names[j];
    if (c < i) D.name_closeness[i][j] = D.name_closeness[c][k];
  }
}

// Weight mode 2 in lanes: the columns in the order the lanes take them.
// Sorted by their names' letters, the lanes' table of one column is mostly
// the table of the column before (PhoneticLanes keeps it). A row stops at
// its first faulty cell in column order and writes none after it, so the
// columns stay in column order wherever a cell could stop its row: a name
// empty when trimmed (the pair one by one), or costs under which a
// closeness could leave [0,1]. With no cost below 0 and no deletion or
// insertion above 1, a distance lies between 0 and the two lengths (delete
// every letter, insert every letter), and the closeness in [0,1].
std::vector<int32_t> phonetic_column_order(const ListTables& L,
                                           const std::vector<PreparedName>& names,
                                           const PhoneticCosts& k) {
  std::vector<int32_t> order;
  for (int32_t j = 1; j <= L.koldif_2; ++j) order.push_back(j);
  bool safe = true;
  for (const int32_t j : order) safe = safe && names[size_t(L.linking_distinct_names[j])].trimmed > 0;
  auto within = [](float x, float most) { return x >= 0.0f && x <= most; };
  for (int p = 0; p < 256 && safe; ++p) {
    safe = within(k.del[p], 1.0f) && within(k.ins[p], 1.0f) &&
           within(k.glue[p], INFINITY) && within(k.split[p], INFINITY);
    for (int q = 0; q < 256 && safe; ++q) {
      safe = within(k.repl[p][q], INFINITY) && within(k.trans[p][q], INFINITY) &&
             within(k.jump[0][p][q], INFINITY) && within(k.jump[1][p][q], INFINITY) &&
             within(k.one_letter[p][q], INFINITY);
    }
  }
  if (safe) {
    std::stable_sort(order.begin(), order.end(), [&](int32_t x, int32_t y) {
      const PreparedName& u = names[size_t(L.linking_distinct_names[x])];
      const PreparedName& v = names[size_t(L.linking_distinct_names[y])];
      return std::lexicographical_compare(u.letters(), u.letters() + u.trimmed, v.letters(),
                                          v.letters() + v.trimmed);
    });
  }
  return order;
}

// Weight mode 2 with eight working names side by side: the rows whose
// names have one length (and whose reversed names have one length) in
// groups of up to eight, each group against every column. Every cell gets
// what compute_row gives it, and each row stops at its first faulty pair.
struct LaneScratch {
  PhoneticLanes names, reversed;
};

void compute_row_group(const RowContext& cx, const int32_t* rows, int count, LaneScratch& s,
                       WorkerScratch& scalar, std::vector<RowFault>& faults) {
  const ListTables& L = cx.lists;
  const PhoneticCosts& costs = *cx.costs;
  const unsigned char* words[PhoneticLanes::kLanes];
  const unsigned char* reversed_words[PhoneticLanes::kLanes];
  for (int l = 0; l < count; ++l) {
    words[l] = cx.names[rows[l]].letters();
    reversed_words[l] = cx.reversed[rows[l]].letters();
  }
  const int m = cx.names[rows[0]].trimmed;
  const int mr = cx.reversed[rows[0]].trimmed;
  s.names.prepare(words, count, m, costs);
  bool reversed_ready = false;
  bool done[PhoneticLanes::kLanes] = {};
  const float rc = kEditWeights.reversal_cost;
  for (const int32_t j : *cx.phonetic_order) {
    const int32_t c = L.linking_distinct_names[j];
    bool wanted[PhoneticLanes::kLanes] = {};
    bool any = false;
    for (int l = 0; l < count; ++l) {
      const int32_t i = rows[l];
      if (done[l]) continue;
      if (c == i) {
        cx.distance.name_closeness[i][j] = 1.0f;
        continue;
      }
      if (c < i && L.linking_code_of_name[i] > 0) continue;  // copied later
      wanted[l] = any = true;
    }
    if (!any) continue;
    const PreparedName& b = cx.names[c];
    float dist[PhoneticLanes::kLanes], dr[PhoneticLanes::kLanes];
    if (b.trimmed > 0) {
      s.names.distances(b.letters(), b.trimmed, costs, dist);
      bool any_reversed = false;
      for (int l = 0; l < count; ++l) any_reversed = any_reversed || (wanted[l] && dist[l] > rc);
      if (any_reversed) {
        if (!reversed_ready) {
          s.reversed.prepare(reversed_words, count, mr, costs);
          reversed_ready = true;
        }
        s.reversed.distances(b.letters(), b.trimmed, costs, dr);
      }
    }
    for (int l = 0; l < count; ++l) {
      if (!wanted[l]) continue;
      const int32_t i = rows[l];
      float d1;
      if (b.trimmed > 0) {
        float d = dist[l];
        if (d > rc) {
          const float via_reversal = dr[l] + rc;
          if (via_reversal < d) d = via_reversal;
        }
        d1 = closeness_of(d, cx.names[i].length + b.length);
      } else {
        d1 = phonetic_closeness(cx, i, c, scalar);
      }
      if (d1 > 1.0f || d1 < 0.0f) {
        faults[i].kind = RowFault::Kind::out_of_range;
        faults[i].d1 = d1;
        done[l] = true;
        continue;
      }
      cx.distance.name_closeness[i][j] = d1 < cx.epsd_cut ? 0.0f : d1;
    }
  }
}


// The closeness table is first written by this stage, tens of megabytes at
// full capacity that the system zeroes page by page as they are first
// touched; in 2 MB pages that takes a five-hundredth of the page faults.
// Only a hint: where it is refused, or below 2 MB, nothing changes.
void ask_for_large_pages(void* begin, size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr uintptr_t kPage = uintptr_t(2) << 20;
  const uintptr_t first = (reinterpret_cast<uintptr_t>(begin) + kPage - 1) & ~(kPage - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(begin) + bytes) & ~(kPage - 1);
  if (end > first) (void)madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
  (void)begin;
  (void)bytes;
#endif
}

// Whether row i can go in lanes: its name and reversed name have the
// lengths the lanes need (rows that cannot go one by one, in the scalar
// form), and the key of the rows it can share lanes with.
bool in_lanes(const RowContext& cx, int32_t i) {
  const PreparedName& a = cx.names[i];
  const PreparedName& r = cx.reversed[i];
  if (cx.unit_costs) return a.length >= 1 && a.length <= cap::kNameLen && a.trimmed == a.length && r.trimmed == a.length;
  return a.trimmed > 0 && r.trimmed > 0;
}
std::pair<int32_t, int32_t> lane_key(const RowContext& cx, int32_t i) {
  if (cx.unit_costs) return {cx.names[i].length, 0};
  return {cx.names[i].trimmed, cx.reversed[i].trimmed};
}

// Rows first..last-1 by their lane keys, in groups that fill the lanes. In
// weight mode 1 a group may mix lengths (the lanes run to the longest), so
// the rows sorted by length fill groups of sixteen; in weight mode 2 a group
// has one key and at most eight rows.
std::vector<std::vector<int32_t>> row_groups(const RowContext& cx, int32_t first, int32_t last) {
  std::vector<int32_t> order;
  for (int32_t i = first; i < last; ++i) order.push_back(i);
  std::stable_sort(order.begin(), order.end(),
                   [&](int32_t x, int32_t y) { return lane_key(cx, x) < lane_key(cx, y); });
  const size_t width = cx.unit_costs ? size_t(DamLevLanes::kLanes) : size_t(PhoneticLanes::kLanes);
  std::vector<std::vector<int32_t>> groups;
  for (const int32_t i : order) {
    if (groups.empty() || !in_lanes(cx, i) || !in_lanes(cx, groups.back().front()) ||
        (!cx.unit_costs && lane_key(cx, groups.back().front()) != lane_key(cx, i)) ||
        groups.back().size() == width) {
      groups.emplace_back();
    }
    groups.back().push_back(i);
  }
  return groups;
}

}  // namespace

ClosenessCutOff closeness_cut_off() {
  ClosenessCutOff r{10, 0.0f};
  for (int32_t k = 10; k >= 0; --k) {
    const double x = k * static_cast<double>(kTenth);
    if (!(x > static_cast<double>(kEpsd))) {
      r.iepsd = k;
      r.epsd_cut = static_cast<float>(k * static_cast<double>(kTenth));
      break;
    }
  }
  if (r.epsd_cut == 0.0f) r.iepsd = 0;
  return r;
}

float closeness_of(float dist, int32_t total_length) {
  if (dist == 0.0f || total_length <= 0) return 1.0f;
  const double l = total_length;
  return static_cast<float>((l - static_cast<double>(dist)) / l);
}

void fill_name_closeness(WorkingState& state, int32_t weights_mode, float epsd_cut,
                         OutFile& console, OutFile& log, KernelPath path) {
  const ListTables& L = state.lists;
  DistanceTables& D = state.distance;
  const int32_t rows = L.koldif_1;

  // Every name code a row or a column can name, and the reversed names.
  int32_t top_code = rows;
  for (int32_t j = 1; j <= L.koldif_2; ++j) top_code = std::max(top_code, L.linking_distinct_names[j]);
  std::vector<PreparedName> names(static_cast<size_t>(top_code) + 1);
  for (int32_t c = 1; c <= top_code; ++c)
    names[c] = prepare(L.distinct_names[c], L.distinct_name_lengths[c]);
  std::vector<PreparedName> reversed(static_cast<size_t>(rows) + 1);
  for (int32_t i = 1; i <= rows; ++i) {
    const int32_t n = L.distinct_name_lengths[i];
    reversed[i] = prepare(reversed_name(L.distinct_names[i], n), n);
  }

  ask_for_large_pages(D.name_closeness.data(), sizeof(D.name_closeness[0]) * (size_t(rows) + 1));
  const bool unit_costs = weights_mode == 1;
  // In lanes: blocks of rows on the workers, each block's rows grouped by
  // length, up to sixteen (weight mode 1) or eight (weight mode 2) side by
  // side; the calling thread takes the blocks in row order as below.
  const bool lanes_here = runnable_up_to(path) != KernelPath::scalar;
  std::unique_ptr<UnitCostTables> unit_tables;
  if (lanes_here && unit_costs) unit_tables = std::make_unique<UnitCostTables>(L, names, epsd_cut);
  std::vector<int32_t> phonetic_order;
  if (lanes_here && !unit_costs) phonetic_order = phonetic_column_order(L, names, phonetic_costs());
  const RowContext cx{L, D, names, reversed, unit_costs, epsd_cut,
                      unit_costs ? nullptr : &phonetic_costs(), unit_tables.get(),
                      &phonetic_order};
  const int workers = thread_count();
  std::vector<WorkerScratch> scratch(static_cast<size_t>(workers));
  std::vector<RowFault> faults(static_cast<size_t>(rows) + 1);

  std::vector<std::unique_ptr<LaneScratch>> phonetic_lanes(
      static_cast<size_t>(lanes_here && !unit_costs ? workers : 0));
  std::vector<std::unique_ptr<UnitLaneScratch>> unit_lanes(
      static_cast<size_t>(lanes_here && unit_costs ? workers : 0));
  for (auto& ls : phonetic_lanes) ls = std::make_unique<LaneScratch>();
  for (auto& ls : unit_lanes) ls = std::make_unique<UnitLaneScratch>();
  auto compute_rows = [&](int worker, int b, int e) {
    WorkerScratch& scalar = scratch[static_cast<size_t>(worker)];
    if (!lanes_here) {
      for (int32_t i = b; i < e; ++i) compute_row(cx, i, scalar, faults[i]);
      return;
    }
    for (const std::vector<int32_t>& group : row_groups(cx, b, e)) {
      if (!in_lanes(cx, group[0])) {
        compute_row(cx, group[0], scalar, faults[group[0]]);
      } else if (unit_costs) {
        compute_unit_row_group(cx, group.data(), static_cast<int>(group.size()),
                               *unit_lanes[static_cast<size_t>(worker)], scalar, faults);
      } else {
        compute_row_group(cx, group.data(), static_cast<int>(group.size()),
                          *phonetic_lanes[static_cast<size_t>(worker)], scalar, faults);
      }
    }
  };

  // Blocks of rows are computed on the workers, running ahead of the calling
  // thread, which then takes each block in row order: the "i=" lines, the
  // stop of the first faulty row, and the copies. A copied cell (i, j)
  // takes the cell (c, k) of an earlier row c, whose column k names i: a
  // cell that row c computes, so every row a copy reads has been computed
  // by the time its block is delivered.
  // In lanes a block holds enough rows of each length to fill most groups.
  const int32_t rows_per_block = lanes_here ? 96 : 4;
  ordered_blocks(
      1, rows + 1, rows_per_block, workers, ordered_block_slots(workers, 4),
      [&](int worker, int /*slot*/, int b, int e) { compute_rows(worker, b, e); },
      [&](int /*slot*/, int b, int e) {
        for (int32_t i = b; i < e; ++i) {
          console.progress({"i=", i}, rows);
          switch (faults[i].kind) {
            case RowFault::Kind::none:
              break;
            case RowFault::Kind::too_long:
              throw stop_because("DamLevDist:too long name", name_finding("distance.name_long", L, i));
            case RowFault::Kind::wrong_size:
              throw stop_because("DamLevDist:wrong name size", name_finding("distance.name_size", L, i));
            case RowFault::Kind::out_of_range:
              log.rec({"d1 =", faults[i].d1, " - out of [0,1] range!!!"});
              throw StopRun::with_text("dd_01 out of [0,1] range!!!");
          }
          copy_row(L, D, i);
        }
      });
}

void unit_20_d_01_DL_F(WorkingState& state, Io& io) {
  const ListTables& L = state.lists;
  DistanceTables& D = state.distance;
  OutFile log = io.files.log("temp-20d.txt");

  echo(io.out, log, {"koldif_1 = ", L.koldif_1, "  koldif_2 = ", L.koldif_2});

  const ClosenessCutOff cut = closeness_cut_off();
  D.iepsd = cut.iepsd;
  echo(io.out, log, {"epsd_cut = ", cut.epsd_cut, "  epsd = ", kEpsd, "  iepsd = ", cut.iepsd});

  // The weights named in the second line are the built-in table.
  const std::string unit_line = cp1251("если вес любой замены равен 1 введите \"1\"");
  const std::string weights_line =
      cp1251("если веса замен берутся из файла \"RV-VESA.TXT\", введите \"2\"");
  int32_t answer = io.answers.weight_answer.value_or(0);
  if (!io.answers.weight_answer) ask_until_accepted(
      io, Prompt::weight_mode, answer,
      [&] {
        io.say(unit_line);
        io.say(weights_line);
      },
      [&] { return answer >= 1 && answer <= 2; });
  D.weights_mode = answer == 1 ? 1 : 70;

  fill_name_closeness(state, D.weights_mode, cut.epsd_cut, io.out, log);

  // pkrat_1: the linking positions of names close to the working name,
  // weighted by their closeness; each row's sum in column order, the rows
  // on the workers.
  parallel_chunks(1, L.koldif_1 + 1, 64, [&](int b, int e, int /*worker*/) {
    for (int32_t i = b; i < e; ++i) {
      auto& row = D.name_closeness[i];
      double sum = 0.0;
      for (int32_t j = 1; j <= L.koldif_2; ++j)
        sum += static_cast<double>(L.linking_name_counts[j]) * static_cast<double>(row[j]);
      row[0] = static_cast<float>(sum);
    }
  });
  for (int32_t i = 1; i <= L.koldif_1; ++i) {
    const float pkrat_1 = D.name_closeness[i][0];
    log.rec({std::string_view(L.distinct_names[i].data(), L.distinct_names[i].size()),
             "  pkrat_1: ", pkrat_1});
  }

  io.say(cp1251("МЕЖИМЕННЫЕ РАССТОЯНИЯ ПОСЧИТАНЫ (DD_01 ОТРАБОТАЛА)"));
  io.out.rec({"======================================="});
  log.close_keep();
}

}  // namespace nl
