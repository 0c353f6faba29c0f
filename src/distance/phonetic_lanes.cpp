#include "distance/phonetic_lanes.hpp"

#include <algorithm>
#include <cstring>
#include <limits>


#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace nl {

namespace {
constexpr int kLanes = PhoneticLanes::kLanes;
constexpr int kSide = 61;  // rows and columns 0..60 of the table
// Entry of row i (1..60) and letter q of a per-letter table, in floats.
inline size_t at_letter(int i, int q) { return (size_t(i) * 256 + size_t(q)) * kLanes; }
// The table is kept with three rows and three cells before cell (0, 0): the
// cells that gluing, splitting and a transposition start from are loaded at
// every cell, also where they would lie before the table, and only the lanes
// where that edit applies (never before the table) take them.
constexpr size_t kTablePad = (3 * size_t(kSide) + 3) * kLanes;
}  // namespace

void PhoneticLanes::prepare(const unsigned char* const* words, int count, int m,
                            const PhoneticCosts& k) {
  m_ = m;
  const size_t row_values = size_t(m + 1) * kLanes;
  letters_.assign(row_values, 0);
  glue_row_.assign(row_values, 0);
  del_.assign(row_values, 0.0f);
  glue_.assign(row_values, 0.0f);
  split_.assign(row_values, 0.0f);
  const size_t table_values = size_t(m + 1) * 256 * kLanes;
  repl_.resize(table_values);
  trans_.resize(table_values);
  jump_.resize(table_values);
  one_letter_.resize(table_values);
  work_.resize(kTablePad + size_t(kSide) * kSide * kLanes);
  has_last_ = false;
  for (int l = 0; l < kLanes; ++l) {
    const unsigned char* a = words[l < count ? l : 0];
    for (int i = 1; i <= m; ++i) {
      const unsigned char ai = a[i - 1];
      const unsigned char a1 = i >= 2 ? a[i - 2] : 0;  // a(i - 1)
      const size_t r = size_t(i) * kLanes + size_t(l);
      letters_[r] = ai;
      glue_row_[r] = i >= 2 && a1 == ai ? -1 : 0;
      del_[r] = k.del[ai];
      glue_[r] = k.glue[ai];
      split_[r] = k.split[ai];
      const auto& jump = k.jump[is_vowel(a1) ? 1 : 0][ai];
      for (int q = 0; q < 256; ++q) {
        const size_t x = at_letter(i, q) + size_t(l);
        repl_[x] = k.repl[ai][q];
        trans_[x] = k.trans[ai][q];
        jump_[x] = jump[q];
        one_letter_[x] = k.one_letter[ai][q];
      }
    }
  }
}

#if defined(__x86_64__) && defined(__GNUC__)

namespace {

// The smaller of x and y as std::min(x, y) takes it: y when y < x, else x.
// Both forms return the same bits here, since no value is a NaN and no sum
// of the non-negative costs is -0.
__attribute__((target("avx2"), always_inline)) inline __m256 smaller(__m256 x, __m256 y) {
  return _mm256_min_ps(y, x);
}

__attribute__((target("avx2"), always_inline)) inline __m256 load8(const float* p) {
  return _mm256_loadu_ps(p);
}

__attribute__((target("avx2"), always_inline)) inline __m256i load8i(const int32_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// v, or the candidate c where the mask is set and c is smaller.
__attribute__((target("avx2"), always_inline)) inline __m256 offer(__m256 v, __m256 c,
                                                                  __m256i mask) {
  const __m256 far = _mm256_set1_ps(std::numeric_limits<float>::infinity());
  return smaller(v, _mm256_blendv_ps(far, c, _mm256_castsi256_ps(mask)));
}

// What every table run against the other word b shares, per column j: its
// letter and insertion cost as values one broadcast load puts in all lanes,
// whether its letter repeats the one before (where splitting applies), and
// row 0 of the table, which is the same in every lane.
struct Columns {
  int n;
  alignas(32) int32_t letter[kSide + 1];
  alignas(32) float ins[kSide + 1];
  alignas(32) int32_t repeats[kSide + 1][kLanes];
  alignas(32) float edge[kSide + 1];

  Columns(const PhoneticCosts& k, const unsigned char* b, int length) : n(length) {
    float sum = 0.0f;
    edge[0] = 0.0f;
    for (int j = 1; j <= n; ++j) {
      letter[j] = b[j - 1];
      ins[j] = k.ins[b[j - 1]];
      const int32_t r = j >= 2 && b[j - 2] == b[j - 1] ? -1 : 0;
      for (int l = 0; l < kLanes; ++l) repeats[j][l] = r;
      sum = sum + ins[j];
      edge[j] = sum;
    }
  }
};

// One table of eight lanes against b, filled row by row, cell by cell: the
// current row's values and what its cells carry from one column to the next.
struct Table {
  const PhoneticLanes::View& t;
  float* w;  // cell (i, j) at w + (i * kSide + j) * kLanes
  // Row i.
  __m256i ai{}, a1{}, a2{}, glue_lanes{};
  __m256 del_i{}, glue_i{}, split_i{};
  const float *repl_i = nullptr, *trans_i = nullptr, *jump_i = nullptr, *one_letter_1 = nullptr;
  float* row = nullptr;
  // Carried along the row: w(i, j - 1), w(i - 1, j - 1), and a(i) = b(j - 1),
  // a(i) = b(j - 2) (none before the first column).
  __m256 left{}, up_left{};
  __m256i same_1{}, same_2{};

  float* cell(int i, int j) const { return w + (size_t(i) * kSide + size_t(j)) * kLanes; }

  // Row 0 from column `from` + 1 on, and column 0 when the table is new
  // (from = 0); the columns up to `from` hold the table of a word with the
  // same first `from` letters, which is this word's table there.
  __attribute__((target("avx2"), always_inline)) inline void start(const Columns& c, int from) {
    for (int j = from == 0 ? 0 : from + 1; j <= c.n; ++j)
      _mm256_storeu_ps(cell(0, j), _mm256_set1_ps(c.edge[j]));
    if (from > 0) return;
    for (int i = 1; i <= t.m; ++i) {
      _mm256_storeu_ps(cell(i, 0),
                       _mm256_add_ps(load8(cell(i - 1, 0)), load8(t.del + i * kLanes)));
    }
  }

  // Row i from column `from` + 1 on, with what the cells up to `from` carry.
  __attribute__((target("avx2"), always_inline)) inline void begin_row(const Columns& c, int i,
                                                                      int from) {
    ai = load8i(t.letters + i * kLanes);
    a1 = i >= 2 ? load8i(t.letters + (i - 1) * kLanes) : _mm256_set1_epi32(-1);
    a2 = i >= 3 ? load8i(t.letters + (i - 2) * kLanes) : _mm256_set1_epi32(-1);
    glue_lanes = load8i(t.glue_row + i * kLanes);
    del_i = load8(t.del + i * kLanes);
    glue_i = load8(t.glue + i * kLanes);
    split_i = load8(t.split + i * kLanes);
    repl_i = t.repl + at_letter(i, 0);
    trans_i = t.trans + at_letter(i, 0);
    jump_i = t.jump + at_letter(i, 0);
    one_letter_1 = i >= 2 ? t.one_letter + at_letter(i - 1, 0) : t.one_letter;
    row = cell(i, 0);
    left = load8(cell(i, from));
    up_left = load8(cell(i - 1, from));
    same_1 = from >= 1 ? _mm256_cmpeq_epi32(ai, _mm256_set1_epi32(c.letter[from]))
                       : _mm256_setzero_si256();
    same_2 = from >= 2 ? _mm256_cmpeq_epi32(ai, _mm256_set1_epi32(c.letter[from - 1]))
                       : _mm256_setzero_si256();
  }

  // Cell (i, j): the same operations, in the same order, as phonetic_core.
  __attribute__((target("avx2"), always_inline)) inline void step(const Columns& c, int j) {
    constexpr size_t kRow = size_t(kSide) * kLanes;
    float* here = row + size_t(j) * kLanes;
    const int32_t bj = c.letter[j];
    const __m256 up = load8(here - kRow);
    __m256 v = smaller(_mm256_add_ps(up_left, load8(repl_i + size_t(bj) * kLanes)),
                       _mm256_add_ps(up, del_i));
    // b(j) in every lane, by one broadcast load.
    const __m256i bjv =
        _mm256_castps_si256(_mm256_broadcast_ss(reinterpret_cast<const float*>(&c.letter[j])));
    const __m256i same = _mm256_cmpeq_epi32(ai, bjv);  // a(i) = b(j)
    const __m256i glue_mask = _mm256_and_si256(same, glue_lanes);
    const __m256i split_mask = _mm256_and_si256(same, load8i(c.repeats[j]));
    const __m256i trans_mask = _mm256_and_si256(same_1, _mm256_cmpeq_epi32(a1, bjv));
    const __m256i jump_mask = _mm256_and_si256(same_2, _mm256_cmpeq_epi32(a2, bjv));
    // Gluing, splitting and transposition, in every cell without a branch:
    // where a lane's mask is clear the candidate is +inf, which leaves v as
    // it is, bit for bit. A jump is rarer and dearer, and is taken apart.
    v = offer(v, _mm256_add_ps(load8(here - 2 * kRow - kLanes), glue_i), glue_mask);
    v = offer(v, _mm256_add_ps(load8(here - kRow - 2 * kLanes), split_i), split_mask);
    v = offer(v,
              _mm256_add_ps(load8(here - 2 * kRow - 2 * kLanes),
                            load8(trans_i + size_t(bj) * kLanes)),
            trans_mask);
    if (!_mm256_testz_si256(jump_mask, jump_mask)) {
      // w(i-3, j-3) + one_letter(a(i-1), b(j-1)) + jump, in double
      // precision, rounded once to 32 bits.
      const __m256 w3 = load8(here - 3 * kRow - 3 * kLanes);
      const __m256 ol = load8(one_letter_1 + size_t(c.letter[j - 1]) * kLanes);
      const __m256 jw = load8(jump_i + size_t(bj) * kLanes);
      const __m256d lo = _mm256_add_pd(
          _mm256_add_pd(_mm256_cvtps_pd(_mm256_castps256_ps128(w3)),
                        _mm256_cvtps_pd(_mm256_castps256_ps128(ol))),
          _mm256_cvtps_pd(_mm256_castps256_ps128(jw)));
      const __m256d hi = _mm256_add_pd(
          _mm256_add_pd(_mm256_cvtps_pd(_mm256_extractf128_ps(w3, 1)),
                        _mm256_cvtps_pd(_mm256_extractf128_ps(ol, 1))),
          _mm256_cvtps_pd(_mm256_extractf128_ps(jw, 1)));
      const __m256 cand = _mm256_set_m128(_mm256_cvtpd_ps(hi), _mm256_cvtpd_ps(lo));
      v = offer(v, cand, jump_mask);
    }
    left = smaller(_mm256_add_ps(left, _mm256_broadcast_ss(&c.ins[j])), v);
    _mm256_storeu_ps(here, left);
    up_left = up;
    same_2 = same_1;
    same_1 = same;
  }

  __attribute__((target("avx2"), always_inline)) inline void finish(const Columns& c,
                                                                   float* out) const {
    _mm256_storeu_ps(out, load8(cell(t.m, c.n)));
  }
};

__attribute__((target("avx2"))) void one_table(const PhoneticLanes::View& t, const Columns& c,
                                               int from, float* w, float* out) {
  Table a{t, w};
  a.start(c, from);
  for (int i = 1; i <= t.m; ++i) {
    a.begin_row(c, i, from);
    for (int j = from + 1; j <= c.n; ++j) a.step(c, j);
  }
  a.finish(c, out);
}

}  // namespace

void PhoneticLanes::distances(const unsigned char* b, int n, const PhoneticCosts& costs,
                              float* out) {
  const Columns c(costs, b, n);
  // The letters b shares at its start with the word of the call before,
  // whose table columns are kept.
  int from = 0;
  if (has_last_) {
    const int most = std::min(n, int(last_.size()));
    while (from < most && last_[size_t(from)] == b[from]) ++from;
  }
  last_.assign(b, b + n);
  has_last_ = true;
  one_table(view(), c, from, work_.data() + kTablePad, out);
}

#else

void PhoneticLanes::distances(const unsigned char*, int, const PhoneticCosts&, float*) {}

#endif

PhoneticLanes::View PhoneticLanes::view() const {
  return View{m_,           letters_.data(), glue_row_.data(), del_.data(),
              glue_.data(), split_.data(),   repl_.data(),     trans_.data(),
              jump_.data(), one_letter_.data()};
}

}  // namespace nl
