// The permutation test: the generator and the shuffle; the p-values; each
// permutation's statistic against the program's own stages run on the
// permuted list; the same numbers on 1 and 4 threads; validity on lists with
// nothing planted, power on a planted copy, and a broken shuffle caught.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include "findings/permutation_test.hpp"
#include "histogram/41_norma.hpp"
#include "support/scratch_dir.hpp"
#include "viewer/findings/findings_pass.hpp"
#include "findings/repeats.hpp"
#include "findings/stretches.hpp"
#include "../viewer/findings_fixture.hpp"

namespace nl::findings {
namespace {

TEST(PermutationDraws, SplitMix64GivesItsPublishedSequence) {
  // The first outputs of SplitMix64 from state 0, as its authors publish them.
  SplitMix64 g(0);
  EXPECT_EQ(g.next(), 0xE220A8397B1DCDAFULL);
  EXPECT_EQ(g.next(), 0x6E789E6AA1B965F4ULL);
  EXPECT_EQ(g.next(), 0x06C45D188009454FULL);
}

TEST(PermutationDraws, ShuffleKeepsSeparatorsAndSegmentsAndDrawsEveryOrderAlike) {
  // Positions 1..9: two segments split by separators (-1) at 4 and 8.
  const std::vector<int32_t> list = {0, 1, 2, 3, -1, 4, 5, 6, -1, 7};
  std::map<std::vector<int32_t>, int> orders_of_first;
  constexpr int kDraws = 60000;
  for (int m = 0; m < kDraws; ++m) {
    std::vector<int32_t> v = list;
    SplitMix64 rng = SplitMix64::for_permutation(7, uint64_t(m));
    shuffle_within_segments(v.data(), 9, rng, [](int32_t c) { return c < 0; });
    EXPECT_EQ(v[4], -1);
    EXPECT_EQ(v[8], -1);
    EXPECT_EQ(v[9], 7);  // a segment of one name
    std::vector<int32_t> first(v.begin() + 1, v.begin() + 4), second(v.begin() + 5, v.begin() + 8);
    std::vector<int32_t> a = first, b = second;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    ASSERT_EQ(a, (std::vector<int32_t>{1, 2, 3}));
    ASSERT_EQ(b, (std::vector<int32_t>{4, 5, 6}));
    ++orders_of_first[first];
  }
  // All six orders, each within 5 standard deviations of 10000.
  ASSERT_EQ(orders_of_first.size(), 6u);
  for (const auto& [order, count] : orders_of_first) EXPECT_NEAR(count, kDraws / 6, 5 * 91) << order[0];
}

TEST(PermutationPValues, MaxStatisticFormAndTheNullsSummary) {
  const std::vector<double> null = {3, 1, 2, 10, 4, 5, 6, 7, 8, 9};
  const std::vector<double> scores = {11, 10, 8, 0.5};
  const std::vector<double> p = max_statistic_p_values(scores, null);
  EXPECT_DOUBLE_EQ(p[0], 1.0 / 11);   // beats every permutation
  EXPECT_DOUBLE_EQ(p[1], 2.0 / 11);   // a tie counts
  EXPECT_DOUBLE_EQ(p[2], 4.0 / 11);   // 8, 9, 10
  EXPECT_DOUBLE_EQ(p[3], 11.0 / 11);
  EXPECT_DOUBLE_EQ(max_statistic_p_value(8, null), p[2]);
  const NullSummary s = summarise(null);
  EXPECT_DOUBLE_EQ(s.median, 5.5);
  EXPECT_DOUBLE_EQ(s.p95, 10);  // rank ceil(9.5) = 10
  EXPECT_DOUBLE_EQ(s.max, 10);
}

// A coded list of n names drawn from `names` distinct ones, with a separator
// every `segment` positions; 1-based with the walk's -1 at separators.
std::vector<int32_t> generated_list(int32_t n, int32_t names, int32_t segment, uint64_t seed) {
  std::vector<int32_t> codes(size_t(cap::kWorkingEntries), 0);
  SplitMix64 rng(seed);
  for (int32_t p = 1; p <= n; ++p) {
    codes[size_t(p)] = p % segment == 0 ? -1 : 1 + int32_t(rng.below(uint64_t(names)));
  }
  return codes;
}

void install(WalkTables& w, const std::vector<int32_t>& codes, int32_t n, int32_t k) {
  std::copy(codes.begin(), codes.end(), w.working_list_codes.begin());
  w.working_list_length = n;
  w.k = k;
}

// Validity and power of the repeats' test on generated lists.
RepeatOptions repeat_options(double min_score = 2) {
  RepeatOptions o;
  o.min_score = min_score;
  return o;
}

PermutationOptions options(int32_t n, uint64_t seed, int threads = 2) {
  PermutationOptions o;
  o.permutations = n;
  o.seed = seed;
  o.threads = threads;
  return o;
}

TEST(PermutationRepeats, ValidOnUnplantedListsPowerfulOnAPlantedCopyAndABrokenShuffleIsCaught) {
  // Nothing planted: over 400 lists (each with its own seed), the share of
  // tables whose best row gets p <= 0.05 stays near 5 %.
  WorkingStatePtr s = make_working_state();
  int significant = 0;
  constexpr int kTables = 400;
  for (int t = 0; t < kTables; ++t) {
    install(s->walk, generated_list(200, 30, 50, 1000 + uint64_t(t)), 200, 2);
    const double best = best_repeat_score(s->walk, 2, repeat_options());
    const double scores[] = {best};
    const PermutationResult r = repeat_permutation_test(s->walk, 2, repeat_options(), scores, options(99, uint64_t(t)));
    ASSERT_TRUE(r.complete);
    significant += r.p_values[0] <= 0.05 ? 1 : 0;
  }
  const double share = double(significant) / kTables;
  std::printf("repeats, unplanted lists: %d of %d tables (%.1f %%) with a row at p <= 0.05\n", significant, kTables,
              100 * share);
  EXPECT_GE(share, 0.02);
  EXPECT_LE(share, 0.085);

  // A copy of 12 names placed later in the list: p <= 0.01 at N = 999.
  std::vector<int32_t> codes = generated_list(300, 30, 1000, 77);
  for (int32_t m = 0; m < 12; ++m) codes[size_t(220 + m)] = codes[size_t(40 + m)];
  install(s->walk, codes, 300, 2);
  const double planted = best_repeat_score(s->walk, 2, repeat_options());
  ASSERT_GE(planted, 12);
  const double scores[] = {planted};
  const PermutationResult power = repeat_permutation_test(s->walk, 2, repeat_options(), scores, options(999, 5));
  std::printf("repeats, a planted copy of 12 names: score %g, p = %.3f at N = 999\n", planted, power.p_values[0]);
  EXPECT_LE(power.p_values[0], 0.01);
  EXPECT_EQ(power.unchanged, 0);

  // A shuffle that leaves the list as it was: every permutation scores as
  // the list itself, the copy's p-value is 1 and the test says that no
  // permutation changed the list.
  PermutationOptions broken = options(999, 5);
  broken.shuffle = [](int32_t*, int32_t, SplitMix64&) {};
  const PermutationResult caught = repeat_permutation_test(s->walk, 2, repeat_options(), scores, broken);
  EXPECT_EQ(caught.p_values[0], 1.0);
  EXPECT_EQ(caught.unchanged, 999);
  // The checks above fail on it.
  EXPECT_GT(caught.p_values[0], 0.01);
}

TEST(PermutationRepeats, SameNumbersOnOneAndFourThreadsAndTheListStays) {
  WorkingStatePtr s = make_working_state();
  const std::vector<int32_t> codes = generated_list(500, 50, 90, 3);
  install(s->walk, codes, 500, 3);
  const double scores[] = {6, 4, 3};
  const PermutationResult one = repeat_permutation_test(s->walk, 3, repeat_options(), scores, options(200, 11, 1));
  const PermutationResult four = repeat_permutation_test(s->walk, 3, repeat_options(), scores, options(200, 11, 4));
  EXPECT_EQ(one.null_best, four.null_best);
  EXPECT_EQ(one.p_values, four.p_values);
  const PermutationResult other_seed = repeat_permutation_test(s->walk, 3, repeat_options(), scores, options(200, 12, 4));
  EXPECT_NE(one.null_best, other_seed.null_best);
  EXPECT_TRUE(std::equal(codes.begin(), codes.begin() + 501, s->walk.working_list_codes.begin()));
}

// --- Linked stretch pairs, on a run of the built program -----------------------

using view::test::Entry;
using view::test::Folder;

// The first 120 popes against the first 150 patriarchs; with `planted`, the
// linking list gains ten copies of a segment pairing the popes of positions
// 4..15 with those of 80..91.
nl::test::Files stretch_inputs(bool planted) {
  using namespace view::test;
  const std::vector<Entry> working = example_entries("rv-spsk-1.TXT", 120);
  std::vector<Entry> linking = example_entries("rv-spsk-2.TXT", 150);
  if (planted) {
    int year = linking.back().year_to;
    for (int r = 0; r < 10; ++r) {
      linking.push_back({"-", year, year});
      for (int m = 0; m < 12; ++m, ++year) {
        linking.push_back({working[size_t(3 + m)].name, year, year});
        linking.push_back({working[size_t(79 + m)].name, year, year});
      }
    }
  }
  return {{"rv-spsk-1.TXT", list_file(1, working)},
          {"rv-spsk-2.TXT", list_file(2, linking)},
          {"rv-param.txt", parameters(2, 3)}};
}

struct PassRun {
  Folder folder;
  std::optional<view::PassFiles> pass;
  std::array<int32_t, 21> thresholds{};
  std::optional<view::Recomputation> run;

  explicit PassRun(bool planted) {
    folder.put(view::test::run_with_suggested_threshold(stretch_inputs(planted)));
    pass = view::newest_pass(folder.path());
    std::string origin;
    thresholds = view::pass_thresholds(*pass, origin);
    run.emplace(view::recompute_pass(*pass));
  }
  // The rows' scores of the linked stretch pairs table, best first.
  std::vector<double> table_scores(std::function<bool(const StretchPair&)> keep = {}) const {
    StretchFinder finder(run->state(), thresholds, 0, 0, keep);
    run->walk(thresholds, [&](int32_t i, std::span<const PairValue> row) { finder.row(i, row); });
    std::vector<double> scores;
    for (const StretchPair& r : finder.finish()) scores.push_back(double(r.score));
    return scores;
  }
};

TEST(PermutationStretches, EachPermutationScoresAsTheProgramsOwnStagesScoreThePermutedList) {
  PassRun p(true);
  WorkingState& s = p.run->state_to_permute();
  const std::vector<double> observed = p.table_scores();
  ASSERT_FALSE(observed.empty());
  EXPECT_EQ(best_stretch_score(s, p.thresholds, 2), int64_t(observed.front()));

  const std::vector<int32_t> kept(s.walk.working_list_codes.begin(), s.walk.working_list_codes.end());
  const double xnorma = s.walk.XNORMA;
  const int32_t ismax = s.walk.ismax;
  const PermutationResult r = stretch_permutation_test({s, p.thresholds}, observed, options(6, 21));
  ASSERT_TRUE(r.complete);
  ASSERT_EQ(r.null_best.size(), 6u);
  // With a filter of the table (here: B at least 40 positions after A ends).
  const auto far_apart = [](const StretchPair& x) { return x.b_from - x.a_to >= 40; };
  const PermutationResult filtered = stretch_permutation_test({s, p.thresholds, far_apart}, observed, options(6, 21));

  // Permutation m by hand: the positions' names shuffled with m's draws, the
  // normalisation stage run on them, the viewer's table of the result.
  const std::string parameters = p.folder.contents().at("rv-param.txt");
  const std::vector<PositionEntry> positions(s.lists.working_positions.begin(), s.lists.working_positions.end());
  const WalkTables walk = s.walk;
  for (int32_t m = 0; m < 6; ++m) {
    std::vector<int32_t> names(size_t(s.lists.kolnam_1) + 1);
    for (int32_t q = 1; q <= s.lists.kolnam_1; ++q) names[size_t(q)] = positions[size_t(q)].name_code;
    SplitMix64 rng = SplitMix64::for_permutation(21, uint64_t(m));
    shuffle_within_segments(names.data(), s.lists.kolnam_1, rng, [](int32_t c) { return c <= 0; });
    for (int32_t q = 1; q <= s.lists.kolnam_1; ++q) s.lists.working_positions[size_t(q)].name_code = names[size_t(q)];
    {
      nl::test::ScratchDir scratch;
      scratch.write("rv-param.txt", parameters);
      Io io(OutFile::memory(), InFile::memory(""), ConsoleAlphabets{});
      unit_41_norma(s, io);
    }
    const std::vector<double> scores = p.table_scores();
    EXPECT_EQ(r.null_best[size_t(m)], scores.empty() ? 0.0 : scores.front()) << "permutation " << m;
    const std::vector<double> far = p.table_scores(far_apart);
    EXPECT_EQ(filtered.null_best[size_t(m)], far.empty() ? 0.0 : far.front()) << "permutation " << m;
    std::copy(positions.begin(), positions.end(), s.lists.working_positions.begin());
    s.walk = walk;
  }
  // The run is as it was.
  EXPECT_TRUE(std::equal(kept.begin(), kept.end(), s.walk.working_list_codes.begin()));
  EXPECT_EQ(s.walk.XNORMA, xnorma);
  EXPECT_EQ(s.walk.ismax, ismax);
}

TEST(PermutationStretches, SameNumbersOnOneAndFourThreads) {
  PassRun p(true);
  WorkingState& s = p.run->state_to_permute();
  const std::vector<double> observed = p.table_scores();
  const PermutationResult one = stretch_permutation_test({s, p.thresholds}, observed, options(99, 3, 1));
  const PermutationResult four = stretch_permutation_test({s, p.thresholds}, observed, options(99, 3, 4));
  EXPECT_EQ(one.null_best, four.null_best);
  EXPECT_EQ(one.p_values, four.p_values);
  EXPECT_EQ(one.unchanged, 0);
  // (The planted link itself does not beat this null: the shuffled lists
  // make regions of their own above the pass's thresholds, as on real lists.)
}

TEST(PermutationStretches, ValidOnAnUnplantedRun) {
  // The clean run tested with many seeds: its best row's p-value is spread
  // over 0..1 (it is one list, so this shows no bias of the null against
  // the list itself, as a broken shuffle would: every p-value 1).
  PassRun p(false);
  WorkingState& s = p.run->state_to_permute();
  const std::vector<double> observed = p.table_scores();
  const double best[] = {observed.empty() ? 0.0 : observed.front()};
  const PermutationResult r = stretch_permutation_test({s, p.thresholds}, best, options(199, 8));
  std::printf("stretches, unplanted run: best row %g, p = %.3f; null median %g, 95th percentile %g, max %g\n",
              best[0], r.p_values[0], r.summary().median, r.summary().p95, r.summary().max);
  EXPECT_GT(r.p_values[0], 0.05);
  PermutationOptions broken = options(19, 8);
  broken.shuffle = [](int32_t*, int32_t, SplitMix64&) {};
  const PermutationResult caught = stretch_permutation_test({s, p.thresholds}, best, broken);
  EXPECT_EQ(caught.unchanged, 19);
  EXPECT_EQ(caught.p_values[0], 1.0);
}

}  // namespace
}  // namespace nl::findings
