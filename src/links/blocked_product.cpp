/*
 * Multiplies integer rows by a packed matrix of doubles, tile by tile. A caller picks a tile with
 * pick_kernel, packs B once with pack_b or in row ranges with pack_b_rows, then calls dense_rows
 * for a chunk of at most kMC rows. dense_rows packs A one depth slice at a time and adds the tiles
 * into the Scratch it is given, so threads running at once need a Scratch each. The chosen tile
 * also decides which packing, transposing and axpy routines go with it.
 */
#include "links/blocked_product.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "links/blocked_product_avx2.hpp"
#include "parallel/lanes.hpp"

namespace nl::product {

Doubles::Doubles(size_t n) : Doubles(unfilled(n)) {
  std::memset(p_.get(), 0, std::max<size_t>(64, (n * sizeof(double) + 63) / 64 * 64));
}

Doubles Doubles::unfilled(size_t n) {
  Doubles d;
  // aligned_alloc takes a size that is a multiple of the alignment, so the bytes are rounded up to
  // 64: n = 9 is 72 bytes and gets 128. The minimum of 64 gives n = 0 a real block too. The
  // zeroing constructor repeats this formula, and the two must stay equal or its memset would miss
  // the end or overrun it.
  const size_t bytes = std::max<size_t>(64, (n * sizeof(double) + 63) / 64 * 64);
  d.p_.reset(static_cast<double*>(std::aligned_alloc(64, bytes)));
  if (!d.p_) throw std::bad_alloc();
  d.n_ = n;
  return d;
}

// The memory comes from aligned_alloc, so it has to go back through free, not delete.
void Doubles::Free::operator()(double* p) const { std::free(p); }

namespace {

using lanes::Doubles2;
inline Doubles2 load2(const double* p) { return lanes::load<Doubles2>(p); }
inline void store2(double* p, Doubles2 v) { lanes::store(p, v); }

// Four columns of the tile (b-panel columns b[0..3] of its kNR per step).
inline void micro_kernel_4x4(int kc, const double* a, const double* b, double* c, int ldc) {
  // The sums stay in these eight locals for the whole loop; c is read and written only once, after
  // it.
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
    // The step is the full panel width although only four columns are read here; the other four
    // belong to the second call.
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

// The kMR x kNR tile as two halves of four columns, both going over the same a-panel.
void micro_kernel_narrow(int kc, const double* a, const double* b, double* c, int ldc) {
  micro_kernel_4x4(kc, a, b, c, ldc);
  micro_kernel_4x4(kc, a, b + 4, c + 4, ldc);
}


// The tile over listed steps that goes with `kernel`, or none (the other
// tiles take every step, with the same sums).
using MicroSteps = void (*)(int count, const int32_t* steps, const double* a, const double* b,
                            double* c, int ldc);
MicroSteps pick_steps(MicroKernel kernel) {
#if defined(__x86_64__) && defined(__GNUC__)
  if (kernel == avx2::micro_kernel_fused) return avx2::micro_steps_fused;
#else
  (void)kernel;
#endif
  return nullptr;
}

}  // namespace

MicroKernel pick_kernel(KernelPath path) {
#if defined(__x86_64__) && defined(__GNUC__)
  switch (runnable_up_to(path)) {
    case KernelPath::avx2_fma:
      return avx2::micro_kernel_fused;
    case KernelPath::avx2:
      return avx2::micro_kernel_wide;
    case KernelPath::scalar:
      break;
  }
#else
  (void)path;
#endif
  return micro_kernel_narrow;
}

void axpy(double* y, double s, const double* x, int n) {
  const Doubles2 sv = {s, s};
  // Works in pairs, so an odd n would touch one element past the end of both arrays: n = 3 reaches
  // index 3.
  for (int i = 0; i < n; i += 2) store2(y + i, load2(y + i) + sv * load2(x + i));
}

namespace {
bool wide_packing(MicroKernel kernel);
}  // namespace

Axpy pick_axpy(MicroKernel kernel) {
#if defined(__x86_64__) && defined(__GNUC__)
  if (wide_packing(kernel)) return avx2::axpy_wide;
#endif
  (void)kernel;
  return axpy;
}

void pack_b(const double* b, int depth, int nb, double* bp) { pack_b_rows(b, depth, nb, 0, depth, bp); }

void pack_b_rows(const double* b, int depth, int nb, int k_begin, int k_end, double* bp) {
  for (int jp = 0; jp < nb / kNR; ++jp) {
    // The offset uses the whole depth, not the row range, so calls for separate row ranges write
    // separate places. With depth 10, jp = 1 and k = 3 the eight values go to bp[104..111].
    double* dst = bp + static_cast<size_t>(jp) * depth * kNR;
    for (int k = k_begin; k < k_end; ++k) {
      std::memcpy(dst + static_cast<size_t>(k) * kNR, b + static_cast<size_t>(k) * nb + jp * kNR,
                  sizeof(double) * kNR);
    }
  }
}

void pack_a_scalar(const int32_t* a, size_t lda, int rows, int kc, double* dst) {
  for (int r = 0; r < kMR; ++r) {
    double* d = dst + r;
    if (r < rows) {
      const int32_t* src = a + static_cast<size_t>(r) * lda;
      for (int k = 0; k < kc; ++k) d[k * kMR] = src[k];
    } else {
      // Rows beyond the chunk are packed as zeros, so the tile can work on kMR rows without a
      // special case.
      for (int k = 0; k < kc; ++k) d[k * kMR] = 0.0;
    }
  }
}

namespace {

using PackA = void (*)(const int32_t* a, size_t lda, int rows, int kc, double* dst);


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
  if (wide_packing(kernel)) return avx2::pack_a_wide;
#endif
  return pack_a_scalar;
}

}  // namespace

void transpose_to_doubles(const int32_t* a, size_t lda, int rows, int cols, double* dst,
                          size_t ldd, MicroKernel kernel) {
#if defined(__x86_64__) && defined(__GNUC__)
  if (wide_packing(kernel)) return avx2::transpose_wide(a, lda, rows, cols, dst, ldd);
#endif
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) dst[static_cast<size_t>(c) * ldd + r] = a[r * lda + c];
  }
}

void dense_rows(const int32_t* a, size_t lda, int64_t first_row, int m, int depth,
                const double* bp, int nb, bool triangular, int64_t first_col, MicroKernel kernel,
                Scratch& s) {
  // Rounded up to whole panels: m = 6 gives two, and the last two of the eight rows in c stay 0.
  const int mp = (m + kMR - 1) / kMR;
  double* c = s.c.data();
  // The tiles add to c, slice after slice, so it must start at 0; tiles skipped by `triangular`
  // keep that 0.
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
      // Panels lie kc steps apart, closer together in a short last slice; the tile loop below has
      // to use the same spacing.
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
        // list[t] >= t, so moving forward in order never overwrites a step still to be moved: for
        // steps 0, 2, 5 the values of 2 go to place 1 and those of 5 to place 2. The B panel is
        // not compacted, which is why the tile needs the list as well.
        std::memmove(panel + static_cast<size_t>(t) * kMR,
                     panel + static_cast<size_t>(list[t]) * kMR, sizeof(double) * kMR);
      }
      counts[ip] = count;
    }
    for (int jp = 0; jp < nb / kNR; ++jp) {
      const double* b = bp + (static_cast<size_t>(jp) * depth + pc) * kNR;
      const int64_t last_col = first_col + jp * kNR + kNR - 1;
      for (int ip = 0; ip < mp; ++ip) {
        // With first_row = first_col = 1 and ip = 2 the rows begin at 9; jp = 0 ends at column 8
        // and is skipped, jp = 1 is computed. A tile that crosses the diagonal is computed whole,
        // including its entries below it.
        if (triangular && last_col < first_row + ip * kMR) continue;
        double* tile = c + static_cast<size_t>(ip) * kMR * nb + jp * kNR;
        const double* panel = ap + static_cast<size_t>(ip) * kc * kMR;
        // A count differs from kc only where a steps kernel exists, so the call through
        // steps_kernel never meets a null pointer. A panel with count 0 adds nothing and runs no
        // tile.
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
