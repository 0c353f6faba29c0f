// The 256-bit kernels of the dense product (AVX2, and FMA for the fused
// tile): the product's kernels for the avx2 paths. Each runs only where the
// processor has its instructions (blocked_product.cpp chooses); every one
// gives the bits of the 128-bit forms in blocked_product.cpp.
#include "links/blocked_product_avx2.hpp"

#if defined(__x86_64__) && defined(__GNUC__)

#include <immintrin.h>

#include <cstddef>

namespace nl::product::avx2 {

namespace {

// The tile with one fused multiply-add per element and step, over the steps
// step(0) .. step(count - 1) of the b-panel (the a-panel holds the values
// of those steps one after the other).
template <typename Step>
__attribute__((target("avx2,fma"), always_inline)) inline void fused_tile(
    int count, Step step, const double* a, const double* b, double* c, int ldc) {
  __m256d c00 = _mm256_setzero_pd(), c01 = c00, c10 = c00, c11 = c00, c20 = c00, c21 = c00,
          c30 = c00, c31 = c00;
  for (int t = 0; t < count; ++t) {
    const double* bk = b + static_cast<size_t>(step(t)) * kNR;
    const __m256d b0 = _mm256_loadu_pd(bk);
    const __m256d b1 = _mm256_loadu_pd(bk + 4);
    __m256d x = _mm256_broadcast_sd(a + 0);
    c00 = _mm256_fmadd_pd(x, b0, c00);
    c01 = _mm256_fmadd_pd(x, b1, c01);
    x = _mm256_broadcast_sd(a + 1);
    c10 = _mm256_fmadd_pd(x, b0, c10);
    c11 = _mm256_fmadd_pd(x, b1, c11);
    x = _mm256_broadcast_sd(a + 2);
    c20 = _mm256_fmadd_pd(x, b0, c20);
    c21 = _mm256_fmadd_pd(x, b1, c21);
    x = _mm256_broadcast_sd(a + 3);
    c30 = _mm256_fmadd_pd(x, b0, c30);
    c31 = _mm256_fmadd_pd(x, b1, c31);
    a += kMR;
  }
  const __m256d acc[kMR][2] = {{c00, c01}, {c10, c11}, {c20, c21}, {c30, c31}};
  for (int r = 0; r < kMR; ++r) {
    for (int h = 0; h < 2; ++h) {
      double* p = c + r * ldc + 4 * h;
      _mm256_storeu_pd(p, _mm256_add_pd(_mm256_loadu_pd(p), acc[r][h]));
    }
  }
}

// The four rows of four integers at a..., converted (exactly) and
// transposed: out[c] holds a0[c] a1[c] a2[c] a3[c].
__attribute__((target("avx2"), always_inline)) inline void transpose4(const int32_t* a0, const int32_t* a1,
                                                       const int32_t* a2, const int32_t* a3,
                                                       __m256d out[4]) {
  const __m256d r0 = _mm256_cvtepi32_pd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a0)));
  const __m256d r1 = _mm256_cvtepi32_pd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a1)));
  const __m256d r2 = _mm256_cvtepi32_pd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a2)));
  const __m256d r3 = _mm256_cvtepi32_pd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a3)));
  const __m256d t0 = _mm256_unpacklo_pd(r0, r1);  // r0[0] r1[0] r0[2] r1[2]
  const __m256d t1 = _mm256_unpackhi_pd(r0, r1);  // r0[1] r1[1] r0[3] r1[3]
  const __m256d t2 = _mm256_unpacklo_pd(r2, r3);
  const __m256d t3 = _mm256_unpackhi_pd(r2, r3);
  out[0] = _mm256_permute2f128_pd(t0, t2, 0x20);
  out[1] = _mm256_permute2f128_pd(t1, t3, 0x20);
  out[2] = _mm256_permute2f128_pd(t0, t2, 0x31);
  out[3] = _mm256_permute2f128_pd(t1, t3, 0x31);
}

}  // namespace

// Four rows of two 256-bit vectors: per step two loads of b and four
// broadcasts of a serve eight multiplies and eight adds (each rounded on
// its own, as the exact integer sums need no rounding at all).
__attribute__((target("avx2"))) void micro_kernel_wide(int kc, const double* a, const double* b,
                                                       double* c, int ldc) {
  __m256d c00 = _mm256_setzero_pd(), c01 = c00, c10 = c00, c11 = c00, c20 = c00, c21 = c00,
          c30 = c00, c31 = c00;
  for (int k = 0; k < kc; ++k) {
    const __m256d b0 = _mm256_loadu_pd(b);
    const __m256d b1 = _mm256_loadu_pd(b + 4);
    __m256d x = _mm256_broadcast_sd(a + 0);
    c00 = _mm256_add_pd(c00, _mm256_mul_pd(x, b0));
    c01 = _mm256_add_pd(c01, _mm256_mul_pd(x, b1));
    x = _mm256_broadcast_sd(a + 1);
    c10 = _mm256_add_pd(c10, _mm256_mul_pd(x, b0));
    c11 = _mm256_add_pd(c11, _mm256_mul_pd(x, b1));
    x = _mm256_broadcast_sd(a + 2);
    c20 = _mm256_add_pd(c20, _mm256_mul_pd(x, b0));
    c21 = _mm256_add_pd(c21, _mm256_mul_pd(x, b1));
    x = _mm256_broadcast_sd(a + 3);
    c30 = _mm256_add_pd(c30, _mm256_mul_pd(x, b0));
    c31 = _mm256_add_pd(c31, _mm256_mul_pd(x, b1));
    a += kMR;
    b += kNR;
  }
  const __m256d acc[kMR][2] = {{c00, c01}, {c10, c11}, {c20, c21}, {c30, c31}};
  for (int r = 0; r < kMR; ++r) {
    for (int h = 0; h < 2; ++h) {
      double* p = c + r * ldc + 4 * h;
      _mm256_storeu_pd(p, _mm256_add_pd(_mm256_loadu_pd(p), acc[r][h]));
    }
  }
}

// Every step.
__attribute__((target("avx2,fma"))) void micro_kernel_fused(int kc, const double* a,
                                                            const double* b, double* c, int ldc) {
  fused_tile(kc, [](int t) { return t; }, a, b, c, ldc);
}

// The steps listed in `steps` only: a step whose kMR values of A are all 0
// adds 0 x b = 0 to every sum, which leaves it as it is, so it is left out.
__attribute__((target("avx2,fma"))) void micro_steps_fused(int count, const int32_t* steps,
                                                           const double* a, const double* b,
                                                           double* c, int ldc) {
  fused_tile(count, [steps](int t) { return steps[t]; }, a, b, c, ldc);
}

__attribute__((target("avx2"))) void axpy_wide(double* y, double s, const double* x, int n) {
  const __m256d sv = _mm256_set1_pd(s);
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    _mm256_storeu_pd(y + i, _mm256_add_pd(_mm256_loadu_pd(y + i),
                                          _mm256_mul_pd(sv, _mm256_loadu_pd(x + i))));
  }
  for (; i < n; ++i) y[i] += s * x[i];
}

__attribute__((target("avx2"))) void transpose_wide(const int32_t* a, size_t lda, int rows,
                                                    int cols, double* dst, size_t ldd) {
  int r = 0;
  for (; r + 4 <= rows; r += 4) {
    const int32_t* a0 = a + static_cast<size_t>(r) * lda;
    int c = 0;
    for (; c + 4 <= cols; c += 4) {
      __m256d out[4];
      transpose4(a0 + c, a0 + lda + c, a0 + 2 * lda + c, a0 + 3 * lda + c, out);
      for (int i = 0; i < 4; ++i) _mm256_storeu_pd(dst + static_cast<size_t>(c + i) * ldd + r, out[i]);
    }
    for (; c < cols; ++c) {
      for (int i = 0; i < 4; ++i) dst[static_cast<size_t>(c) * ldd + r + i] = a0[i * lda + c];
    }
  }
  for (; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) dst[static_cast<size_t>(c) * ldd + r] = a[r * lda + c];
  }
}

// Four steps of the four rows at a time: each row's four integers become
// four doubles (exact), and a 4 x 4 transpose gives the four steps.
__attribute__((target("avx2"))) void pack_a_wide(const int32_t* a, size_t lda, int rows, int kc,
                                                 double* dst) {
  if (rows < kMR) return pack_a_scalar(a, lda, rows, kc, dst);
  const int32_t* a0 = a;
  const int32_t* a1 = a + lda;
  const int32_t* a2 = a + 2 * lda;
  const int32_t* a3 = a + 3 * lda;
  int k = 0;
  for (; k + 4 <= kc; k += 4) {
    __m256d out[4];
    transpose4(a0 + k, a1 + k, a2 + k, a3 + k, out);
    double* d = dst + static_cast<size_t>(k) * kMR;
    for (int i = 0; i < 4; ++i) _mm256_storeu_pd(d + 4 * i, out[i]);
  }
  for (; k < kc; ++k) {
    double* d = dst + static_cast<size_t>(k) * kMR;
    d[0] = a0[k];
    d[1] = a1[k];
    d[2] = a2[k];
    d[3] = a3[k];
  }
}

}  // namespace nl::product::avx2

#endif
