#include "links/indirect_links.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "parallel/threads.hpp"
#include "links/simple_links.hpp"

namespace nl {

void fill_closeness_percent(const DistanceTables& distance, int32_t koldif_1, int32_t koldif_2,
                            LinkTables& links) {
  for (int32_t u = 1; u <= koldif_1; ++u) {
    const auto& in = distance.name_closeness[u];
    auto& out = links.closeness_percent[u];
    for (int32_t c = 1; c <= koldif_2; ++c) {
      const double x = static_cast<double>(in[c]) * 100.0;
      // Closeness lies in 0..1. Anything outside the integer range is held
      // at its ends, so that the conversion stays defined.
      if (std::isnan(x)) {
        out[c] = 0;
      } else if (x >= 2147483647.0) {
        out[c] = 2147483647;
      } else if (x <= -2147483648.0) {
        out[c] = -2147483647 - 1;
      } else {
        out[c] = static_cast<int32_t>(x);
      }
    }
  }
}

float link_value(double T, float pkrat_u, float pkrat_v, bool same) {
  const float f = static_cast<float>(T * static_cast<double>(0.0001f));
  if (!same) {
    const float p = pkrat_u * pkrat_v;
    return p > 0.0f ? f / p : 0.0f;
  }
  if (pkrat_u >= 2.0f) {
    const double pk = pkrat_u;
    return static_cast<float>(2.0 * static_cast<double>(f) / (pk * (pk - 1.0)));
  }
  return 0.0f;
}

namespace {

// Two doubles side by side; the arithmetic on them is the plain IEEE double
// arithmetic of each lane.
typedef double v2d __attribute__((vector_size(16)));

inline v2d load2(const double* p) {
  v2d v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void store2(double* p, v2d v) { std::memcpy(p, &v, sizeof v); }

// Blocking of the dense product: micro tiles of kMR x kNR, row chunks of kMC,
// depth slices of kKC, column blocks of kNB (a multiple of kNR).
constexpr int kMR = 8;
constexpr int kNR = 4;
constexpr int kMC = 64;
constexpr int kKC = 256;
constexpr int kNB = 256;

// A zeroed, 64-byte aligned array of doubles.
class Doubles {
 public:
  Doubles() = default;
  explicit Doubles(size_t n) : n_(n) {
    const size_t bytes = std::max<size_t>(64, (n * sizeof(double) + 63) / 64 * 64);
    p_.reset(static_cast<double*>(std::aligned_alloc(64, bytes)));
    if (!p_) throw std::bad_alloc();
    std::memset(p_.get(), 0, bytes);
  }
  double* data() { return p_.get(); }
  const double* data() const { return p_.get(); }
  double& operator[](size_t i) { return p_.get()[i]; }
  size_t size() const { return n_; }

 private:
  struct Free {
    void operator()(double* p) const { std::free(p); }
  };
  std::unique_ptr<double, Free> p_;
  size_t n_ = 0;
};

// y[0..n) += s x[0..n), n even, both 16-byte aligned at the start.
inline void axpy(double* y, double s, const double* x, int n) {
  const v2d sv = {s, s};
  for (int i = 0; i < n; i += 2) store2(y + i, load2(y + i) + sv * load2(x + i));
}

// c[4 x kNR] (row stride ldc) += a-panel x b-panel over kc steps: four of
// the kMR rows of the a-panel, which holds kMR values per step; the b-panel
// holds kNR values per step.
inline void micro_kernel_4x4(int kc, const double* a, const double* b, double* c, int ldc) {
  v2d c00 = {0, 0}, c01 = {0, 0}, c10 = {0, 0}, c11 = {0, 0};
  v2d c20 = {0, 0}, c21 = {0, 0}, c30 = {0, 0}, c31 = {0, 0};
  for (int k = 0; k < kc; ++k) {
    const v2d b0 = load2(b);
    const v2d b1 = load2(b + 2);
    const v2d a0 = {a[0], a[0]};
    const v2d a1 = {a[1], a[1]};
    const v2d a2 = {a[2], a[2]};
    const v2d a3 = {a[3], a[3]};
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

// c[kMR x kNR] += a-panel x b-panel, with 128-bit vectors (any processor).
void micro_kernel_narrow(int kc, const double* a, const double* b, double* c, int ldc) {
  micro_kernel_4x4(kc, a, b, c, ldc);
  micro_kernel_4x4(kc, a + 4, b, c + 4 * ldc, ldc);
}

using MicroKernel = void (*)(int, const double*, const double*, double*, int);

#if defined(__x86_64__) && defined(__GNUC__)
// The same tile with 256-bit vectors, for processors that have them. The
// arithmetic is the same IEEE double multiply and add per lane (no fused
// multiply-add), so the sums are the same exact integers.
__attribute__((target("avx2"))) void micro_kernel_wide(int kc, const double* a, const double* b,
                                                       double* c, int ldc) {
  typedef double v4d __attribute__((vector_size(32)));
  v4d c0 = {0, 0, 0, 0}, c1 = c0, c2 = c0, c3 = c0, c4 = c0, c5 = c0, c6 = c0, c7 = c0;
  for (int k = 0; k < kc; ++k) {
    v4d bv;
    std::memcpy(&bv, b, sizeof bv);
    c0 += v4d{a[0], a[0], a[0], a[0]} * bv;
    c1 += v4d{a[1], a[1], a[1], a[1]} * bv;
    c2 += v4d{a[2], a[2], a[2], a[2]} * bv;
    c3 += v4d{a[3], a[3], a[3], a[3]} * bv;
    c4 += v4d{a[4], a[4], a[4], a[4]} * bv;
    c5 += v4d{a[5], a[5], a[5], a[5]} * bv;
    c6 += v4d{a[6], a[6], a[6], a[6]} * bv;
    c7 += v4d{a[7], a[7], a[7], a[7]} * bv;
    a += kMR;
    b += kNR;
  }
  const v4d acc[kMR] = {c0, c1, c2, c3, c4, c5, c6, c7};
  for (int r = 0; r < kMR; ++r) {
    v4d cv;
    std::memcpy(&cv, c + r * ldc, sizeof cv);
    cv += acc[r];
    std::memcpy(c + r * ldc, &cv, sizeof cv);
  }
}

MicroKernel pick_kernel(bool wide) {
  if (wide && __builtin_cpu_supports("avx2")) return micro_kernel_wide;
  return micro_kernel_narrow;
}
#else
MicroKernel pick_kernel(bool /*wide*/) { return micro_kernel_narrow; }
#endif

// B (depth x nb, row-major) repacked in kNR-wide panels:
// bp[(jp * depth + k) * kNR + r] = b[k * nb + jp * kNR + r].
void pack_b(const double* b, int depth, int nb, double* bp) {
  for (int jp = 0; jp < nb / kNR; ++jp) {
    double* dst = bp + static_cast<size_t>(jp) * depth * kNR;
    for (int k = 0; k < depth; ++k) {
      std::memcpy(dst + static_cast<size_t>(k) * kNR, b + static_cast<size_t>(k) * nb + jp * kNR,
                  sizeof(double) * kNR);
    }
  }
}

struct Scratch {
  Doubles a_pack{static_cast<size_t>(kMC) * kKC};
  Doubles c{static_cast<size_t>(kMC) * kNB};
};

// C = A x B for the rows [row_begin, row_end) (at most kMC of them), A given
// by a_at(row, k) for k = 0..depth-1, B packed by pack_b with nb columns.
// With `triangular`, the micro tiles whose columns (numbered from
// first_col, in the numbering of the rows) all lie below their rows' first
// diagonal entry are skipped. The result is in s.c with row stride nb.
template <class AGet>
void dense_rows(int row_begin, int row_end, int depth, const AGet& a_at, const double* bp, int nb,
                bool triangular, int64_t first_col, MicroKernel kernel, Scratch& s) {
  const int m = row_end - row_begin;
  const int mp = (m + kMR - 1) / kMR;
  double* c = s.c.data();
  std::memset(c, 0, sizeof(double) * static_cast<size_t>(mp) * kMR * nb);
  double* ap = s.a_pack.data();
  for (int pc = 0; pc < depth; pc += kKC) {
    const int kc = std::min(kKC, depth - pc);
    for (int ip = 0; ip < mp; ++ip) {
      for (int r = 0; r < kMR; ++r) {
        const int row = row_begin + ip * kMR + r;
        double* dst = ap + static_cast<size_t>(ip) * kc * kMR + r;
        if (row < row_end) {
          for (int k = 0; k < kc; ++k) dst[k * kMR] = a_at(row, pc + k);
        } else {
          for (int k = 0; k < kc; ++k) dst[k * kMR] = 0.0;
        }
      }
    }
    for (int jp = 0; jp < nb / kNR; ++jp) {
      const double* b = bp + (static_cast<size_t>(jp) * depth + pc) * kNR;
      const int64_t last_col = first_col + jp * kNR + kNR - 1;
      for (int ip = 0; ip < mp; ++ip) {
        if (triangular && last_col < row_begin + ip * kMR) continue;
        kernel(kc, ap + static_cast<size_t>(ip) * kc * kMR, b,
               c + static_cast<size_t>(ip) * kMR * nb + jp * kNR, nb);
      }
    }
  }
}

// Non-zero entries of a matrix, row by row.
struct SparseRows {
  std::vector<int64_t> start;  // row r: entries start[r] .. start[r+1]-1
  std::vector<int32_t> col;
  std::vector<double> val;
};

bool choose_dense(ProductForm form, int64_t nonzeros, int64_t cells, int64_t per_dense) {
  if (form == ProductForm::sparse) return false;
  if (form == ProductForm::dense) return true;
  return nonzeros * per_dense > cells;
}

}  // namespace

void indirect_products(const LinkTables& links, int32_t koldif_1, int32_t koldif_2,
                       ProductForms forms, const ProductSink& sink) {
  const int32_t K1 = koldif_1;
  const int32_t K2 = koldif_2;
  if (K1 <= 0) return;
  const auto& P = links.closeness_percent;
  const int32_t* tri = links.simple_links.data();

  // The simple links as a full symmetric matrix S over linking codes.
  int64_t s_nonzeros = 0;
  for (int32_t c1 = 1; c1 <= K2; ++c1) {
    const int32_t* row = tri + packed_index(c1, c1, K2);
    for (int32_t c2 = c1; c2 <= K2; ++c2) {
      if (row[c2 - c1] != 0) s_nonzeros += c2 == c1 ? 1 : 2;
    }
  }
  // The sparse form is taken for S up to a density of 1/5 and for P up to
  // 1/8, where the dense product (which runs several times faster per
  // entry, but over every entry) starts to win.
  const bool dense_s =
      choose_dense(forms.simple_links, s_nonzeros, static_cast<int64_t>(K2) * K2, 5);
  int64_t p_nonzeros = 0;
  for (int32_t u = 1; u <= K1; ++u) {
    for (int32_t c = 1; c <= K2; ++c) p_nonzeros += P[u][c] != 0;
  }
  const bool dense_p = choose_dense(forms.closeness, p_nonzeros, static_cast<int64_t>(K1) * K2, 8);

  SparseRows s_rows;
  std::vector<int32_t> s_full;  // dense S, K2 x K2, 0-based
  if (dense_s) {
    s_full.assign(static_cast<size_t>(K2) * K2, 0);
    for (int32_t c1 = 1; c1 <= K2; ++c1) {
      const int32_t* row = tri + packed_index(c1, c1, K2);
      for (int32_t c2 = c1; c2 <= K2; ++c2) {
        s_full[static_cast<size_t>(c1 - 1) * K2 + (c2 - 1)] = row[c2 - c1];
        s_full[static_cast<size_t>(c2 - 1) * K2 + (c1 - 1)] = row[c2 - c1];
      }
    }
  } else {
    s_rows.start.assign(static_cast<size_t>(K2) + 2, 0);
    for (int32_t c1 = 1; c1 <= K2; ++c1) {
      const int32_t* row = tri + packed_index(c1, c1, K2);
      for (int32_t c2 = c1; c2 <= K2; ++c2) {
        if (row[c2 - c1] == 0) continue;
        ++s_rows.start[c1 + 1];
        if (c2 != c1) ++s_rows.start[c2 + 1];
      }
    }
    for (int32_t c = 1; c <= K2; ++c) s_rows.start[c + 1] += s_rows.start[c];
    s_rows.col.resize(static_cast<size_t>(s_nonzeros));
    s_rows.val.resize(static_cast<size_t>(s_nonzeros));
    std::vector<int64_t> fill(s_rows.start.begin(), s_rows.start.end());
    for (int32_t c1 = 1; c1 <= K2; ++c1) {
      const int32_t* row = tri + packed_index(c1, c1, K2);
      for (int32_t c2 = c1; c2 <= K2; ++c2) {
        const int32_t s = row[c2 - c1];
        if (s == 0) continue;
        s_rows.col[fill[c1]] = c2;
        s_rows.val[fill[c1]++] = s;
        if (c2 != c1) {
          s_rows.col[fill[c2]] = c1;
          s_rows.val[fill[c2]++] = s;
        }
      }
    }
  }

  SparseRows p_rows;
  if (!dense_p) {
    p_rows.start.assign(static_cast<size_t>(K1) + 2, 0);
    p_rows.col.reserve(static_cast<size_t>(p_nonzeros));
    p_rows.val.reserve(static_cast<size_t>(p_nonzeros));
    for (int32_t u = 1; u <= K1; ++u) {
      p_rows.start[u] = static_cast<int64_t>(p_rows.col.size());
      for (int32_t c = 1; c <= K2; ++c) {
        if (P[u][c] == 0) continue;
        p_rows.col.push_back(c);
        p_rows.val.push_back(P[u][c]);
      }
    }
    p_rows.start[K1 + 1] = static_cast<int64_t>(p_rows.col.size());
  }

  const MicroKernel kernel = pick_kernel(forms.wide_kernel);
  const int depth = K2;
  const size_t block = static_cast<size_t>(std::max(K2, 1)) * kNB;
  Doubles pt(block);  // P^T of the column block: pt[(c-1) kNB + j] = P(v0 + j, c)
  Doubles ptp(dense_s ? block : 0);
  Doubles wt(block);  // (S P^T) of the block: wt[(c-1) kNB + j]
  Doubles wtp(dense_p ? block : 0);
  std::vector<std::unique_ptr<Scratch>> scratch(static_cast<size_t>(thread_count()));
  auto scratch_of = [&](int worker) -> Scratch& {
    auto& s = scratch[static_cast<size_t>(worker)];
    if (!s) s = std::make_unique<Scratch>();
    return *s;
  };

  for (int32_t v0 = 1; v0 <= K1; v0 += kNB) {
    const int32_t v_end = std::min(v0 + kNB, K1 + 1);

    // P^T of the block, zero beyond koldif_1.
    std::memset(pt.data(), 0, sizeof(double) * block);
    for (int32_t v = v0; v < v_end; ++v) {
      const int j = v - v0;
      for (int32_t c = 1; c <= K2; ++c) pt[static_cast<size_t>(c - 1) * kNB + j] = P[v][c];
    }

    // W^T = S P^T, row c2 by row c2.
    if (dense_s) {
      pack_b(pt.data(), depth, kNB, ptp.data());
      auto s_at = [&](int row, int k) {
        return static_cast<double>(s_full[static_cast<size_t>(row - 1) * K2 + k]);
      };
      parallel_chunks(1, K2 + 1, kMC, [&](int b, int e, int worker) {
        Scratch& s = scratch_of(worker);
        for (int r0 = b; r0 < e; r0 += kMC) {
          const int r1 = std::min(r0 + kMC, e);
          dense_rows(r0, r1, depth, s_at, ptp.data(), kNB, false, 0, kernel, s);
          std::memcpy(wt.data() + static_cast<size_t>(r0 - 1) * kNB, s.c.data(),
                      sizeof(double) * static_cast<size_t>(r1 - r0) * kNB);
        }
      });
    } else {
      parallel_chunks(1, K2 + 1, kMC, [&](int b, int e, int /*worker*/) {
        for (int c2 = b; c2 < e; ++c2) {
          double* w = wt.data() + static_cast<size_t>(c2 - 1) * kNB;
          std::memset(w, 0, sizeof(double) * kNB);
          for (int64_t i = s_rows.start[c2]; i < s_rows.start[c2 + 1]; ++i) {
            axpy(w, s_rows.val[i], pt.data() + static_cast<size_t>(s_rows.col[i] - 1) * kNB, kNB);
          }
        }
      });
    }

    // T = P W^T for the rows u = 1 .. v_end - 1.
    if (dense_p) {
      pack_b(wt.data(), depth, kNB, wtp.data());
      auto p_at = [&](int row, int k) { return static_cast<double>(P[row][k + 1]); };
      parallel_chunks(1, v_end, kMC, [&](int b, int e, int worker) {
        Scratch& s = scratch_of(worker);
        for (int r0 = b; r0 < e; r0 += kMC) {
          const int r1 = std::min(r0 + kMC, e);
          dense_rows(r0, r1, depth, p_at, wtp.data(), kNB, true, v0, kernel, s);
          sink(r0, r1, v0, v_end, s.c.data(), kNB);
        }
      });
    } else {
      parallel_chunks(1, v_end, kMC, [&](int b, int e, int worker) {
        Scratch& s = scratch_of(worker);
        for (int r0 = b; r0 < e; r0 += kMC) {
          const int r1 = std::min(r0 + kMC, e);
          for (int u = r0; u < r1; ++u) {
            double* t = s.c.data() + static_cast<size_t>(u - r0) * kNB;
            std::memset(t, 0, sizeof(double) * kNB);
            // Only the columns v >= u are wanted; start at an even column.
            const int j0 = std::max(0, u - v0) & ~1;
            for (int64_t i = p_rows.start[u]; i < p_rows.start[u + 1]; ++i) {
              axpy(t + j0, p_rows.val[i],
                   wt.data() + static_cast<size_t>(p_rows.col[i] - 1) * kNB + j0, kNB - j0);
            }
          }
          sink(r0, r1, v0, v_end, s.c.data(), kNB);
        }
      });
    }
  }
}

}  // namespace nl
