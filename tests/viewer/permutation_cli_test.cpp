// The permutation test on the command line: the p_value column, the rows by
// p-value at the level asked for, the same table for the same seed on 1 and
// 4 threads, the null's summary on standard error; Ctrl-C prints nothing.
#include <gtest/gtest.h>

#include <signal.h>

#include <sstream>

#include "support/in_language.hpp"
#include "io/notice.hpp"
#include "findings_fixture.hpp"
#include "parallel/threads.hpp"
#include "viewer/findings/findings_page.hpp"
#include "viewer/findings/permutation_run.hpp"

namespace nl::view {
namespace {

using namespace test;

Files copied_list() {
  // Twelve popes of positions 30..41 copied after position 150.
  const std::vector<Entry> popes = example_entries("rv-spsk-1.TXT", 200);
  std::vector<Entry> working(popes.begin(), popes.begin() + 150);
  const int year = popes[149].year_to;
  for (int m = 0; m < 12; ++m) working.push_back({popes[size_t(29 + m)].name, year, year});
  working.insert(working.end(), popes.begin() + 150, popes.end());
  return {{"rv-spsk-1.TXT", list_file(1, working)},
          {"rv-spsk-2.TXT", list_file(2, example_entries("rv-spsk-2.TXT", 150))},
          {"rv-param.txt", parameters(1, 3)}};
}

TEST(PermutationCli, TablesGainPValuesRowsByPValueSameOnAnyThreadCount) {
  Folder folder;
  folder.put(run_with_suggested_threshold(copied_list()));
  const CliAnswer plain = run_view({"--repeats", folder.str()});
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(std::count(plain.header.begin(), plain.header.end(), "p_value"), 0);

  set_thread_count(1);
  const CliAnswer one = run_view({"--repeats", "--permutations", "999", "--seed", "4", folder.str()});
  set_thread_count(4);
  const CliAnswer four = run_view({"--repeats", "--permutations", "999", "--seed", "4", folder.str()});
  set_thread_count(0);
  ASSERT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(one.out, four.out);
  // The copy alone is at p <= 0.05, and at p <= 0.01.
  ASSERT_EQ(one.rows.size(), 1u) << one.out;
  EXPECT_GE(one.number(0, "a_from_pos"), 30);
  EXPECT_LE(one.number(0, "a_to_pos"), 41);
  EXPECT_LE(std::stod(one.cell(0, "p_value")), 0.01);
  EXPECT_NE(one.err.find(nl::for_stderr("999 перестановок рабочего списка, --seed 4")), std::string::npos)
      << one.err;

  // All rows with --max-p 1, by p-value then score.
  const CliAnswer all = run_view({"--repeats", "--permutations=99", "--max-p", "1", folder.str()});
  ASSERT_GT(all.rows.size(), 2u);
  for (size_t r = 1; r < all.rows.size(); ++r) {
    const double p0 = std::stod(all.cell(r - 1, "p_value")), p1 = std::stod(all.cell(r, "p_value"));
    EXPECT_TRUE(p0 < p1 || (p0 == p1 && std::stod(all.cell(r - 1, "score")) >= std::stod(all.cell(r, "score"))));
    EXPECT_EQ(all.number(r, "rank"), int(r) + 1);
  }

  const CliAnswer stretches = run_view({"--stretches", "--permutations", "19", "--max-p", "1", folder.str()});
  ASSERT_EQ(stretches.status, 0) << stretches.err;
  EXPECT_EQ(stretches.header[size_t(std::find(stretches.header.begin(), stretches.header.end(), "score") -
                                    stretches.header.begin()) + 1],
            "p_value");
  // The linking null is for the stretches only.
  EXPECT_EQ(run_view({"--repeats", "--permutations", "9", "--null", "linking", folder.str()}).status, 2);
  EXPECT_EQ(run_view({"--stretches", "--permutations", "9", "--null", "linking", folder.str()}).status, 0);
}

// The null's summary on standard error counts and writes its numbers as each
// language does: "2 перестановки", "3,5" in Russian; "2 permutations", "3.5".
TEST(PermutationCli, SummaryInTheFormsAndNumbersOfEachLanguage) {
  findings::PermutationResult r;
  r.null_best = {3.0, 3.5};
  r.complete = true;
  TestSettings t;
  auto in = [&](nl::Language l, size_t shown, size_t found) {
    const nl::test::InLanguage scope(l);
    return null_summary(r, t, shown, found).ru;
  };
  std::string ru = in(nl::Language::ru, 1, 2), en = in(nl::Language::en, 1, 2);
  EXPECT_NE(ru.find("(2 перестановки рабочего списка"), std::string::npos) << ru;
  EXPECT_NE(ru.find("максимум 3,5; строк с p <= 0,05: 1 из 2"), std::string::npos) << ru;
  EXPECT_NE(en.find("(2 permutations of the working list"), std::string::npos) << en;
  EXPECT_NE(en.find("maximum 3.5; rows at p <= 0.05: 1 of 2"), std::string::npos) << en;
  r.null_best = {4.0};
  t.null = findings::NullKind::linking;
  ru = in(nl::Language::ru, 0, 0);
  en = in(nl::Language::en, 0, 0);
  EXPECT_NE(ru.find("(1 перестановка связывающего списка"), std::string::npos) << ru;
  EXPECT_NE(en.find("(1 permutation of the linking list"), std::string::npos) << en;
}

TEST(PermutationCli, CtrlCStopsTheTest) {
  std::ostringstream err;
  const auto result = run_with_progress(
      err, false,
      [](const findings::PermutationOptions& o) {
        findings::PermutationResult r;
        for (int32_t m = 0; m < o.permutations; ++m) {
          if (m == 3) raise(SIGINT);
          if (!o.progress(m + 1, o.permutations)) return r;
        }
        r.complete = true;
        return r;
      },
      findings::PermutationOptions{});
  EXPECT_FALSE(result.has_value());
}

}  // namespace
}  // namespace nl::view

namespace nl::view {
namespace {

TEST(PermutationPage, PassPageShowsPValuesTheNullsChartAndWhatAPValueMeans) {
  using namespace test;
  Folder folder;
  folder.put(run_with_suggested_threshold(copied_list()));
  std::ostringstream out, err;
  ASSERT_EQ(run_cli({"--permutations", "99", folder.str()}, out, err), 0) << err.str();
  std::string page;
  for (const auto& [name, bytes] : folder.contents()) {
    if (name.rfind("pass_", 0) == 0) page = bytes;
  }
  ASSERT_FALSE(page.empty());
  EXPECT_NE(page.find("id=\"null-stretches\""), std::string::npos);
  EXPECT_NE(page.find("id=\"null-repeats\""), std::string::npos);
  EXPECT_NE(page.find("Что значит p"), std::string::npos);
  EXPECT_NE(page.find("99 перестановок"), std::string::npos);
  // The findings tables, wider with their p column than a window, scroll in
  // a box of their own rather than the page sideways.
  EXPECT_NE(page.find("<div class=\"wide\"><table class=\"num findings\" id=\"stretch-table\""), std::string::npos);
  EXPECT_NE(page.find(".wide{overflow-x:auto"), std::string::npos);
  // The repeats' intro names the lower score the rows are chosen from with a test.
  EXPECT_NE(page.find("Показаны ряды с оценкой не ниже 2,"), std::string::npos);
  // The copy is the first repeat, at p = 0.01 (no permutation of 99 reaches it), marked.
  EXPECT_NE(page.find("0,01 \u2605"), std::string::npos);
  // The count of permutations takes its plural form.
  std::ostringstream out1, err1;
  ASSERT_EQ(run_cli({"--permutations", "2", folder.str()}, out1, err1), 0) << err1.str();
  for (const auto& [name, bytes] : folder.contents()) {
    if (name.rfind("pass_", 0) == 0) {
      EXPECT_NE(bytes.find("2 перестановки имён"), std::string::npos);
    }
  }
  // Without the test the page has none of it.
  std::ostringstream out2, err2;
  ASSERT_EQ(run_cli({folder.str()}, out2, err2), 0);
  for (const auto& [name, bytes] : folder.contents()) {
    if (name.rfind("pass_", 0) == 0) {
      EXPECT_EQ(bytes.find("null-stretches"), std::string::npos);
      EXPECT_NE(bytes.find("Показаны ряды с оценкой не ниже 6,"), std::string::npos);
    }
  }
}

// The chart's scale ends at the largest score, written as the page's
// language writes numbers (repeats score in halves).
TEST(PermutationPage, NullChartsScaleInTheNumbersOfThePage) {
  const std::vector<double> null = {2.0, 3.5, 5.5}, rows = {4.0};
  EXPECT_NE(null_chart(null, rows, "c", Lang::ru).find(">5,5</text>"), std::string::npos);
  EXPECT_NE(null_chart(null, rows, "c", Lang::en).find(">5.5</text>"), std::string::npos);
  EXPECT_NE(null_chart({3736.0}, rows, "c", Lang::ru).find(">3736</text>"), std::string::npos);
}

}  // namespace
}  // namespace nl::view
