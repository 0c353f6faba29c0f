// Fixed-width vectors for the kernels. Every element is its own sequence of
// IEEE operations, exactly what the scalar code does element by element, so a
// kernel written with them gives the scalar results bit for bit. The compiler
// maps them to 128-bit instructions, or to 256-bit ones inside functions
// built for AVX2 (chosen at run time by the callers).
#pragma once

#include <cstdint>
#include <cstring>

namespace nl::lanes {

typedef float Floats4 __attribute__((vector_size(16)));
typedef int32_t Ints4 __attribute__((vector_size(16)));
typedef double Doubles2 __attribute__((vector_size(16)));
typedef float Floats8 __attribute__((vector_size(32)));
typedef int32_t Ints8 __attribute__((vector_size(32)));
typedef double Doubles4 __attribute__((vector_size(32)));

#define NL_LANES_INLINE inline __attribute__((always_inline))

// The helpers are always inlined into their callers, so no call passes a
// 256-bit vector across a function boundary built without AVX.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

// Unaligned loads and stores.
template <class V, class T>
NL_LANES_INLINE V load(const T* p) {
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <class V, class T>
NL_LANES_INLINE void store(T* p, V v) {
  std::memcpy(p, &v, sizeof v);
}

// Every element x.
template <class V, class T>
NL_LANES_INLINE V splat(T x) {
  return V{} + x;
}

// x where the mask (all ones or zero per element) is set, +0 elsewhere.
template <class I, class F>
NL_LANES_INLINE F select(I mask, F x) {
  return F(I(x) & mask);
}

#pragma GCC diagnostic pop

// Whether this processor runs AVX2 and FMA instructions.
inline bool has_avx2() {
#if defined(__x86_64__) && defined(__GNUC__)
  static const bool yes = __builtin_cpu_supports("avx2");
  return yes;
#else
  return false;
#endif
}
inline bool has_fma() {
#if defined(__x86_64__) && defined(__GNUC__)
  static const bool yes = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  return yes;
#else
  return false;
#endif
}

}  // namespace nl::lanes
