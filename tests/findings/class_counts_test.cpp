// The classified walk and the counts of the pairs by classes, both made on
// the workers, give each pair the classes of the straightforward forms
// (normalised_link, coincidence_class, link_class of threshold_band), on one
// thread and on four.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "api/run.hpp"
#include "findings/stretches.hpp"
#include "histogram/pair_quantities.hpp"
#include "matrix/51_sviazi.hpp"
#include "parallel/threads.hpp"
#include "support/harness.hpp"

namespace nl::test {
namespace {

// The golden lists as they are, and with an AVL that makes most links larger
// than the counts' table holds (those are counted one by one).
struct CountCase {
  const char* sample;
  double avl;  // 0: the parameter file's
};

void PrintTo(const CountCase& k, std::ostream* os) { *os << k.sample << " AVL " << k.avl; }

class CountsByClass : public ::testing::TestWithParam<CountCase> {};

TEST_P(CountsByClass, AreTheClassifiedWalksPairByPair) {
  const CountCase& k = GetParam();
  api::Settings settings{1, 70, std::nullopt};
  if (k.avl > 0) settings.parameters = api::Parameters{3, 2, k.avl, 10};
  api::Run run = api::Run::prepare(api::Inputs::in_folder(fixture_path(std::string("golden/") + k.sample + "/input")),
                                   settings);
  std::vector<std::array<int32_t, 21>> sets(3);
  for (int c = 0; c < 21; ++c) {
    sets[0][size_t(c)] = 0;
    sets[1][size_t(c)] = 10 + 3 * c;
    sets[2][size_t(c)] = c % 2 ? -5 : 40;
  }
  const WalkTables& w = run.state().walk;
  ASSERT_GT(w.ismax, 0);
  for (int threads : {1, 4}) {
    set_thread_count(threads);
    std::vector<LinkClassCounts> expected(sets.size(), LinkClassCounts{});
    std::array<std::array<int64_t, 201>, 21> links{};
    int64_t large = 0;
    for (size_t s = 0; s < sets.size(); ++s) {
      run.walk(sets[s], [&](int32_t, std::span<const PairValue> row) {
        for (const PairValue& v : row) {
          const WindowPair& p = v.pair;
          if (!p.valid) {
            ASSERT_EQ(v.link_class, 0);
            continue;
          }
          const int32_t link = normalised_link(w.XNORMA, p.t1, p.t2, p.S);
          const int32_t cc = coincidence_class(p.coincidence_count, w.ismax);
          const int32_t cls = link_class(link, threshold_band(w.istep, sets[s][size_t(cc)]));
          ASSERT_EQ(v.normalised_link, link);
          ASSERT_EQ(v.coincidence_class, cc);
          ASSERT_EQ(v.link_class, cls);
          ++expected[s][size_t(cc)][size_t(cls)];
          if (s == 0) ++links[size_t(cc)][size_t(std::clamp(link, 0, 200))];
          large += s == 0 && link > 200;
        }
      });
    }
    if (k.avl > 0) {
      EXPECT_GT(large, 0);
    }
    const PairClassCounts got = run.class_counts(sets);
    ASSERT_EQ(got.by_link_class.size(), sets.size());
    for (size_t s = 0; s < sets.size(); ++s) EXPECT_EQ(got.by_link_class[s], expected[s]) << "set " << s;
    EXPECT_EQ(got.by_link, links);
  }
  set_thread_count(0);
}

INSTANTIATE_TEST_SUITE_P(Golden, CountsByClass,
                         ::testing::Values(CountCase{"sample-a", 0}, CountCase{"sample-b", 0},
                                           CountCase{"sample-a", 400}, CountCase{"sample-b", 400}),
                         [](const auto& info) {
                           return std::string(info.param.sample[7] == 'a' ? "A" : "B") +
                                  (info.param.avl > 0 ? "_LargeLinks" : "");
                         });

// The rows of walk_strong are those of the classified walk: every class,
// the image row's bits and the strong pairs with their figures; its counts
// by class are those of count_pair_classes.
TEST(StrongRows, AreTheClassifiedWalksRows) {
  api::Run run = api::Run::prepare(api::Inputs::in_folder(fixture_path("golden/sample-b/input")),
                                   api::Settings{0, 1, std::nullopt});
  std::array<int32_t, 21> t{};
  for (int c = 0; c < 21; ++c) t[size_t(c)] = c % 3 == 0 ? 0 : 6;
  std::vector<std::vector<PairValue>> rows;
  run.walk(t, [&](int32_t, std::span<const PairValue> row) { rows.emplace_back(row.begin(), row.end()); });
  const size_t bytes = (size_t(run.n()) + 7) / 8;
  size_t seen = 0, strong = 0;
  // The same walk counts the pairs by class for other thresholds as a walk
  // of their own does.
  std::vector<std::array<int32_t, 21>> sets(2, t);
  sets[1].fill(3);
  PairClassCounts counts;
  run.walk_strong(t, [&](const StrongRow& row) {
    ASSERT_EQ(row.i, int32_t(seen + 1));
    const std::vector<PairValue>& want = rows[seen++];
    ASSERT_EQ(row.classes.size(), want.size());
    ASSERT_EQ(row.black_bits.size(), bytes);
    std::vector<PairValue> want_strong;
    for (size_t m = 0; m < want.size(); ++m) {
      EXPECT_EQ(row.classes[m], want[m].link_class);
      const size_t q = size_t(want[m].pair.j - 1);
      EXPECT_EQ((row.black_bits[q / 8] >> (7 - q % 8)) & 1, want[m].link_class >= 2 ? 1 : 0);
      if (want[m].link_class >= 2) want_strong.push_back(want[m]);
    }
    ASSERT_EQ(row.strong.size(), want_strong.size());
    for (size_t s = 0; s < want_strong.size(); ++s) {
      const PairValue &a = row.strong[s], &b = want_strong[s];
      EXPECT_TRUE(a.pair.j == b.pair.j && a.pair.t1 == b.pair.t1 && a.pair.t2 == b.pair.t2 && a.pair.S == b.pair.S &&
                  a.pair.coincidence_count == b.pair.coincidence_count && a.coincidence_class == b.coincidence_class &&
                  a.normalised_link == b.normalised_link && a.link_class == b.link_class);
    }
    strong += want_strong.size();
  }, sets, &counts);
  EXPECT_EQ(seen, rows.size());
  const PairClassCounts alone = run.class_counts(sets);
  EXPECT_EQ(counts.by_link_class, alone.by_link_class);
  EXPECT_EQ(counts.by_link, alone.by_link);
  EXPECT_GT(strong, 0u);
}

// The regions found from the strong pairs alone are those found from whole
// rows, for thresholds that make few, many and all pairs strong.
TEST(StrongRows, GiveTheRegionsOfWholeRows) {
  api::Run run = api::Run::prepare(api::Inputs::in_folder(fixture_path("golden/sample-a/input")),
                                   api::Settings{1, 70, std::nullopt});
  for (int32_t threshold : {-1, 0, 1, 3}) {
    std::array<int32_t, 21> t{};
    t.fill(threshold);
    StretchFinder whole(run.state(), t, 0, 0), strong(run.state(), t, 0, 0);
    run.walk(t, [&](int32_t i, std::span<const PairValue> row) { whole.row(i, row); });
    run.walk_strong(t, [&](const StrongRow& row) { strong.strong_row(row.i, row.strong); });
    const std::vector<StretchPair> a = whole.finish(), b = strong.finish();
    ASSERT_EQ(a.size(), b.size()) << threshold;
    if (threshold < 0) {
      EXPECT_FALSE(a.empty());
    }
    for (size_t r = 0; r < a.size(); ++r) {
      EXPECT_EQ(a[r].score, b[r].score);
      EXPECT_EQ(a[r].pairs, b[r].pairs);
      EXPECT_EQ(a[r].exact_link, b[r].exact_link);
      EXPECT_EQ(a[r].runs.size(), b[r].runs.size());
    }
  }
}

}  // namespace
}  // namespace nl::test
