// The 256-bit kernels of the dense product (blocked_product_avx2.cpp), for
// blocked_product.cpp, which calls them only where the processor runs them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "links/blocked_product.hpp"

namespace nl::product {

// One a-panel of kc steps: `rows` <= kMR rows of integers (row stride lda)
// as doubles, kMR per step, rows beyond `rows` zero; one value at a time.
void pack_a_scalar(const int32_t* a, size_t lda, int rows, int kc, double* dst);

#if defined(__x86_64__) && defined(__GNUC__)
namespace avx2 {

// The tile in 256-bit vectors with a separate multiply and add (AVX2).
void micro_kernel_wide(int kc, const double* a, const double* b, double* c, int ldc);
// The tile with fused multiply-adds (AVX2 and FMA), over every step and
// over the listed steps only.
void micro_kernel_fused(int kc, const double* a, const double* b, double* c, int ldc);
void micro_steps_fused(int count, const int32_t* steps, const double* a, const double* b,
                       double* c, int ldc);
// axpy, transpose_to_doubles and the a-panel packing in 256-bit vectors.
void axpy_wide(double* y, double s, const double* x, int n);
void transpose_wide(const int32_t* a, size_t lda, int rows, int cols, double* dst, size_t ldd);
void pack_a_wide(const int32_t* a, size_t lda, int rows, int kc, double* dst);

}  // namespace avx2
#endif

}  // namespace nl::product
