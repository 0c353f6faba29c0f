#include "links/indirect_links.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "parallel/threads.hpp"
#include "links/blocked_product.hpp"
#include "links/simple_links.hpp"

namespace nl {

void populate_pages(void* p, size_t n) {
#if defined(__linux__)
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif
  const uintptr_t page = 4096;
  const uintptr_t from = (reinterpret_cast<uintptr_t>(p) + page - 1) & ~(page - 1);
  const uintptr_t to = (reinterpret_cast<uintptr_t>(p) + n) & ~(page - 1);
  // A failure (an older kernel) leaves the pages to the first writes.
  if (to > from) (void)madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
  (void)p;
  (void)n;
#endif
}

void fill_closeness_percent(const DistanceTables& distance, int32_t koldif_1, int32_t koldif_2,
                            LinkTables& links) {
  // Rows on the workers; each cell is its own conversion. The rows of a
  // chunk are faulted in at once before they are written.
  parallel_chunks(1, koldif_1 + 1, 64, [&](int b, int e, int /*worker*/) {
    populate_pages(links.closeness_percent[b].data(),
                   sizeof(links.closeness_percent[0]) * static_cast<size_t>(e - b));
    for (int32_t u = b; u < e; ++u) {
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
  });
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

using product::Doubles;
using product::kMC;
using product::kNB;

// Non-zero entries of a matrix, row by row.
struct SparseRows {
  std::vector<int64_t> start;  // row r: entries start[r] .. start[r+1]-1
  std::vector<int32_t> col;
  std::vector<double> val;
};

// The non-zero simple links, with both orders of each pair of codes (the
// symmetric S): rows and columns 1..K2.
int64_t simple_link_nonzeros(const int32_t* tri, int32_t K2) {
  int64_t nonzeros = 0;
  for (int32_t c1 = 1; c1 <= K2; ++c1) {
    const int32_t* row = tri + packed_index(c1, c1, K2);
    for (int32_t c2 = c1; c2 <= K2; ++c2) {
      if (row[c2 - c1] != 0) nonzeros += c2 == c1 ? 1 : 2;
    }
  }
  return nonzeros;
}

// S as a full K2 x K2 matrix, 0-based.
std::vector<int32_t> dense_simple_links(const int32_t* tri, int32_t K2) {
  std::vector<int32_t> s(static_cast<size_t>(K2) * K2, 0);
  for (int32_t c1 = 1; c1 <= K2; ++c1) {
    const int32_t* row = tri + packed_index(c1, c1, K2);
    for (int32_t c2 = c1; c2 <= K2; ++c2) {
      s[static_cast<size_t>(c1 - 1) * K2 + (c2 - 1)] = row[c2 - c1];
      s[static_cast<size_t>(c2 - 1) * K2 + (c1 - 1)] = row[c2 - c1];
    }
  }
  return s;
}

// S as lists of its non-zero entries, row c1 holding both the pairs where
// c1 is the smaller code and those where it is the larger.
SparseRows sparse_simple_links(const int32_t* tri, int32_t K2, int64_t nonzeros) {
  SparseRows s;
  s.start.assign(static_cast<size_t>(K2) + 2, 0);
  for (int32_t c1 = 1; c1 <= K2; ++c1) {
    const int32_t* row = tri + packed_index(c1, c1, K2);
    for (int32_t c2 = c1; c2 <= K2; ++c2) {
      if (row[c2 - c1] == 0) continue;
      ++s.start[c1 + 1];
      if (c2 != c1) ++s.start[c2 + 1];
    }
  }
  for (int32_t c = 1; c <= K2; ++c) s.start[c + 1] += s.start[c];
  s.col.resize(static_cast<size_t>(nonzeros));
  s.val.resize(static_cast<size_t>(nonzeros));
  std::vector<int64_t> fill(s.start.begin(), s.start.end());
  for (int32_t c1 = 1; c1 <= K2; ++c1) {
    const int32_t* row = tri + packed_index(c1, c1, K2);
    for (int32_t c2 = c1; c2 <= K2; ++c2) {
      const int32_t v = row[c2 - c1];
      if (v == 0) continue;
      s.col[fill[c1]] = c2;
      s.val[fill[c1]++] = v;
      if (c2 != c1) {
        s.col[fill[c2]] = c1;
        s.val[fill[c2]++] = v;
      }
    }
  }
  return s;
}

// The same three from the list of non-zero simple links.
int64_t simple_link_nonzeros(const SimpleLinkList& list) {
  int64_t nonzeros = 0;
  for (const SimpleLinkEntry& e : list) nonzeros += e.c2 == e.c1 ? 1 : 2;
  return nonzeros;
}

std::vector<int32_t> dense_simple_links(const SimpleLinkList& list, int32_t K2) {
  std::vector<int32_t> s(static_cast<size_t>(K2) * K2, 0);
  for (const SimpleLinkEntry& e : list) {
    s[static_cast<size_t>(e.c1 - 1) * K2 + (e.c2 - 1)] = e.count;
    s[static_cast<size_t>(e.c2 - 1) * K2 + (e.c1 - 1)] = e.count;
  }
  return s;
}

// Row c holds its entries in the order of the columns, as the triangle's
// form gives them: the list is sorted by c1, so the pairs where c is the
// larger code come first.
SparseRows sparse_simple_links(const SimpleLinkList& list, int32_t K2, int64_t nonzeros) {
  SparseRows s;
  s.start.assign(static_cast<size_t>(K2) + 2, 0);
  for (const SimpleLinkEntry& e : list) {
    ++s.start[e.c1 + 1];
    if (e.c2 != e.c1) ++s.start[e.c2 + 1];
  }
  for (int32_t c = 1; c <= K2; ++c) s.start[c + 1] += s.start[c];
  s.col.resize(static_cast<size_t>(nonzeros));
  s.val.resize(static_cast<size_t>(nonzeros));
  std::vector<int64_t> fill(s.start.begin(), s.start.end());
  for (const SimpleLinkEntry& e : list) {
    s.col[fill[e.c1]] = e.c2;
    s.val[fill[e.c1]++] = e.count;
    if (e.c2 != e.c1) {
      s.col[fill[e.c2]] = e.c1;
      s.val[fill[e.c2]++] = e.count;
    }
  }
  return s;
}

// The rows 1..K1 of closeness_percent as lists of their non-zero entries.
SparseRows sparse_closeness(const LinkTables& links, int32_t K1, int32_t K2, int64_t nonzeros) {
  const auto& P = links.closeness_percent;
  SparseRows p;
  p.start.assign(static_cast<size_t>(K1) + 2, 0);
  p.col.reserve(static_cast<size_t>(nonzeros));
  p.val.reserve(static_cast<size_t>(nonzeros));
  for (int32_t u = 1; u <= K1; ++u) {
    p.start[u] = static_cast<int64_t>(p.col.size());
    for (int32_t c = 1; c <= K2; ++c) {
      if (P[u][c] == 0) continue;
      p.col.push_back(c);
      p.val.push_back(P[u][c]);
    }
  }
  p.start[K1 + 1] = static_cast<int64_t>(p.col.size());
  return p;
}

bool choose_dense(ProductForm form, int64_t nonzeros, int64_t cells, int64_t per_dense) {
  if (form == ProductForm::sparse) return false;
  if (form == ProductForm::dense) return true;
  return nonzeros * per_dense > cells;
}

// The operands of one product in the form chosen for each, and the
// buffers of one column block v0 .. v0+kNB-1.
struct Product {
  const LinkTables& links;
  int32_t K1, K2;
  bool dense_s, dense_p;
  std::vector<int32_t> s_full;  // dense S, K2 x K2, 0-based
  SparseRows s_rows, p_rows;
  product::MicroKernel kernel;
  product::Axpy axpy;
  size_t block;
  Doubles pt;   // P^T of the column block: pt[(c-1) kNB + j] = P(v0 + j, c)
  Doubles ptp;  // pt packed for the dense S
  Doubles wt;   // (S P^T) of the block: wt[(c-1) kNB + j]
  Doubles wtp;  // wt packed for the dense P
  std::vector<std::unique_ptr<product::Scratch>> scratch;

  Product(const LinkTables& l, const SimpleLinkList* list, int32_t k1, int32_t k2,
          ProductForms forms)
      : links(l), K1(k1), K2(k2) {
    const auto& P = links.closeness_percent;
    const int32_t* tri = links.simple_links.data();
    // The sparse form is taken for S up to a density of 1/5 and for P up to
    // 1/8, where the dense product (which runs several times faster per
    // entry, but over every entry) starts to win.
    const int64_t s_nonzeros = list ? simple_link_nonzeros(*list) : simple_link_nonzeros(tri, K2);
    dense_s = choose_dense(forms.simple_links, s_nonzeros, static_cast<int64_t>(K2) * K2, 5);
    // Counted per row on the workers; the sum of counts is the same in any order.
    std::vector<int64_t> row_nonzeros(static_cast<size_t>(K1) + 1, 0);
    parallel_chunks(1, K1 + 1, 64, [&](int b, int e, int /*worker*/) {
      for (int32_t u = b; u < e; ++u) {
        int64_t n = 0;
        for (int32_t c = 1; c <= K2; ++c) n += P[u][c] != 0;
        row_nonzeros[static_cast<size_t>(u)] = n;
      }
    });
    int64_t p_nonzeros = 0;
    for (const int64_t n : row_nonzeros) p_nonzeros += n;
    dense_p = choose_dense(forms.closeness, p_nonzeros, static_cast<int64_t>(K1) * K2, 8);
    if (dense_s) {
      s_full = list ? dense_simple_links(*list, K2) : dense_simple_links(tri, K2);
    } else {
      s_rows = list ? sparse_simple_links(*list, K2, s_nonzeros)
                    : sparse_simple_links(tri, K2, s_nonzeros);
    }
    if (!dense_p) p_rows = sparse_closeness(links, K1, K2, p_nonzeros);
    kernel = product::pick_kernel(forms.kernel);
    axpy = product::pick_axpy(kernel);
    block = static_cast<size_t>(std::max(K2, 1)) * kNB;
    // Each is filled whole for every column block before it is read.
    pt = Doubles::unfilled(block);
    ptp = Doubles::unfilled(dense_s ? block : 0);
    wt = Doubles::unfilled(block);
    wtp = Doubles::unfilled(dense_p ? block : 0);
    scratch.resize(static_cast<size_t>(thread_count()));
  }

  product::Scratch& scratch_of(int worker) {
    auto& s = scratch[static_cast<size_t>(worker)];
    if (!s) s = std::make_unique<product::Scratch>();
    return *s;
  }

  // P^T of the block, zero beyond koldif_1, on the workers (each fills its
  // own rows c, and packs them for the dense S).
  void transpose_block(int32_t v0, int32_t v_end) {
    const auto& P = links.closeness_percent;
    parallel_chunks(1, K2 + 1, kMC, [&](int b, int e, int /*worker*/) {
      product::transpose_to_doubles(P[v0].data() + b, P[0].size(), v_end - v0, e - b,
                                    pt.data() + static_cast<size_t>(b - 1) * kNB, kNB, kernel);
      for (int32_t c = b; c < e; ++c) {
        double* row = pt.data() + static_cast<size_t>(c - 1) * kNB;
        for (int32_t j = v_end - v0; j < kNB; ++j) row[j] = 0.0;
      }
      if (dense_s) product::pack_b_rows(pt.data(), K2, kNB, b - 1, e - 1, ptp.data());
    });
  }

  // W^T = S P^T, row c2 by row c2; each worker packs its rows for the dense
  // P.
  void w_block() {
    if (dense_s) {
      parallel_chunks(1, K2 + 1, kMC, [&](int b, int e, int worker) {
        product::Scratch& s = scratch_of(worker);
        for (int r0 = b; r0 < e; r0 += kMC) {
          const int r1 = std::min(r0 + kMC, e);
          product::dense_rows(s_full.data() + static_cast<size_t>(r0 - 1) * K2, size_t(K2), r0,
                              r1 - r0, K2, ptp.data(), kNB, false, 0, kernel, s);
          std::memcpy(wt.data() + static_cast<size_t>(r0 - 1) * kNB, s.c.data(),
                      sizeof(double) * static_cast<size_t>(r1 - r0) * kNB);
        }
        if (dense_p) product::pack_b_rows(wt.data(), K2, kNB, b - 1, e - 1, wtp.data());
      });
      return;
    }
    parallel_chunks(1, K2 + 1, kMC, [&](int b, int e, int /*worker*/) {
      for (int c2 = b; c2 < e; ++c2) {
        double* w = wt.data() + static_cast<size_t>(c2 - 1) * kNB;
        std::memset(w, 0, sizeof(double) * kNB);
        for (int64_t i = s_rows.start[c2]; i < s_rows.start[c2 + 1]; ++i) {
          axpy(w, s_rows.val[i], pt.data() + static_cast<size_t>(s_rows.col[i] - 1) * kNB,
                        kNB);
        }
      }
      if (dense_p) product::pack_b_rows(wt.data(), K2, kNB, b - 1, e - 1, wtp.data());
    });
  }

  // T = P W^T for the rows u = 1 .. v_end - 1, handed to the sink.
  void t_block(int32_t v0, int32_t v_end, const ProductSink& sink) {
    const auto& P = links.closeness_percent;
    if (dense_p) {
      parallel_chunks(1, v_end, kMC, [&](int b, int e, int worker) {
        product::Scratch& s = scratch_of(worker);
        for (int r0 = b; r0 < e; r0 += kMC) {
          const int r1 = std::min(r0 + kMC, e);
          product::dense_rows(P[r0].data() + 1, P[0].size(), r0, r1 - r0, K2, wtp.data(), kNB,
                              true, v0, kernel, s);
          sink(r0, r1, v0, v_end, s.c.data(), kNB);
        }
      });
      return;
    }
    parallel_chunks(1, v_end, kMC, [&](int b, int e, int worker) {
      product::Scratch& s = scratch_of(worker);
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
};

}  // namespace

void indirect_products(const LinkTables& links, int32_t koldif_1, int32_t koldif_2,
                       ProductForms forms, const ProductSink& sink) {
  indirect_products(links, nullptr, koldif_1, koldif_2, forms, sink);
}

void indirect_products(const LinkTables& links, const SimpleLinkList* simple_links,
                       int32_t koldif_1, int32_t koldif_2, ProductForms forms,
                       const ProductSink& sink, const RowsDone& rows_done) {
  if (koldif_1 <= 0) return;
  Product product(links, simple_links, koldif_1, koldif_2, forms);
  // The last column block first: when a block is done, so is every row u
  // of its columns (its pairs v >= u lie in it and in the blocks after it).
  const int32_t blocks = (koldif_1 + kNB - 1) / kNB;
  for (int32_t n = blocks - 1; n >= 0; --n) {
    const int32_t v0 = 1 + n * kNB;
    const int32_t v_end = std::min(v0 + kNB, koldif_1 + 1);
    product.transpose_block(v0, v_end);
    product.w_block();
    product.t_block(v0, v_end, sink);
    if (rows_done) rows_done(v0, v_end);
  }
}

}  // namespace nl
