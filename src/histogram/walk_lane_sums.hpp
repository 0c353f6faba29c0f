// The lane sums of the walk as one template over the vector width, for the
// kernel files of each width (walk_lanes.cpp, walk_lanes_avx2.cpp), which
// instantiate it inside their own functions.
#pragma once

#include <cstdint>
#include <vector>

#include "histogram/walk_lanes.hpp"
#include "parallel/lanes.hpp"
#include "state/link_tables.hpp"

namespace nl::walk_lanes {

// The helpers are always inlined, so no vector crosses a call (the
// compiler's note on the vector ABI, given where the templates are
// instantiated, does not apply).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

// The lane sums of the walk, for any vector width: F holds single-precision
// values, I 32-bit integers of the same count. Each lane is its own sequence
// of IEEE additions in position order; a position that does not count adds
// +0, which never changes a sum that starts at +0. The same bits therefore
// come out for 4-wide and 8-wide vectors and for both forms below.
template <class F, class I>
struct LaneSums {
  static constexpr int kWidth = int(sizeof(F) / sizeof(float));
  static constexpr int kVectors = kLanes / kWidth;

  // x in every lane as one broadcast: element 0 shuffled into every lane
  // (V{} + x is built lane by lane, and for a float is x + 0, which turns
  // -0 into +0).
  template <class V, class T>
  static NL_LANES_INLINE V broadcast(T x) {
    V v{};
    v[0] = x;
    if constexpr (kWidth == 4) {
      return __builtin_shufflevector(v, v, 0, 0, 0, 0);
    } else {
      static_assert(kWidth == 8);
      return __builtin_shufflevector(v, v, 0, 0, 0, 0, 0, 0, 0, 0);
    }
  }

  static NL_LANES_INLINE I first_windows(int32_t j) {
    I v = lanes::splat<I>(j);
    for (int l = 0; l < kWidth; ++l) v[l] += l;
    return v;
  }

  // Windows j0 .. j0+15, offset by offset: lane l adds, for q = 0..2k,
  // E(j0+l+q) when its key is below j0+l. Short windows waste nothing.
  static NL_LANES_INLINE void by_offset(const float* e, const int32_t* key, int32_t j0,
                                        int32_t k2, float* out, int32_t* counts) {
    I j[kVectors], count[kVectors];
    F sum[kVectors];
    for (int v = 0; v < kVectors; ++v) {
      j[v] = first_windows(j0 + v * kWidth);
      sum[v] = F{};
      count[v] = I{};
    }
    for (int32_t q = 0; q <= k2; ++q) {
      for (int v = 0; v < kVectors; ++v) {
        const int32_t p = j0 + v * kWidth + q;
        const I taken = lanes::load<I>(key + p) < j[v];  // all ones or 0
        sum[v] += lanes::select(taken, lanes::load<F>(e + p));
        count[v] -= taken;
      }
    }
    for (int v = 0; v < kVectors; ++v) {
      lanes::store(out + v * kWidth, sum[v]);
      lanes::store(counts + v * kWidth, count[v]);
    }
  }

  // The sums position by position, over the counted positions only (those
  // whose key is not kNever; any other adds +0 to every lane), for the
  // thirty-two windows j0 .. j0+31: each counted position p of
  // j0 .. j0+31+2k is offered to all lanes, which take it when it lies in
  // their window and its key is below the window's start. The counted
  // positions are listed in position order with their keys and E; rank[p]
  // is the number of them before position p. Wide windows waste little at
  // the edges, and the middle positions need no range test. t2 is not
  // counted here.
  static constexpr int kWideVectors = kWideLanes / kWidth;

  static NL_LANES_INLINE void by_position(const Counted& c, int32_t j0, int32_t k2, float* out) {
    I j[kWideVectors], end[kWideVectors];
    F sum[kWideVectors];
    for (int v = 0; v < kWideVectors; ++v) {
      j[v] = first_windows(j0 + v * kWidth);
      end[v] = j[v] + k2;
      sum[v] = F{};
    }
    const int32_t last = j0 + kWideLanes - 1 + k2;
    auto edge = [&](int32_t m) {
      const I pv = broadcast<I>(c.position[m]);
      const I kv = broadcast<I>(c.key[m]);
      const F ev = broadcast<F>(c.e[m]);
#pragma GCC unroll 8
      for (int v = 0; v < kWideVectors; ++v) {
        sum[v] += lanes::select((pv >= j[v]) & (pv <= end[v]) & (kv < j[v]), ev);
      }
    };
    const int32_t* const rank = c.rank;
    if (k2 < kWideLanes - 1) {
      for (int32_t m = rank[j0]; m < rank[last + 1]; ++m) edge(m);
    } else {
      // Positions j0+31 .. j0+2k lie in all thirty-two windows.
      for (int32_t m = rank[j0]; m < rank[j0 + kWideLanes - 1]; ++m) edge(m);
      for (int32_t m = rank[j0 + kWideLanes - 1]; m < rank[j0 + k2 + 1]; ++m) {
        const I kv = broadcast<I>(c.key[m]);
        const F ev = broadcast<F>(c.e[m]);
#pragma GCC unroll 8
        for (int v = 0; v < kWideVectors; ++v) sum[v] += lanes::select(kv < j[v], ev);
      }
      for (int32_t m = rank[j0 + k2 + 1]; m < rank[last + 1]; ++m) edge(m);
    }
    for (int v = 0; v < kWideVectors; ++v) lanes::store(out + v * kWidth, sum[v]);
  }

  static NL_LANES_INLINE void sums(const LaneInput& in, int32_t j0, int32_t k2, float* out,
                                   int32_t* counts) {
    if (k2 < kOffsetForm) {
      by_offset(in.e, in.key, j0, k2, out, counts);
    } else {
      by_position(in.counted, j0, k2, out);
    }
  }

  // The row's pairs n = 0..count-1 (j = i + n) made final: the coincidences
  // from the running totals of F (upto[p], the F of positions i..p, stays
  // far below 2^31), and t2, S and the coincidences 0 where the pair is
  // invalid (clear_mask[j] 0; all ones where valid).
  static NL_LANES_INLINE void finish_row(const int32_t* clear_mask, const uint32_t* upto, int32_t i,
                                         int32_t count, int32_t k2, float* S, int32_t* t2,
                                         int32_t* cc) {
    for (int32_t n = 0; n < count; n += kWidth) {
      const int32_t j = i + n;
      const I valid = lanes::load<I>(clear_mask + j);
      const I total = lanes::load<I>(upto + j + k2) - lanes::load<I>(upto + j - 1);
      lanes::store(cc + n, total & valid);
      lanes::store(t2 + n, lanes::load<I>(t2 + n) & valid);
      lanes::store(S + n, lanes::select(valid, lanes::load<F>(S + n)));
    }
  }

  // E of the codes c .. c+15: the links of each with the codes of U, added
  // in U's order.
  static NL_LANES_INLINE void link_sums(const LinkTables& links, const std::vector<int32_t>& first,
                                        int32_t c, float* out) {
    F sum[kVectors];
    for (int v = 0; v < kVectors; ++v) sum[v] = F{};
    for (int32_t u : first) {
      const float* row = links.name_links[u].data() + c;
      for (int v = 0; v < kVectors; ++v) sum[v] += lanes::load<F>(row + v * kWidth);
    }
    for (int v = 0; v < kVectors; ++v) lanes::store(out + v * kWidth, sum[v]);
  }
};

#pragma GCC diagnostic pop

}  // namespace nl::walk_lanes
