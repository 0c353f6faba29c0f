#include "distance/dam_lev_lanes.hpp"

#include "parallel/lanes.hpp"
#include "state/capacities.hpp"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace nl {

namespace {
constexpr int kLanes = DamLevLanes::kLanes;
constexpr int kStride = cap::kNameLen + 2;  // columns 0..61 of a row of the table
}  // namespace

bool DamLevLanes::available() { return lanes::has_avx2(); }

void DamLevLanes::prepare(const unsigned char* const* names, int count, int n) {
  n_ = n;
  letters_.assign(size_t(n + 1) * kLanes, 0);
  last_row_.assign(size_t(256) * kLanes, 0);
  table_.assign(size_t(n + 2) * kStride * kLanes, 0);
  for (int l = 0; l < kLanes; ++l) {
    const unsigned char* a = names[l < count ? l : 0];
    for (int i = 1; i <= n; ++i) letters_[size_t(i) * kLanes + size_t(l)] = a[i - 1];
  }
}

#if defined(__x86_64__) && defined(__GNUC__)

namespace {

__attribute__((target("avx2"), always_inline)) inline void put(int32_t* p, __m256i v) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}
__attribute__((target("avx2"), always_inline)) inline __m256i get(const int32_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// The table of dam_lev_core for eight lanes: h(i + 1, j + 1) holds H(i, j);
// row 0 and column 0 are far beyond any distance.
__attribute__((target("avx2"))) void lanes_table(const int32_t* letters, int n,
                                                const unsigned char* b, int m, int32_t* last_row,
                                                int32_t* h, int32_t* out) {
  constexpr int32_t kFar = 1 << 20;
  auto cell = [h](int r, int c) { return h + (size_t(r) * kStride + size_t(c)) * kLanes; };
  const __m256i far = _mm256_set1_epi32(kFar);
  for (int c = 0; c <= m + 1; ++c) put(cell(0, c), far);
  for (int i = 0; i <= n; ++i) {
    put(cell(i + 1, 0), far);
    put(cell(i + 1, 1), _mm256_set1_epi32(i));
  }
  for (int c = 1; c <= m; ++c) put(cell(1, c + 1), _mm256_set1_epi32(c));
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i one = _mm256_set1_epi32(1);
  for (int i = 1; i <= n; ++i) {
    const __m256i ai = get(letters + size_t(i) * kLanes);
    const __m256i iv = _mm256_set1_epi32(i);
    __m256i db = _mm256_setzero_si256();  // the last column of this row whose letter equals a(i)
    __m256i left = get(cell(i + 1, 1));   // H(i, j - 1)
    for (int j = 1; j <= m; ++j) {
      const int bj = b[j - 1];
      const __m256i i1 = get(last_row + size_t(bj) * kLanes);  // the last row before i with b(j)
      const __m256i j1 = db;
      const __m256i diag = get(cell(i, j));
      const __m256i up = get(cell(i, j + 1));
      const __m256i edit = _mm256_add_epi32(_mm256_min_epi32(_mm256_min_epi32(left, up), diag), one);
      const __m256i same = _mm256_cmpeq_epi32(ai, _mm256_set1_epi32(bj));
      const __m256i v = _mm256_blendv_epi8(edit, diag, same);
      db = _mm256_blendv_epi8(db, _mm256_set1_epi32(j), same);
      // h(i1, j1) of each lane: element (i1 * kStride + j1) * kLanes + lane.
      const __m256i at = _mm256_add_epi32(
          _mm256_mullo_epi32(_mm256_add_epi32(_mm256_mullo_epi32(i1, _mm256_set1_epi32(kStride)), j1),
                             _mm256_set1_epi32(kLanes)),
          lane);
      const __m256i before = _mm256_i32gather_epi32(h, at, 4);
      // h(i1, j1) + (i - i1 - 1) + 1 + (j - j1 - 1)
      const __m256i jv = _mm256_set1_epi32(j);
      const __m256i transposed = _mm256_add_epi32(
          _mm256_add_epi32(_mm256_add_epi32(before, _mm256_sub_epi32(_mm256_sub_epi32(iv, i1), one)),
                           one),
          _mm256_sub_epi32(_mm256_sub_epi32(jv, j1), one));
      left = _mm256_min_epi32(v, transposed);
      put(cell(i + 1, j + 1), left);
    }
    for (int l = 0; l < kLanes; ++l) last_row[size_t(letters[size_t(i) * kLanes + size_t(l)]) * kLanes + size_t(l)] = i;
  }
  for (int i = 1; i <= n; ++i) {
    for (int l = 0; l < kLanes; ++l) last_row[size_t(letters[size_t(i) * kLanes + size_t(l)]) * kLanes + size_t(l)] = 0;
  }
  put(out, get(cell(n + 1, m + 1)));
}

}  // namespace

void DamLevLanes::distances(const unsigned char* b, int m, int32_t* out) {
  lanes_table(letters_.data(), n_, b, m, last_row_.data(), table_.data(), out);
}

#else

void DamLevLanes::distances(const unsigned char*, int, int32_t*) {}

#endif

}  // namespace nl
