// The name-pair terms of a window pair, added in the walk's order, give the
// walk's link sum bit for bit; the new names are the walk's t2 of them.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>

#include "histogram/walk_fixture.hpp"
#include "histogram/walk_threads.hpp"
#include "histogram/window_pair_terms.hpp"

namespace nl {
namespace {

TEST(WindowPairTerms, SumsInTheWalksOrderGiveTheWalksLinkSum) {
  WorkingStatePtr s = make_working_state();
  std::mt19937 rng(1913);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  struct Shape {
    int32_t n, k, names;
  };
  // Few names repeat inside windows; links of very different sizes make the
  // order of the additions visible in the last bits.
  for (const Shape sh : {Shape{30, 1, 4}, Shape{80, 3, 9}, Shape{150, 5, 40}, Shape{120, 12, 25}}) {
    SCOPED_TRACE("n=" + std::to_string(sh.n) + " k=" + std::to_string(sh.k));
    std::vector<int32_t> codes(sh.n);
    for (int32_t& c : codes) c = unit(rng) < 0.01f ? -1 : 1 + int32_t(unit(rng) * float(sh.names - 1) + 0.5f);
    test::load_coded_list(*s, sh.k, codes);
    for (int32_t a = 1; a <= sh.names; ++a) {
      for (int32_t b = a; b <= sh.names; ++b) {
        test::set_link(*s, a, b, unit(rng) < 0.2f ? 0.0f : unit(rng) * std::pow(10.0f, float(int(unit(rng) * 7) - 3)));
      }
    }
    int32_t compared = 0;
    Io io(OutFile::memory(), InFile::memory(""), ConsoleAlphabets{});
    WalkActions actions;
    actions.on_row = [&](int32_t, std::span<const WindowPair> row) {
      for (const WindowPair& p : row) {
        const WindowPairTerms t = window_pair_terms(*s, p.i, p.j);
        ASSERT_EQ(t.valid, p.valid) << p.i << "," << p.j;
        if (!p.valid) continue;
        ASSERT_EQ(int32_t(t.U.size()), p.t1);
        ASSERT_EQ(int32_t(t.new_names.size()), p.t2);
        ASSERT_EQ(std::bit_cast<uint32_t>(t.S()), std::bit_cast<uint32_t>(p.S)) << p.i << "," << p.j;
        ++compared;
      }
    };
    window_pair_walk(*s, io, actions, 3);
    EXPECT_GT(compared, 0);
  }
}

TEST(WindowPairTerms, WorkedExample) {
  // Codes 1, 2, 1, 3, 2 with k = 1: the pair (1, 2) has U = {1, 2} and the
  // one new name 3 at position 4, S = link(1,3) + link(2,3) = 0.75.
  WorkingStatePtr s = make_working_state();
  test::load_coded_list(*s, 1, {1, 2, 1, 3, 2});
  test::set_link(*s, 1, 3, 0.5f);
  test::set_link(*s, 2, 3, 0.25f);
  const WindowPairTerms t = window_pair_terms(*s, 1, 2);
  EXPECT_EQ(t.U, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(t.new_positions, (std::vector<int32_t>{4}));
  EXPECT_EQ(t.new_names, (std::vector<int32_t>{3}));
  EXPECT_EQ(t.links, (std::vector<float>{0.5f, 0.25f}));
  EXPECT_EQ(t.S(), 0.75f);
  EXPECT_TRUE(window_pair_terms(*s, 2, 3).new_names.empty());
  EXPECT_THROW(window_pair_terms(*s, 2, 1), std::logic_error);
}

}  // namespace
}  // namespace nl
