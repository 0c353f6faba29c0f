#include "histogram/window_pair_walk.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <tuple>
#include <vector>

#include "histogram/walk_threads.hpp"
#include "histogram/walk_fixture.hpp"
#include "reference/window_pairs.hpp"
#include "support/named_cases.hpp"

namespace nl {
namespace {

using test::link_of;
using test::load_coded_list;
using test::set_link;

Io memory_io() { return Io(OutFile::memory(), InFile::memory(""), ConsoleAlphabets{}); }

struct Walked {
  std::vector<WindowPair> pairs;
  std::vector<int32_t> rows;  // the i of each on_row call, in call order
  std::string console;
};

Walked walk(WorkingState& s, int threads, KernelPath path = widest_kernel_path()) {
  Io io = memory_io();
  Walked w;
  WalkActions actions;
  actions.on_row = [&](int32_t i, std::span<const WindowPair> row) {
    w.rows.push_back(i);
    w.pairs.insert(w.pairs.end(), row.begin(), row.end());
  };
  actions.on_jpr_violation = [](const JprViolation&) { ADD_FAILURE() << "attribute check failed"; };
  window_pair_walk(s, io, actions, threads, path);
  w.console = io.out.contents();
  return w;
}

void expect_same(const WindowPair& got, const WindowPair& want) {
  ASSERT_EQ(got.i, want.i);
  ASSERT_EQ(got.j, want.j);
  ASSERT_EQ(got.valid, want.valid) << "pair " << want.i << "," << want.j;
  if (!want.valid) return;
  EXPECT_EQ(got.t1, want.t1) << "pair " << want.i << "," << want.j;
  EXPECT_EQ(got.t2, want.t2) << "pair " << want.i << "," << want.j;
  EXPECT_EQ(std::bit_cast<uint32_t>(got.S), std::bit_cast<uint32_t>(want.S))
      << "pair " << want.i << "," << want.j << ": " << got.S << " vs " << want.S;
  EXPECT_EQ(got.coincidence_count, want.coincidence_count) << "pair " << want.i << "," << want.j;
}

void expect_matches_recomputation(const WorkingState& s, const Walked& w) {
  const int32_t N = s.walk.working_list_length - 2 * s.walk.k;
  size_t at = 0;
  for (int32_t i = 1; i <= N; ++i) {
    ASSERT_EQ(w.rows.at(i - 1), i);
    for (int32_t j = i; j <= N; ++j) {
      ASSERT_LT(at, w.pairs.size());
      expect_same(w.pairs[at++], reference::window_pair(s, i, j));
    }
  }
  EXPECT_EQ(at, w.pairs.size());
  EXPECT_EQ(w.rows.size(), size_t(std::max(N, 0)));
}

// A random coded list with separators and many repeats, and links of very
// different sizes (some zero) so that single-precision sums round often.
void random_case(WorkingState& s, std::mt19937& rng, int32_t n, int32_t k, int32_t names,
                 double separator_share) {
  std::uniform_int_distribution<int32_t> name(1, names);
  std::bernoulli_distribution separator(separator_share);
  std::vector<int32_t> codes(n);
  for (int32_t& c : codes) c = separator(rng) ? -1 : name(rng);
  load_coded_list(s, k, codes);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::uniform_int_distribution<int> scale(-4, 3);
  for (int32_t a = 1; a <= names; ++a) {
    for (int32_t b = a; b <= names; ++b) {
      const float v = unit(rng) < 0.15f ? 0.0f : unit(rng) * std::pow(10.0f, float(scale(rng)));
      set_link(s, a, b, v);
    }
  }
}

TEST(WindowPairWalk, MatchesRecomputationOnRandomLists) {
  WorkingStatePtr s = make_working_state();
  std::mt19937 rng(20240517);
  struct Shape {
    int32_t n, k, names;
    double separators;
  };
  // Small alphabets repeat names inside windows; k >= 8 fills all sixteen
  // side-by-side sums with full windows, smaller k only with window edges;
  // k >= 24 sums position by position instead of offset by offset.
  const Shape shapes[] = {{1, 0, 1, 0.0},  {7, 3, 2, 0.0},   {12, 0, 3, 0.1},
                          {40, 1, 4, 0.05}, {60, 2, 6, 0.03}, {75, 4, 5, 0.02},
                          {90, 6, 12, 0.01}, {120, 9, 30, 0.0}, {200, 12, 9, 0.004},
                          {9, 5, 3, 0.0},    {130, 24, 20, 0.01}};
  for (const Shape& sh : shapes) {
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE("n=" + std::to_string(sh.n) + " k=" + std::to_string(sh.k));
      random_case(*s, rng, sh.n, sh.k, sh.names, sh.separators);
      for (const KernelPath path : runnable_kernel_paths())
        expect_matches_recomputation(*s, walk(*s, 1, path));
      expect_matches_recomputation(*s, walk(*s, 3));
    }
  }
}

// Codes that rise along the list, as a list coded in order of first
// appearance has them: late rows meet only the high codes, and wide windows
// hold many repeats of few codes.
TEST(WindowPairWalk, MatchesRecomputationOnRisingCodes) {
  WorkingStatePtr s = make_working_state();
  std::mt19937 rng(99);
  // k = 3 sums offset by offset, k = 30 and 40 position by position.
  for (const int32_t k : {3, 30, 40}) {
    SCOPED_TRACE("k=" + std::to_string(k));
    const int32_t n = 260;
    std::vector<int32_t> codes(n);
    std::uniform_int_distribution<int32_t> back(0, 6);
    for (int32_t p = 0; p < n; ++p) codes[p] = std::max(1, p / 2 + 1 - back(rng));
    codes[140] = -1;
    load_coded_list(*s, k, codes);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int32_t a = 1; a <= n / 2 + 1; ++a) {
      for (int32_t b = a; b <= n / 2 + 1; ++b) set_link(*s, a, b, unit(rng) < 0.2f ? 0.0f : unit(rng));
    }
    for (const KernelPath path : runnable_kernel_paths())
      expect_matches_recomputation(*s, walk(*s, 1, path));
    expect_matches_recomputation(*s, walk(*s, 3));
  }
}

TEST(WindowPairWalk, OneAndManyThreadsGiveIdenticalPairs) {
  WorkingStatePtr s = make_working_state();
  std::mt19937 rng(7);
  random_case(*s, rng, 700, 25, 120, 0.003);
  // One thread with the widest lanes against eight with 128-bit lanes.
  const Walked one = walk(*s, 1);
  const Walked many = walk(*s, 8, KernelPath::scalar);
  ASSERT_EQ(one.pairs.size(), many.pairs.size());
  EXPECT_EQ(one.rows, many.rows);
  EXPECT_EQ(one.console, many.console);
  for (size_t n = 0; n < one.pairs.size(); ++n) {
    const WindowPair& a = one.pairs[n];
    const WindowPair& b = many.pairs[n];
    ASSERT_TRUE(a.i == b.i && a.j == b.j && a.valid == b.valid && a.t1 == b.t1 && a.t2 == b.t2 &&
                std::bit_cast<uint32_t>(a.S) == std::bit_cast<uint32_t>(b.S) &&
                a.coincidence_count == b.coincidence_count)
        << "pair " << a.i << "," << a.j;
  }
  // A sample of rows against the recomputation (the whole list is slow to redo).
  for (int32_t i : {1, 2, 333, 650}) {
    for (const WindowPair& p : one.pairs) {
      if (p.i == i) expect_same(p, reference::window_pair(*s, p.i, p.j));
    }
  }
}

// Small lists whose every pair is worked out by hand.
struct SmallList : test::NamedCase {
  int32_t k;
  std::vector<int32_t> codes;
  std::vector<std::tuple<int32_t, int32_t, float>> links;
  std::vector<WindowPair> pairs;  // in walk order
};

class WindowPairWalkOf : public ::testing::TestWithParam<SmallList> {};

TEST_P(WindowPairWalkOf, EveryPair) {
  const SmallList& c = GetParam();
  WorkingStatePtr s = make_working_state();
  load_coded_list(*s, c.k, c.codes);
  for (const auto& [a, b, v] : c.links) set_link(*s, a, b, v);
  const Walked w = walk(*s, 1);
  ASSERT_EQ(w.pairs.size(), c.pairs.size());
  for (size_t n = 0; n < c.pairs.size(); ++n) expect_same(w.pairs[n], c.pairs[n]);
  std::vector<int32_t> rows;
  for (const WindowPair& p : c.pairs) {
    if (p.i == p.j) rows.push_back(p.i);
  }
  EXPECT_EQ(w.rows, rows);
}

INSTANTIATE_TEST_SUITE_P(WindowPairWalk, WindowPairWalkOf, ::testing::Values(
    // The worked example: U = {1, 2} and the new name 3 for the pairs (1,2)
    // and (1,3); (1,1) has 2 x 2 + 1 x 1 coincidences.
    SmallList{{"WorkedExample"}, 1, {1, 2, 1, 3, 2}, {{1, 3, 0.5f}, {2, 3, 0.25f}},
              {{1, 1, true, 2, 0, 0.0f, 5}, {1, 2, true, 2, 1, 0.75f, 3},
               {1, 3, true, 2, 1, 0.75f, 3}, {2, 2, true, 3, 0, 0.0f, 3},
               {2, 3, true, 3, 0, 0.0f, 3}, {3, 3, true, 3, 0, 0.0f, 3}}},
    // A new name repeated in the second window counts once among the new
    // names and in S, every repetition counts in the coincidences:
    // (1,2) [2,1,3]: 1 + 2 + 0; (1,3) [1,3,3]: 2 + 0 + 0; (2,3): 1 + 1 + 1.
    SmallList{{"NameRepeatedInsideAWindow"}, 1, {1, 2, 1, 3, 3}, {{1, 3, 0.5f}, {2, 3, 0.25f}},
              {{1, 1, true, 2, 0, 0.0f, 5}, {1, 2, true, 2, 1, 0.75f, 3},
               {1, 3, true, 2, 1, 0.75f, 2}, {2, 2, true, 3, 0, 0.0f, 3},
               {2, 3, true, 3, 0, 0.0f, 3}, {3, 3, true, 2, 0, 0.0f, 5}}},
    // With k = 0 a pair of different codes carries the link of the two codes.
    SmallList{{"SinglePositionWindows"}, 0, {4, 2, 4}, {{2, 4, 0.125f}},
              {{1, 1, true, 1, 0, 0.0f, 1}, {1, 2, true, 1, 1, 0.125f, 0},
               {1, 3, true, 1, 0, 0.0f, 1}, {2, 2, true, 1, 0, 0.0f, 1},
               {2, 3, true, 1, 1, 0.125f, 0}, {3, 3, true, 1, 0, 0.0f, 1}}}),
    test::CaseName());

TEST(WindowPairWalk, SeparatorsMakePairsInvalid) {
  WorkingStatePtr s = make_working_state();
  // k = 1: windows at 1, 2 and 3 hold the separator at position 3.
  load_coded_list(*s, 1, {1, 2, -1, 3, 1, 2, 3});
  set_link(*s, 1, 3, 1.0f);
  const Walked w = walk(*s, 1);
  ASSERT_EQ(w.pairs.size(), 15u);
  for (const WindowPair& p : w.pairs) {
    EXPECT_EQ(p.valid, p.i >= 4 && p.j >= 4) << p.i << "," << p.j;
  }
}

TEST(WindowPairWalk, ListShorterThanTheWindowHasNoPairs) {
  WorkingStatePtr s = make_working_state();
  load_coded_list(*s, 2, {1, 2, 3, 4});
  const Walked w = walk(*s, 1);
  EXPECT_TRUE(w.rows.empty());
  EXPECT_TRUE(w.console.empty());
}

TEST(WindowPairWalk, ProgressRecordsEveryTenthRow) {
  WorkingStatePtr s = make_working_state();
  std::vector<int32_t> codes(25);
  for (size_t p = 0; p < codes.size(); ++p) codes[p] = int32_t(p % 4) + 1;
  load_coded_list(*s, 2, codes);  // N = 21
  for (int threads : {1, 4}) {
    EXPECT_EQ(walk(*s, threads).console, " i =          10\r\n i =          20\r\n");
  }
}

TEST(WindowPairWalk, ActionExceptionsStopTheWalk) {
  WorkingStatePtr s = make_working_state();
  std::vector<int32_t> codes(300, 1);
  load_coded_list(*s, 3, codes);
  Io io = memory_io();
  int32_t last = 0;
  WalkActions actions;
  actions.on_row = [&](int32_t i, std::span<const WindowPair>) {
    last = i;
    if (i == 17) throw StopRun::without_text();
  };
  EXPECT_THROW(window_pair_walk(*s, io, actions, 4), StopRun);
  EXPECT_EQ(last, 17);
}

}  // namespace
}  // namespace nl
