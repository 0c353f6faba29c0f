#include "links/blocked_product.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "parallel/lanes.hpp"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace nl::product {

Doubles::Doubles(size_t n) : Doubles(unfilled(n)) {
  std::memset(p_.get(), 0, std::max<size_t>(64, (n * sizeof(double) + 63) / 64 * 64));
}

Doubles Doubles::unfilled(size_t n) {
  Doubles d;
  const size_t bytes = std::max<size_t>(64, (n * sizeof(double) + 63) / 64 * 64);
  d.p_.reset(static_cast<double*>(std::aligned_alloc(64, bytes)));
  if (!d.p_) throw std::bad_alloc();
  d.n_ = n;
  return d;
}

void Doubles::Free::operator()(double* p) const { std::free(p); }

namespace {

using lanes::Doubles2;
inline Doubles2 load2(const double* p) { return lanes::load<Doubles2>(p); }
inline void store2(double* p, Doubles2 v) { lanes::store(p, v); }

// Four columns of the tile (b-panel columns b[0..3] of its kNR per step).
inline void micro_kernel_4x4(int kc, const double* a, const double* b, double* c, int ldc) {
  Doubles2 c00 = {0, 0}, c01 = {0, 0}, c10 = {0, 0}, c11 = {0, 0};
  Doubles2 c20 = {0, 0}, c21 = {0, 0}, c30 = {0, 0}, c31 = {0, 0};
  for (int k = 0; k < kc; ++k) {
    const Doubles2 b0 = load2(b);
    const Doubles2 b1 = load2(b + 2);
    const Doubles2 a0 = {a[0], a[0]};
    const Doubles2 a1 = {a[1], a[1]};
    const Doubles2 a2 = {a[2], a[2]};
    const Doubles2 a3 = {a[3], a[3]};
    c00 += a0 * b0;
    c01 += a0 * b1;
    c10 += a1 * b0;
    c11 += a1 * b1;
    c20 += a2 * b0;
    c21 += a2 * b1;
    c30 += a3 * b0;
    c31 += a3 * b1;
    a += kMR;
    b += kNR;
  }
  store2(c, load2(c) + c00);
  store2(c + 2, load2(c + 2) + c01);
  c += ldc;
  store2(c, load2(c) + c10);
  store2(c + 2, load2(c + 2) + c11);
  c += ldc;
  store2(c, load2(c) + c20);
  store2(c + 2, load2(c + 2) + c21);
  c += ldc;
  store2(c, load2(c) + c30);
  store2(c + 2, load2(c + 2) + c31);
}

void micro_kernel_narrow(int kc, const double* a, const double* b, double* c, int ldc) {
  micro_kernel_4x4(kc, a, b, c, ldc);
  micro_kernel_4x4(kc, a, b + 4, c + 4, ldc);
}

#if defined(__x86_64__) && defined(__GNUC__)
// Four rows of two 256-bit vectors: per step two loads of b and four
// broadcasts of a serve eight multiply-adds.
__attribute__((target("avx2"))) void micro_kernel_wide(int kc, const double* a, const double* b,
                                                       double* c, int ldc) {
  using lanes::Doubles4;
  Doubles4 c00 = {0, 0, 0, 0}, c01 = c00, c10 = c00, c11 = c00, c20 = c00, c21 = c00, c30 = c00,
           c31 = c00;
  for (int k = 0; k < kc; ++k) {
    const Doubles4 b0 = lanes::load<Doubles4>(b);
    const Doubles4 b1 = lanes::load<Doubles4>(b + 4);
    const Doubles4 a0 = Doubles4{} + a[0], a1 = Doubles4{} + a[1], a2 = Doubles4{} + a[2],
                   a3 = Doubles4{} + a[3];
    c00 += a0 * b0;
    c01 += a0 * b1;
    c10 += a1 * b0;
    c11 += a1 * b1;
    c20 += a2 * b0;
    c21 += a2 * b1;
    c30 += a3 * b0;
    c31 += a3 * b1;
    a += kMR;
    b += kNR;
  }
  const Doubles4 acc[kMR][2] = {{c00, c01}, {c10, c11}, {c20, c21}, {c30, c31}};
  for (int r = 0; r < kMR; ++r) {
    for (int h = 0; h < 2; ++h) {
      double* p = c + r * ldc + 4 * h;
      lanes::store(p, lanes::load<Doubles4>(p) + acc[r][h]);
    }
  }
}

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
#endif

// The tile over listed steps that goes with `kernel`, or none (the other
// tiles take every step, with the same sums).
using MicroSteps = void (*)(int count, const int32_t* steps, const double* a, const double* b,
                            double* c, int ldc);
MicroSteps pick_steps(MicroKernel kernel) {
#if defined(__x86_64__) && defined(__GNUC__)
  if (kernel == micro_kernel_fused) return micro_steps_fused;
#else
  (void)kernel;
#endif
  return nullptr;
}

}  // namespace

MicroKernel pick_kernel(Kernel kernel) {
#if defined(__x86_64__) && defined(__GNUC__)
  if (kernel == Kernel::fused && lanes::has_fma()) return micro_kernel_fused;
  if (kernel != Kernel::narrow && lanes::has_avx2()) return micro_kernel_wide;
#else
  (void)kernel;
#endif
  return micro_kernel_narrow;
}

void axpy(double* y, double s, const double* x, int n) {
  const Doubles2 sv = {s, s};
  for (int i = 0; i < n; i += 2) store2(y + i, load2(y + i) + sv * load2(x + i));
}

namespace {
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2"))) void axpy_wide(double* y, double s, const double* x, int n) {
  const __m256d sv = _mm256_set1_pd(s);
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    _mm256_storeu_pd(y + i, _mm256_add_pd(_mm256_loadu_pd(y + i),
                                          _mm256_mul_pd(sv, _mm256_loadu_pd(x + i))));
  }
  for (; i < n; ++i) y[i] += s * x[i];
}
#endif
bool wide_packing(MicroKernel kernel);
}  // namespace

Axpy pick_axpy(MicroKernel kernel) {
#if defined(__x86_64__) && defined(__GNUC__)
  if (wide_packing(kernel)) return axpy_wide;
#endif
  (void)kernel;
  return axpy;
}

void pack_b(const double* b, int depth, int nb, double* bp) { pack_b_rows(b, depth, nb, 0, depth, bp); }

void pack_b_rows(const double* b, int depth, int nb, int k_begin, int k_end, double* bp) {
  for (int jp = 0; jp < nb / kNR; ++jp) {
    double* dst = bp + static_cast<size_t>(jp) * depth * kNR;
    for (int k = k_begin; k < k_end; ++k) {
      std::memcpy(dst + static_cast<size_t>(k) * kNR, b + static_cast<size_t>(k) * nb + jp * kNR,
                  sizeof(double) * kNR);
    }
  }
}

namespace {

// One a-panel of kc steps: `rows` <= kMR rows of integers (row stride lda)
// as doubles, kMR per step, rows beyond `rows` zero.
using PackA = void (*)(const int32_t* a, size_t lda, int rows, int kc, double* dst);

void pack_a_scalar(const int32_t* a, size_t lda, int rows, int kc, double* dst) {
  for (int r = 0; r < kMR; ++r) {
    double* d = dst + r;
    if (r < rows) {
      const int32_t* src = a + static_cast<size_t>(r) * lda;
      for (int k = 0; k < kc; ++k) d[k * kMR] = src[k];
    } else {
      for (int k = 0; k < kc; ++k) d[k * kMR] = 0.0;
    }
  }
}

#if defined(__x86_64__) && defined(__GNUC__)
// The four rows of four integers at a..., converted (exactly) and
// transposed: out[c] holds a0[c] a1[c] a2[c] a3[c].
__attribute__((target("avx2"))) inline void transpose4(const int32_t* a0, const int32_t* a1,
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
#endif

// The 256-bit packing goes with the 256-bit tiles (both need AVX2), the
// one-value packing with the 128-bit tile, so that each is tested.
bool wide_packing(MicroKernel kernel) {
#if defined(__x86_64__) && defined(__GNUC__)
  return kernel != micro_kernel_narrow && lanes::has_avx2();
#else
  (void)kernel;
  return false;
#endif
}

PackA pick_pack_a(MicroKernel kernel) {
#if defined(__x86_64__) && defined(__GNUC__)
  if (wide_packing(kernel)) return pack_a_wide;
#endif
  return pack_a_scalar;
}

}  // namespace

void transpose_to_doubles(const int32_t* a, size_t lda, int rows, int cols, double* dst,
                          size_t ldd, MicroKernel kernel) {
#if defined(__x86_64__) && defined(__GNUC__)
  if (wide_packing(kernel)) return transpose_wide(a, lda, rows, cols, dst, ldd);
#endif
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) dst[static_cast<size_t>(c) * ldd + r] = a[r * lda + c];
  }
}

void dense_rows(const int32_t* a, size_t lda, int64_t first_row, int m, int depth,
                const double* bp, int nb, bool triangular, int64_t first_col, MicroKernel kernel,
                Scratch& s) {
  const int mp = (m + kMR - 1) / kMR;
  double* c = s.c.data();
  std::memset(c, 0, sizeof(double) * static_cast<size_t>(mp) * kMR * nb);
  double* ap = s.a_pack.data();
  const PackA pack = pick_pack_a(kernel);
  const MicroSteps steps_kernel = pick_steps(kernel);
  int32_t* steps = s.steps.data();
  int counts[kMC / kMR];
  for (int pc = 0; pc < depth; pc += kKC) {
    const int kc = std::min(kKC, depth - pc);
    for (int ip = 0; ip < mp; ++ip) {
      const int rows = std::min(kMR, m - ip * kMR);
      double* panel = ap + static_cast<size_t>(ip) * kc * kMR;
      pack(a + static_cast<size_t>(ip) * kMR * lda + pc, lda, rows, kc, panel);
      counts[ip] = kc;
      if (steps_kernel == nullptr) continue;
      // The steps where some row of the panel is not 0, their values moved
      // to the front of the panel; when every step is wanted the panel stays
      // as it is for the tile over all steps.
      int32_t* list = steps + static_cast<size_t>(ip) * kKC;
      int count = 0;
      for (int k = 0; k < kc; ++k) {
        const double* v = panel + static_cast<size_t>(k) * kMR;
        if (v[0] != 0.0 || v[1] != 0.0 || v[2] != 0.0 || v[3] != 0.0) list[count++] = k;
      }
      if (count == kc) continue;
      for (int t = 0; t < count; ++t) {
        std::memmove(panel + static_cast<size_t>(t) * kMR,
                     panel + static_cast<size_t>(list[t]) * kMR, sizeof(double) * kMR);
      }
      counts[ip] = count;
    }
    for (int jp = 0; jp < nb / kNR; ++jp) {
      const double* b = bp + (static_cast<size_t>(jp) * depth + pc) * kNR;
      const int64_t last_col = first_col + jp * kNR + kNR - 1;
      for (int ip = 0; ip < mp; ++ip) {
        if (triangular && last_col < first_row + ip * kMR) continue;
        double* tile = c + static_cast<size_t>(ip) * kMR * nb + jp * kNR;
        const double* panel = ap + static_cast<size_t>(ip) * kc * kMR;
        if (counts[ip] == kc) {
          kernel(kc, panel, b, tile, nb);
        } else if (counts[ip] > 0) {
          steps_kernel(counts[ip], steps + static_cast<size_t>(ip) * kKC, panel, b, tile, nb);
        }
      }
    }
  }
}

}  // namespace nl::product
