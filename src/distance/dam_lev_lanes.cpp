#include "distance/dam_lev_lanes.hpp"

#include "state/capacities.hpp"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace nl {

namespace {
constexpr int kLanes = DamLevLanes::kLanes;
constexpr int kStride = cap::kNameLen + 2;  // columns 0..61 of the carries
constexpr int16_t kFar = 0x2000;            // far beyond any distance
}  // namespace

void DamLevLanes::prepare(const unsigned char* const* names, const int* lengths, int count,
                          int longest) {
  rows_ = 0;
  for (int l = 0; l < count; ++l) rows_ = lengths[l] > rows_ ? lengths[l] : rows_;
  stride_ = longest + 2;
  letters_.assign(size_t(rows_ + 1) * kLanes, int16_t(-1));
  lengths_.assign(kLanes, 0);
  for (int l = 0; l < kLanes; ++l) {
    const int k = l < count ? l : 0;
    const unsigned char* a = names[k];
    lengths_[size_t(l)] = int16_t(lengths[k]);
    for (int i = 1; i <= lengths[k]; ++i) letters_[size_t(i) * kLanes + size_t(l)] = a[i - 1];
  }
  // Row r holds H(r - 1, c - 1) in column c: row 0 and column 0 are far
  // beyond any distance, so a transposition without an earlier matching
  // letter never wins; H(0, j) = j and H(i, 0) = i.
  const size_t row = size_t(stride_) * kLanes;
  table_.assign(size_t(rows_ + 2) * row, kFar);
  for (int c = 1; c < stride_; ++c)
    for (int l = 0; l < kLanes; ++l) table_[row + size_t(c) * kLanes + size_t(l)] = int16_t(c - 1);
  for (int r = 2; r <= rows_ + 1; ++r)
    for (int l = 0; l < kLanes; ++l) table_[size_t(r) * row + kLanes + size_t(l)] = int16_t(r - 1);
  // Before column 1 no transposition is carried along a row.
  along_.assign(size_t(rows_ + 1) * row, kFar);
  work_.assign(2 * size_t(kStride) * kLanes, 0);
  last_.clear();
}

#if defined(__x86_64__) && defined(__GNUC__)

namespace {

__attribute__((target("avx2"), always_inline)) inline void put(int16_t* p, __m256i v) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}
__attribute__((target("avx2"), always_inline)) inline __m256i get(const int16_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// Columns p + 1..m of the table, with the letters compared in the lanes. Per
// cell (i, j):
//   same   a(i) = b(j): H(i - 1, j - 1), otherwise one more than the least of
//          H(i - 1, j - 1) and H(i - 1, j);
//   along  a(i - 1) = b(j) (i1 = i - 1): H(i - 2, j1 - 1) + (j - j1 - 1) + 1
//          for the last j1 < j with b(j1) = a(i), carried along the row;
//   down   b(j - 1) = a(i) (j1 = j - 1): H(i1 - 1, j - 2) + (i - i1 - 1) + 1
//          for the last i1 < i with a(i1) = b(j), kept per column as
//          H(i1 - 1, j - 2) - i1;
// and H(i, j) is the least of these and H(i, j - 1) + 1 (which never beats
// H(i - 1, j - 1) when the letters are equal). Each lane's result is its
// row's last column.
__attribute__((target("avx2"))) void lanes_table(const int16_t* letters, const int16_t* lengths,
                                                int rows, int stride, const unsigned char* b,
                                                int m, int p, int16_t* table, int16_t* along_table,
                                                int16_t* work, int32_t* out) {
  int16_t* down = work;                          // per column j, H(i1 - 1, j - 2) - i1
  int16_t* letter = work + size_t(kStride) * kLanes;  // per column j, b(j) in every lane
  const size_t row = size_t(stride) * kLanes;
  auto at = [](int16_t* r, int c) { return r + size_t(c) * kLanes; };
  const __m256i far = _mm256_set1_epi16(kFar);
  const __m256i one = _mm256_set1_epi16(1);
  for (int c = p + 1; c <= m; ++c) {
    put(at(down, c), far);
    put(at(letter, c), _mm256_set1_epi16(int16_t(b[c - 1])));
  }
  const __m256i length = get(lengths);
  __m256i result = far;
  for (int i = 1; i <= rows; ++i) {
    int16_t* before = table + size_t(i - 1) * row;  // H(i - 2, .)
    int16_t* up = before + row;                     // H(i - 1, .)
    int16_t* here = up + row;                       // H(i, .)
    int16_t* carried_along = along_table + size_t(i) * row;
    const __m256i ai = get(letters + size_t(i) * kLanes);
    const __m256i previous = get(letters + size_t(i - 1) * kLanes);
    const __m256i iv = _mm256_set1_epi16(int16_t(i));
    __m256i left = get(at(here, p + 1));        // H(i, j - 1)
    __m256i diag = get(at(up, p + 1));          // H(i - 1, j - 1)
    __m256i diag_before = get(at(up, p));       // H(i - 1, j - 2)
    __m256i along = get(at(carried_along, p + 1));  // the transposition with i1 = i - 1 at this column
    __m256i same_before =
        p > 0 ? _mm256_cmpeq_epi16(ai, get(at(letter, p))) : _mm256_setzero_si256();
    for (int j = p + 1; j <= m; ++j) {
      const __m256i above = get(at(up, j + 1));  // H(i - 1, j)
      const __m256i bj = get(at(letter, j));
      const __m256i same = _mm256_cmpeq_epi16(ai, bj);
      const __m256i same_along = _mm256_cmpeq_epi16(previous, bj);
      const __m256i edit = _mm256_add_epi16(_mm256_min_epi16(above, diag), one);
      const __m256i v = _mm256_blendv_epi8(edit, diag, same);
      const __m256i carried = get(at(down, j));
      const __m256i t_down = _mm256_blendv_epi8(far, _mm256_add_epi16(carried, iv), same_before);
      const __m256i t_along = _mm256_blendv_epi8(far, along, same_along);
      const __m256i w = _mm256_min_epi16(v, _mm256_min_epi16(t_down, t_along));
      left = _mm256_min_epi16(_mm256_add_epi16(left, one), w);
      put(at(here, j + 1), left);
      put(at(down, j), _mm256_blendv_epi8(carried, _mm256_sub_epi16(diag_before, iv), same));
      along = _mm256_add_epi16(_mm256_blendv_epi8(along, get(at(before, j)), same), one);
      put(at(carried_along, j + 1), along);
      same_before = same;
      diag_before = diag;
      diag = above;
    }
    result = _mm256_blendv_epi8(result, left, _mm256_cmpeq_epi16(length, iv));
  }
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                      _mm256_cvtepi16_epi32(_mm256_castsi256_si128(result)));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 8),
                      _mm256_cvtepi16_epi32(_mm256_extracti128_si256(result, 1)));
}

}  // namespace

void DamLevLanes::distances(const unsigned char* b, int m, int32_t* out) {
  int p = 0;
  const int kept = int(last_.size());
  while (p < m && p < kept && last_[size_t(p)] == b[p]) ++p;
  lanes_table(letters_.data(), lengths_.data(), rows_, stride_, b, m, p, table_.data(),
              along_.data(), work_.data(), out);
  last_.assign(b, b + m);
}

#else

void DamLevLanes::distances(const unsigned char*, int, int32_t*) {}

#endif

}  // namespace nl
