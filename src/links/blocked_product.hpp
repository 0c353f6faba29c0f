// The dense product of the indirect links in blocks: C = A B for integer A
// and B held as doubles, with micro tiles that keep a kMR x kNR block of C in
// registers. Every product and partial sum the callers form is an integer
// below 2^53, so each one is exact however it is formed: with 128-bit or
// 256-bit vectors, with a separate multiply and add or with a fused
// multiply-add (which rounds a x b + c once, where the exact value needs no
// rounding at all), and in any order. The kernels therefore give the same
// bits, and the fastest the processor has is taken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "parallel/kernel_paths.hpp"

namespace nl::product {

// Blocking: micro tiles of kMR x kNR, row chunks of kMC, depth slices of
// kKC, column blocks of kNB (a multiple of kNR).
constexpr int kMR = 4;
constexpr int kNR = 8;
constexpr int kMC = 64;
constexpr int kKC = 256;
constexpr int kNB = 256;

// A zeroed, 64-byte aligned array of doubles.
class Doubles {
 public:
  Doubles() = default;
  explicit Doubles(size_t n);
  // Not zeroed, for arrays filled whole before they are read: a large one
  // is then first touched by the workers that fill it, not on one thread.
  static Doubles unfilled(size_t n);
  double* data() { return p_.get(); }
  const double* data() const { return p_.get(); }
  double& operator[](size_t i) { return p_.get()[i]; }
  size_t size() const { return n_; }

 private:
  struct Free {
    void operator()(double* p) const;
  };
  std::unique_ptr<double, Free> p_;
  size_t n_ = 0;
};

// c[kMR x kNR] (row stride ldc) += a-panel x b-panel over kc steps; the
// a-panel holds kMR values per step, the b-panel kNR.
using MicroKernel = void (*)(int kc, const double* a, const double* b, double* c, int ldc);
// The micro tile of a kernel path: 128-bit vectors on the scalar path (any
// processor), 256-bit vectors with a separate multiply and add on avx2, with
// fused multiply-adds on avx2-fma. A path the processor lacks gives the
// widest narrower one it runs.
MicroKernel pick_kernel(KernelPath path);

// y[0..n) += s x[0..n), n even.
void axpy(double* y, double s, const double* x, int n);
// The same in 256-bit vectors with a 256-bit tile (AVX2), otherwise axpy
// (the same exact integer sums).
using Axpy = void (*)(double* y, double s, const double* x, int n);
Axpy pick_axpy(MicroKernel kernel);

// B (depth x nb, row-major) repacked in kNR-wide panels:
// bp[(jp * depth + k) * kNR + r] = b[k * nb + jp * kNR + r].
void pack_b(const double* b, int depth, int nb, double* bp);
// The same for the rows k in [k_begin, k_end) only (the workers pack the
// rows each of them has just made).
void pack_b_rows(const double* b, int depth, int nb, int k_begin, int k_end, double* bp);

// dst[c * ldd + r] = a[r * lda + c] as doubles, for r < rows and c < cols:
// four by four with AVX2 when `kernel` is a 256-bit tile, one value at a
// time with the 128-bit tile (the same doubles either way).
void transpose_to_doubles(const int32_t* a, size_t lda, int rows, int cols, double* dst,
                          size_t ldd, MicroKernel kernel);

// Working storage of one thread.
struct Scratch {
  Doubles a_pack{static_cast<size_t>(kMC) * kKC};
  Doubles c{static_cast<size_t>(kMC) * kNB};
  // Per a-panel of a depth slice, the steps where A is not all 0.
  std::vector<int32_t> steps = std::vector<int32_t>(static_cast<size_t>(kMC / kMR) * kKC);
};

// C = A x B for m <= kMC rows of A, row r at a + r * lda (depth integers),
// and B packed by pack_b with nb columns. The rows are numbered from
// first_row; with `triangular`, the micro tiles whose columns (numbered from
// first_col) all lie below their rows' first diagonal entry are skipped.
// With the fused tile, the steps where a panel's kMR rows of A are all 0 are
// left out (they add 0 to every sum).
// The result is in s.c with row stride nb.
void dense_rows(const int32_t* a, size_t lda, int64_t first_row, int m, int depth,
                const double* bp, int nb, bool triangular, int64_t first_col, MicroKernel kernel,
                Scratch& s);

}  // namespace nl::product
