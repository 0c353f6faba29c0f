// Indirect links of the working-list names through the linking list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "links/blocked_product.hpp"
#include "links/simple_links.hpp"
#include "state/distance_tables.hpp"
#include "state/link_tables.hpp"

namespace nl {

// Makes the whole pages inside [p, p + n) present and writable in one call,
// as the first writes to them would one fault at a time (about half the
// time for a table the stage is about to fill); does nothing where the
// system cannot.
void populate_pages(void* p, size_t n);

// closeness_percent(u, c) = name_closeness(u, c) x 100, formed exactly in
// double precision and truncated toward zero, for u = 1..koldif_1 and
// c = 1..koldif_2.
void fill_closeness_percent(const DistanceTables& distance, int32_t koldif_1, int32_t koldif_2,
                            LinkTables& links);

// How a factor of the product is used: as lists of its non-zero entries
// (sparse) or as dense blocks; automatic picks by the share of non-zeros.
// Every form gives the same exact T.
enum class ProductForm { automatic, sparse, dense };
struct ProductForms {
  ProductForm simple_links = ProductForm::automatic;
  ProductForm closeness = ProductForm::automatic;
  // The kernel path of the dense blocks' micro tile (the same results on
  // every path, sooner on a wider one).
  KernelPath kernel = kernel_path();
};

// Receives T(u, v) for u in [u_begin, u_end) and v in [v_begin, v_end) at
// t[(u - u_begin) * ldt + (v - v_begin)]; only the entries with v >= u are
// filled. Called from the worker threads, for disjoint ranges.
using ProductSink = std::function<void(int32_t u_begin, int32_t u_end, int32_t v_begin,
                                       int32_t v_end, const double* t, int32_t ldt)>;

// The bilinear form of the indirect links, for 1 <= u <= v <= koldif_1:
//   T(u, v) = sum over c1, c2 = 1..koldif_2 of
//             closeness_percent(u, c1) simple_links(c1, c2) closeness_percent(v, c2)
// with simple_links read with the smaller code first. It is computed as
// T = P (S P^T), P = closeness_percent, S = the symmetric simple links, in
// blocks of columns v, on several threads. Every value involved is a
// non-negative integer and T stays below 10^12 (closeness_percent <= 100 and
// the simple links of a list of 8999 positions sum to less than 8.1 x 10^7),
// so every partial sum is an integer below 2^53 and the double sums are
// exact in any order: T is the exact integer.
void indirect_products(const LinkTables& links, int32_t koldif_1, int32_t koldif_2,
                       ProductForms forms, const ProductSink& sink);
// Called on the calling thread once T(u, v) of every pair of the rows
// u = u_begin..u_end-1 has gone to the sink.
using RowsDone = std::function<void(int32_t u_begin, int32_t u_end)>;

// The same with S from the list of its non-zero entries (checked by
// check_simple_link_list) instead of links.simple_links, when not null. The
// rows are done from the last to the first, a column block of them at a
// time.
void indirect_products(const LinkTables& links, const SimpleLinkList* simple_links,
                       int32_t koldif_1, int32_t koldif_2, ProductForms forms,
                       const ProductSink& sink, const RowsDone& rows_done = {});

// PL of the pair (u, v) from its T and the two pkrat_1 values (same: u = v).
// f = T x (the 32-bit real nearest 0.0001), formed in double and rounded
// once to 32 bits. Two different names: p = pkrat_1(u) pkrat_1(v) rounded
// to 32 bits, PL = f / p when p > 0, else 0 (the stage stops at p < 0
// before it uses the value). The same name: 2f / (pkrat_1 (pkrat_1 - 1)) in
// double, rounded to 32 bits, when pkrat_1 >= 2, else 0.
float link_value(double T, float pkrat_u, float pkrat_v, bool same);

}  // namespace nl
