// The fast link counting against the straightforward form of the stage's
// loops, on random linking lists with separators and repeated names: every
// simple link, every T and every PL bit for bit, in each product form.
#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cstring>
#include <vector>

#include "link_fixtures.hpp"
#include "links/indirect_links.hpp"
#include "links/simple_links.hpp"
#include "reference/links.hpp"

namespace nl::test {
namespace {

// The straightforward form of the loops (the reference library).
using Straightforward = reference::Links;
const auto straightforward = reference::links;

// All fields but np go to random_state in this order. np is the radius, handed alike to the
// counting, the list and the reference.
struct RandomCase {
  const char* what;
  int32_t koldif_1, names, positions;
  double separators, closeness;
  int32_t np;
};

// The order of the rows matters: the tests draw their cases one after another from a single
// generator, so a new row changes the random lists of the rows after it. TheStageStoresTheSamePL
// also picks its two rows by index.
const RandomCase kCases[] = {
    {"small, sparse closeness", 12, 30, 80, 0.1, 0.2, 2},
    {"dense closeness, wide radius", 40, 60, 300, 0.05, 0.95, 7},
    {"more working names than one column block", 300, 40, 400, 0.1, 0.5, 3},
    {"more linking names than one depth slice", 10, 600, 2500, 0.02, 0.6, 2},
    {"no separators, radius over the whole list", 20, 25, 60, 0.0, 0.7, 100},
    {"separators everywhere", 15, 20, 120, 0.5, 0.8, 4},
};

// Three results are held against each other for each pair: the packed triangle, the list of
// entries and the reference.
TEST(Straightforward, SimpleLinksMatch) {
  std::mt19937 rng(20240611);
  for (const RandomCase& c : kCases) {
    WorkingStatePtr st =
        random_state(rng, c.koldif_1, c.names, c.positions, c.separators, c.closeness);
    const Straightforward ref = straightforward(*st, c.np);
    count_simple_links(st->lists, c.np, st->links);
    const auto stop = check_simple_links(st->lists, st->links, [](int32_t) {});
    EXPECT_EQ(stop.kind, SimpleLinkStop::Kind::none) << c.what;
    SimpleLinkList list;
    ASSERT_TRUE(list_simple_links(st->lists, c.np, list)) << c.what;
    EXPECT_EQ(check_simple_link_list(st->lists, list, [](int32_t) {}).kind,
              SimpleLinkStop::Kind::none)
        << c.what;
    const int32_t K2 = st->lists.koldif_2;
    // The list leaves out pairs without links. The full square starts at 0, so a pair missing from
    // the list is compared as 0 below.
    std::vector<int32_t> listed(static_cast<size_t>(K2) * K2, 0);
    for (size_t i = 0; i < list.size(); ++i) {
      const SimpleLinkEntry e = list[i];
      ASSERT_TRUE(e.c1 <= e.c2 && e.count != 0) << c.what;
      if (i > 0) {
        // Strictly ascending pairs also rule out duplicates, so no cell of listed is written
        // twice.
        ASSERT_LT(std::pair(list[i - 1].c1, list[i - 1].c2), std::pair(e.c1, e.c2)) << c.what;
      }
      // Linking codes start at 1 and the square is stored row by row: with K2 = 3 the pair (2, 3)
      // lands at 1 x 3 + 2 = 5.
      listed[(e.c1 - 1) * K2 + (e.c2 - 1)] = e.count;
    }
    for (int32_t c1 = 1; c1 <= K2; ++c1) {
      for (int32_t c2 = c1; c2 <= K2; ++c2) {
        const int32_t want = ref.simple[(c1 - 1) * K2 + (c2 - 1)];
        ASSERT_EQ(st->links.simple_links[packed_index(c1, c2, K2)], want)
            << c.what << " c1=" << c1 << " c2=" << c2;
        ASSERT_EQ(listed[(c1 - 1) * K2 + (c2 - 1)], want) << c.what << " c1=" << c1 << " c2=" << c2;
      }
    }
  }
}

TEST(Straightforward, EveryProductFormGivesTheSameTAndPL) {
  std::mt19937 rng(77);
  const ProductForm forms[] = {ProductForm::sparse, ProductForm::dense, ProductForm::automatic};
  for (const RandomCase& c : kCases) {
    WorkingStatePtr st =
        random_state(rng, c.koldif_1, c.names, c.positions, c.separators, c.closeness);
    const Straightforward ref = straightforward(*st, c.np);
    const int32_t K1 = ref.K1, K2 = ref.K2;
    count_simple_links(st->lists, c.np, st->links);
    check_simple_links(st->lists, st->links, [](int32_t) {});
    SimpleLinkList list;
    ASSERT_TRUE(list_simple_links(st->lists, c.np, list));
    check_simple_link_list(st->lists, list, [](int32_t) {});
    fill_closeness_percent(st->distance, K1, K2, st->links);
    // S from the packed triangle and from the list.
    const SimpleLinkList* const sources[] = {nullptr, &list};
    // Two sources, three forms for each of the two product steps: 18 runs per kernel path, all
    // against the same reference.
    for (const SimpleLinkList* s_list : sources) {
      for (ProductForm s_form : forms) {
        for (ProductForm p_form : forms) {
          for (const KernelPath kernel : runnable_kernel_paths()) {
            // -1 marks a pair the sink was never given, so a skipped block shows as a mismatch
            // instead of passing for a 0.
            std::vector<double> T(static_cast<size_t>(K1) * K1, -1.0);
            std::vector<float> PL(static_cast<size_t>(K1) * K1, -1.0f);
            indirect_products(
                st->links, s_list, K1, K2, ProductForms{s_form, p_form, kernel},
                [&](int32_t ub, int32_t ue, int32_t vb, int32_t ve, const double* t, int32_t ldt) {
                  for (int32_t u = ub; u < ue; ++u) {
                    // A block that crosses the diagonal also has cells with v < u, which are not
                    // read. In a block with vb = 1, row u = 3 starts at v = 3.
                    for (int32_t v = std::max(u, vb); v < ve; ++v) {
                      // The block limits are 1-based and half-open, while t is addressed from the
                      // block's own corner with ldt cells per row.
                      const double x = t[(u - ub) * ldt + (v - vb)];
                      T[(u - 1) * K1 + (v - 1)] = x;
                      PL[(u - 1) * K1 + (v - 1)] =
                          link_value(x, st->distance.name_closeness[u][0],
                                     st->distance.name_closeness[v][0], u == v);
                    }
                  }
                });
            for (int32_t u = 1; u <= K1; ++u) {
              for (int32_t v = u; v <= K1; ++v) {
                const size_t i = static_cast<size_t>(u - 1) * K1 + (v - 1);
                // Equality without a tolerance is right here: T is a sum of products of integers,
                // which a double holds exactly at these sizes.
                ASSERT_EQ(T[i], static_cast<double>(ref.T[i]))
                    << c.what << " forms " << int(s_form) << int(p_form) << kernel_path_name(kernel)
                    << (s_list ? " listed" : "") << " u=" << u << " v=" << v;
                // Comparing the bits is stricter than comparing the values: it also tells -0.0
                // from 0.0.
                ASSERT_EQ(std::bit_cast<uint32_t>(PL[i]), std::bit_cast<uint32_t>(ref.PL[i]))
                    << c.what << " u=" << u << " v=" << v;
              }
            }
          }
        }
      }
    }
  }
}

// The largest values the product can meet, and more: every closeness 100
// and every simple link 32760, so that the partial sums grow to
// 100 x 100 x 32760 x K2^2, about 3 x 10^13. They stay integers below 2^53,
// so the fused multiply-add, the separate multiply and add and the sparse
// sums all give the exact T, over more than one depth slice.
TEST(Straightforward, EveryTileGivesTheExactTAtTheLargestValues) {
  WorkingStatePtr st = make_working_state();
  const int32_t K1 = 70, K2 = 300;
  for (int32_t u = 1; u <= K1; ++u) {
    for (int32_t c = 1; c <= K2; ++c) st->links.closeness_percent[u][c] = 100;
  }
  // Only c1 <= c2 is stored, yet the expected total has K2 x K2 terms: the product has to count
  // each link off the diagonal in both directions.
  for (int32_t c1 = 1; c1 <= K2; ++c1) {
    for (int32_t c2 = c1; c2 <= K2; ++c2) st->links.simple_links[packed_index(c1, c2, K2)] = 32760;
  }
  // 100 x 100 x 32760 x 300 x 300 = 29484000000000, the same for every pair because all inputs are
  // equal.
  const double want = 100.0 * 100.0 * 32760.0 * K2 * K2;
  for (const ProductForm form : {ProductForm::dense, ProductForm::sparse}) {
    for (const KernelPath kernel : runnable_kernel_paths()) {
      // The sink is called on the worker threads.
      std::atomic<int64_t> cells{0};
      indirect_products(
          st->links, K1, K2, ProductForms{form, form, kernel},
          [&](int32_t ub, int32_t ue, int32_t vb, int32_t ve, const double* t, int32_t ldt) {
            for (int32_t u = ub; u < ue; ++u) {
              for (int32_t v = std::max(u, vb); v < ve; ++v) {
                ++cells;
                // A failed ASSERT inside the lambda leaves only this call of the sink; the
                // remaining blocks and kernels still run.
                ASSERT_EQ(t[(u - ub) * ldt + (v - vb)], want) << "u=" << u << " v=" << v;
              }
            }
          });
      // 70 x 71 / 2 = 2485 cells: with the values checked in the sink, the count shows that no
      // pair was left out or delivered twice.
      EXPECT_EQ(cells.load(), int64_t(K1) * (K1 + 1) / 2) << int(form) << " " << kernel_path_name(kernel);
    }
  }
}

TEST(Straightforward, TheStageStoresTheSamePL) {
  std::mt19937 rng(5);
  for (const RandomCase& c : {kCases[1], kCases[2]}) {
    WorkingStatePtr st =
        random_state(rng, c.koldif_1, c.names, c.positions, c.separators, c.closeness);
    // Computed before the run, because the stage writes its results into the same state.
    const Straightforward ref = straightforward(*st, c.np);
    // The stage takes np from the text of its parameter file, so np = 7 goes in as a marker line
    // followed by a line with 7.
    const StageRun run = run_stage(*st, "#\n" + std::to_string(c.np) + "\n");
    ASSERT_FALSE(run.stop) << *run.stop;
    const int32_t K1 = ref.K1;
    for (int32_t u = 1; u <= K1; ++u) {
      for (int32_t v = u; v <= K1; ++v) {
        ASSERT_EQ(std::bit_cast<uint32_t>(st->links.name_links[u][v]),
                  std::bit_cast<uint32_t>(ref.PL[(u - 1) * K1 + (v - 1)]))
            << c.what << " u=" << u << " v=" << v;
      }
    }
  }
}

}  // namespace
}  // namespace nl::test
