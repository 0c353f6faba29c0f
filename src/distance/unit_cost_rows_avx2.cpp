// The rows of the closeness table in weight mode 1, sixteen working names
// side by side in the 16-bit elements of 256-bit lanes (AVX2): the kernel of
// the distance stage for the avx2 paths. Every cell gets what the stage's
// scalar form gives it.
#include <cstdint>
#include <cstring>
#include <vector>

#include "distance/20_d_01_DL_F.hpp"
#include "distance/closeness_rows.hpp"

namespace nl::closeness_rows {

#if defined(__x86_64__) && defined(__GNUC__)

namespace {

#define NL_AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline

NL_AVX2_INLINE bool any(const Shorts16& v) {
  uint64_t w[4];
  std::memcpy(w, &v, sizeof w);
  return (w[0] | w[1] | w[2] | w[3]) != 0;
}
NL_AVX2_INLINE Shorts16 splat16(int32_t x) { return Shorts16{} + int16_t(x); }

}  // namespace

__attribute__((target("avx2"))) void compute_unit_row_group(
    const RowContext& cx, const int32_t* rows, int count, UnitLaneScratch& s,
    WorkerScratch& scalar, std::vector<RowFault>& faults) {
  constexpr int kLanes = DamLevLanes::kLanes;
  constexpr int16_t kNone = UnitCostTables::kDistance + 1;  // the column of closeness 0
  const ListTables& L = cx.lists;
  const UnitCostTables& T = *cx.unit;
  const unsigned char* words[kLanes];
  const unsigned char* reversed_words[kLanes];
  int n[kLanes];
  float* row_of[kLanes];
  Shorts16 code{}, length{}, copies{}, live{};  // live: the row has not stopped
  for (int l = 0; l < count; ++l) {
    const int32_t i = rows[l];
    words[l] = cx.names[i].letters();
    reversed_words[l] = cx.reversed[i].letters();
    n[l] = cx.names[i].length;
    row_of[l] = cx.distance.name_closeness[i].data();
    code[l] = int16_t(i);
    length[l] = int16_t(n[l]);
    copies[l] = L.linking_code_of_name[i] > 0 ? -1 : 0;
    live[l] = -1;
    for (int32_t k = 0; k < n[l]; ++k) ++s.letters[words[l][k]][l];
  }
  struct ClearLetters {  // zero again when the group ends, early or not
    UnitLaneScratch& s;
    const unsigned char* const* words;
    const int* n;
    int count;
    ~ClearLetters() {
      for (int l = 0; l < count; ++l)
        for (int32_t k = 0; k < n[l]; ++k) s.letters[words[l][k]][l] = 0;
    }
  } clear{s, words, n, count};
  for (int32_t m = 0; m <= cap::kNameLen; ++m)
    for (int l = 0; l < kLanes; ++l) s.first_cut[size_t(m)][l] = int16_t(T.first_cut[size_t(n[l < count ? l : 0] + m)]);
  s.names.prepare(words, n, count, T.longest);
  bool reversed_ready = false;
  float discard = 0.0f;  // where the lanes that keep their cell write
  for (const UnitCostTables::Column& col : T.columns) {
    const int32_t j = col.j, c = col.code, m = col.length;
    const unsigned char* const b = T.letters.data() + col.text;
    const Shorts16 column = splat16(c);
    const Shorts16 self = live & (code == column);
    if (any(self)) {
      for (int l = 0; l < count; ++l)
        if (self[l]) row_of[l][j] = 1.0f;
    }
    // The lanes whose cell this group computes: the others are the row's
    // own name or copied later.
    const Shorts16 wanted = live & ~(code == column) & ~((code > column) & copies);
    // The checks of the two calls, in the order the calls make them (the
    // row's own name passed them when the group was made): a faulty column
    // stops every row that computes its cell.
    const bool too_long = m > cap::kNameLen;
    if (too_long || col.trimmed != m) {
      for (int l = 0; l < count; ++l) {
        if (!wanted[l]) continue;
        faults[size_t(rows[l])].kind = too_long ? RowFault::Kind::too_long : RowFault::Kind::wrong_size;
        live[l] = 0;
      }
      continue;
    }
    // The letters each lane's name shares with b (as multisets), and the
    // bound on both distances.
    Shorts16 shared{};
    for (int32_t k = col.counts; k < col.counts_end; ++k) {
      const auto [letter, times] = T.letter_counts[size_t(k)];
      const Shorts16 in_lanes = s.letters[letter];
      const Shorts16 t = splat16(times);
      shared += in_lanes < t ? in_lanes : t;
    }
    const Shorts16 mv = splat16(m);
    const Shorts16 diff = length - mv;
    const Shorts16 least = (length + mv - shared - shared + (diff < 0 ? -diff : diff) + 1) >> 1;
    const Shorts16 cut_at = s.first_cut[size_t(m)];
    const Shorts16 cut = (least > 0) & (least >= cut_at);
    const Shorts16 forward = wanted & ~cut;
    // Per lane the distance whose closeness the cell takes, or kNone for 0.
    Shorts16 index = splat16(kNone);
    if (any(forward)) {
      auto distances = [&](DamLevLanes& lanes, const unsigned char* const* lane_words, Shorts16& out) {
        int32_t d[kLanes] = {};
        if (m > 0) {
          lanes.distances(b, m, d);
        } else {
          for (int l = 0; l < count; ++l)
            d[l] = dam_lev_core(lane_words[l], n[l], b, m, scalar.dam_lev);
        }
        for (int l = 0; l < kLanes; ++l) out[l] = int16_t(d[l]);
      };
      Shorts16 d;
      distances(s.names, words, d);
      // dr + 1 >= least + 1: the reversed name matters only below that,
      // and not at all when that already is cut to 0.
      const Shorts16 least_reversed = least + 1;
      const Shorts16 over = d > least_reversed;
      const Shorts16 reversed_cut = over & (least_reversed >= cut_at);
      const Shorts16 reversed = forward & over & ~reversed_cut;
      Shorts16 dist = d;
      if (any(reversed)) {
        if (!reversed_ready) {
          s.reversed.prepare(reversed_words, n, count, T.longest);
          reversed_ready = true;
        }
        Shorts16 dr;
        distances(s.reversed, reversed_words, dr);
        // The float comparison of dr + reversal_cost with d, on integers.
        const Shorts16 via_reversal = dr + 1;
        dist = (reversed & (via_reversal < d)) ? via_reversal : d;
      }
      index = forward & ~reversed_cut ? dist : index;
    }
    for (int l = 0; l < count; ++l) {
      const float d1 = T.closeness[size_t(n[l] + m)][size_t(index[l])];
      if (wanted[l] && (d1 > 1.0f || d1 < 0.0f)) {
        faults[size_t(rows[l])].kind = RowFault::Kind::out_of_range;
        faults[size_t(rows[l])].d1 = d1;
        live[l] = 0;
        continue;
      }
      float* cell = wanted[l] ? row_of[l] + j : &discard;
      *cell = d1 < cx.epsd_cut ? 0.0f : d1;
    }
  }
}


#else

void compute_unit_row_group(const RowContext&, const int32_t*, int, UnitLaneScratch&,
                            WorkerScratch&, std::vector<RowFault>&) {}

#endif

}  // namespace nl::closeness_rows
