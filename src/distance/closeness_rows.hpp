// What the distance stage and its lane kernels share: the names as both
// distances see them, the context of a row of the closeness table, the
// per-worker storage, the fault that ends a row, and what weight mode 1
// looks up in lanes instead of computing per pair.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "distance/21_DamLevDist.hpp"
#include "distance/22_VF_GP.hpp"
#include "distance/dam_lev_lanes.hpp"
#include "distance/name_text.hpp"
#include "state/capacities.hpp"
#include "state/distance_tables.hpp"
#include "state/list_tables.hpp"

namespace nl::closeness_rows {

// A name as both distances see it: left-justified, with the length the
// dictionary gives and the trimmed length of the justified text.
struct PreparedName {
  NameText text;
  int32_t length = 0;
  int32_t trimmed = 0;
  const unsigned char* letters() const { return reinterpret_cast<const unsigned char*>(text.data()); }
};

// What ended a row early: the first pair that stops the run.
struct RowFault {
  enum class Kind { none, too_long, wrong_size, out_of_range } kind = Kind::none;
  float d1 = 0.0f;
};

struct WorkerScratch {
  DamLevWork dam_lev;
  PhoneticWork phonetic;
  // Unit costs: the letter counts of the row's name, and a tally for the
  // letters shared with the other name (zero between pairs).
  std::array<int32_t, 256> row_letters{};
  std::array<int32_t, 256> tally{};
};

struct RowContext {
  const ListTables& lists;
  DistanceTables& distance;
  const std::vector<PreparedName>& names;     // by name code
  const std::vector<PreparedName>& reversed;  // by working code
  bool unit_costs;
  float epsd_cut;
  const PhoneticCosts* costs;  // weight mode 2 only
  const struct UnitCostTables* unit;  // weight mode 1 in lanes only
  const std::vector<int32_t>* phonetic_order;  // weight mode 2 in lanes only
};

// What weight mode 1 in lanes looks up instead of computing per pair: the
// closeness of every distance at every total length of two names that
// pass the checks, the least distance the cut-off takes to 0, and the
// letters of each column's name with their counts.
struct UnitCostTables {
  static constexpr int32_t kTotal = 2 * cap::kNameLen;     // n + m
  static constexpr int32_t kDistance = cap::kNameLen + 1;  // d, and dr + 1
  // closeness[total][kDistance + 1] is 0, the closeness of a pair cut off.
  std::array<std::array<float, kDistance + 2>, kTotal + 1> closeness{};
  // The least distance d >= 1 whose closeness is below the cut-off (the
  // closeness does not grow with the distance); past kDistance if none.
  std::array<int32_t, kTotal + 1> first_cut{};
  // The longest name of a column that passes the checks (at least 1).
  int32_t longest = 1;
  // The columns in the order the lanes take them: sorted by their names,
  // so that the lanes' table of one column is mostly the table of the one
  // before; in column order when a column fails the checks (a row stops at
  // its first faulty cell in column order, and writes none after it). The
  // closeness of a pair in lanes is always in [0,1] (no distance exceeds
  // the longer name), so no other stop depends on the order.
  struct Column {
    int32_t j, code, length, trimmed;
    int32_t text;                  // its letters: letters[text ..]
    int32_t counts, counts_end;    // its distinct letters, with how often they occur
  };
  std::vector<Column> columns;
  std::vector<unsigned char> letters;
  std::vector<std::pair<unsigned char, int16_t>> letter_counts;

  UnitCostTables(const ListTables& L, const std::vector<PreparedName>& names, float epsd_cut);
};

// Weight mode 1 with up to sixteen working names side by side: the checks
// and the letter bound of unit_cost_closeness per pair and lane, the
// distances of the lanes that need them sixteen at a time. Every cell gets
// what compute_row gives it, and each row stops at its first faulty pair.
// The choices per pair are made on all lanes at once without branches (they
// follow no pattern a branch predictor could learn); runs only where the
// lanes run (AVX2).
typedef int16_t Shorts16 __attribute__((vector_size(32)));
static_assert(DamLevLanes::kLanes == 16);
static_assert(cap::kDistinct <= INT16_MAX);  // name codes fit the lanes

struct UnitLaneScratch {
  DamLevLanes names, reversed;
  // Per letter, how often it occurs in each lane's name (zero between groups).
  std::array<Shorts16, 256> letters{};
  // Per length m of a column's name, each lane's first_cut at n + m.
  std::array<Shorts16, cap::kNameLen + 1> first_cut{};
};

// Rows rows[0..count-1] (1 <= count <= 16, each one that can go in lanes)
// against every column of cx.unit in its order; a row's first faulty pair
// is noted in faults[row]. Only where kernel_path_runs(KernelPath::avx2).
void compute_unit_row_group(const RowContext& cx, const int32_t* rows, int count,
                            UnitLaneScratch& s, WorkerScratch& scalar,
                            std::vector<RowFault>& faults);

}  // namespace nl::closeness_rows
