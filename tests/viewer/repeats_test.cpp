// Repeated stretches: a copy placed centuries later with a third of its
// names changed comes first, the clean list shows nothing there; the rules
// of the alignment on hand-made coded lists; a hostile list.
#include <gtest/gtest.h>

#include <regex>

#include "support/in_language.hpp"
#include "findings_fixture.hpp"
#include "io/notice.hpp"
#include "findings/repeats.hpp"

namespace nl::view {
namespace {

using namespace test;

// The popes of positions 34..52 (4th and 5th century, no separator among
// them) copied after position 150 (the 11th century); in the copy every
// third name, six of nineteen, is a patriarch's instead. The clean list has
// nineteen patriarchs there.
constexpr int kFrom = 34, kLength = 19, kAfter = 150;

Files fixture_b(bool copied) {
  const std::vector<Entry> popes = example_entries("rv-spsk-1.TXT", 200);
  const std::vector<Entry> patriarchs = example_entries("rv-spsk-2.TXT", 150);
  std::vector<Entry> working(popes.begin(), popes.begin() + kAfter);
  const int year = popes[kAfter - 1].year_to;
  for (int m = 0; m < kLength; ++m) {
    const bool changed = !copied || m % 3 == 1;
    const std::string& name = changed ? patriarchs[size_t(60 + m)].name : popes[size_t(kFrom - 1 + m)].name;
    working.push_back({name, year, year});
  }
  working.insert(working.end(), popes.begin() + kAfter, popes.end());
  return {{"rv-spsk-1.TXT", list_file(1, working)},
          {"rv-spsk-2.TXT", list_file(2, patriarchs)},
          {"rv-param.txt", parameters(1, 5)}};
}

TEST(Repeats, ChangedCopyComesFirstAndTheCleanListShowsNothingThere) {
  Folder copied, clean;
  for (auto [folder, with_copy] : {std::pair<Folder*, bool>{&copied, true}, {&clean, false}}) {
    folder->put(nl::test::standard_alphabets());
    folder->put(fixture_b(with_copy));
  }
  const CliAnswer a = run_view({"--repeats", copied.str()});
  ASSERT_EQ(a.status, 0) << a.err;
  ASSERT_FALSE(a.rows.empty());
  EXPECT_EQ(a.number(0, "a_from_pos"), kFrom);
  EXPECT_EQ(a.number(0, "a_to_pos"), kFrom + kLength - 1);
  EXPECT_EQ(a.number(0, "b_from_pos"), kAfter + 1);
  EXPECT_EQ(a.cell(0, "score"), "10.0");  // 13 same names, 6 others at 0.5
  EXPECT_EQ(a.cell(0, "same_names"), "13");
  const std::string names = a.cell(0, "names");
  EXPECT_EQ(names.rfind(table_name(example_entries("rv-spsk-1.TXT", 34)[33].name) + ", *", 0), 0u) << names;
  // The mismatch score is the user's: at 0.25 the same copy scores 13 - 1.5;
  // at 2 no stretch between two changed names reaches 6.
  EXPECT_EQ(run_view({"--repeats", "--mismatch", "0.25", "--top", "1", copied.str()}).cell(0, "score"), "11.5");
  const CliAnswer strict = run_view({"--repeats", "--mismatch", "2", copied.str()});
  for (size_t r = 0; r < strict.rows.size(); ++r) EXPECT_NE(strict.number(r, "a_from_pos"), kFrom);

  const CliAnswer c = run_view({"--repeats", clean.str()});
  ASSERT_EQ(c.status, 0) << c.err;
  for (size_t r = 0; r < c.rows.size(); ++r) {
    EXPECT_FALSE(c.number(r, "a_from_pos") <= kFrom + kLength - 1 && c.number(r, "a_to_pos") >= kFrom &&
                 c.number(r, "b_from_pos") <= kAfter + kLength && c.number(r, "b_to_pos") > kAfter)
        << "row " << r + 1;
  }
  EXPECT_EQ(run_view({"--repeats", "--mismatch", "-1", clean.str()}).status, 2);
}

// A table with no row says on standard error how many repeats (of a score
// of 2 or more) scored below the minimum and the best score; that score as
// the minimum shows the best repeat, and --min-score 2 shows them all.
TEST(Repeats, AnEmptyTableSaysWhatScoredBelowTheMinimum) {
  Folder clean;
  clean.put(nl::test::standard_alphabets());
  clean.put(fixture_b(false));
  const CliAnswer none = run_view({"--repeats", "--min-score", "1000", clean.str()});
  ASSERT_EQ(none.status, 0) << none.err;
  CliAnswer none_en;
  {
    const nl::test::InLanguage english(nl::Language::en);
    none_en = run_view({"--repeats", "--min-score", "1000", clean.str()});
  }
  EXPECT_TRUE(none.rows.empty());
  std::smatch m;
  const std::regex english(
      "namelinks-view: no repeat scores 1000 \\(--min-score\\); repeats scoring less: ([0-9]+), the best "
      "([0-9.]+); to see them: --min-score ([0-9.]+)\n$");
  ASSERT_TRUE(std::regex_search(none_en.err, m, english)) << none_en.err;
  EXPECT_EQ(m[2].str(), m[3].str());
  const std::string russian = nl::for_stderr("namelinks-view: ни один повтор не набрал 1000 (--min-score); повторов с меньшей "
                                             "оценкой: " + m[1].str() + ", лучшая оценка " + m[2].str());
  EXPECT_NE(none.err.find(russian), std::string::npos) << none.err;

  const CliAnswer best = run_view({"--repeats", "--min-score", m[2].str(), clean.str()});
  ASSERT_FALSE(best.rows.empty()) << best.err;
  EXPECT_EQ(std::stod(best.cell(0, "score")), std::stod(m[2].str()));
  EXPECT_EQ(run_view({"--repeats", "--min-score", "2", clean.str()}).rows.size(), std::stoul(m[1].str()));
}

// Codes of positions 1.. (-1 a separator) in the walk's tables.
WalkTables coded(const std::vector<int32_t>& codes) {
  WalkTables w{};
  w.working_list_length = int32_t(codes.size());
  for (size_t p = 0; p < codes.size(); ++p) w.working_list_codes[p + 1] = codes[p];
  return w;
}

TEST(Repeats, AlignmentRules) {
  struct Case {
    const char* what;
    std::vector<int32_t> codes;
    int32_t k;
    double min_score;
    std::vector<std::array<int32_t, 3>> found;  // a_from, a_to, offset
  };
  const Case cases[] = {
      {"a copy of six", {1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 5, 6}, 1, 6, {{{1, 6, 8}}}},
      {"a separator ends the run", {1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, -1, 5, 6}, 1, 3, {{{1, 3, 8}}}},
      {"offsets below 2k+1 are not looked at", {1, 2, 3, 1, 2, 3, 9, 9, 9}, 1, 3, {{{1, 3, 3}}}},
      {"offsets below 2k+1 are not looked at", {1, 2, 3, 1, 2, 3, 9, 9, 9}, 2, 3, {}},
      {"one change inside: 5 - 0.5", {1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 9, 4, 5, 6}, 1, 4, {{{1, 6, 8}}}},
      // A name run repeats at many offsets; it is one repeat, reported once.
      {"one name over and over", std::vector<int32_t>(40, 7), 2, 6, {{{1, 35, 5}}}},
  };
  for (const Case& c : cases) {
    RepeatOptions o;
    o.min_score = c.min_score;
    const std::vector<RepeatedStretch> found = find_repeats(coded(c.codes), c.k, o);
    std::vector<std::array<int32_t, 3>> got;
    for (const RepeatedStretch& r : found) got.push_back({r.a_from, r.a_to, r.offset});
    EXPECT_EQ(got, c.found) << c.what;
  }
}

// Every offset repeats the whole rest of the list: thousands of candidates
// that all overlap, one repeat.
TEST(Repeats, OneNameRepeatedAtFullCapacityIsOneRepeat) {
  const std::vector<RepeatedStretch> found =
      find_repeats(coded(std::vector<int32_t>(7699, 1)), 200, RepeatOptions{});
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].offset, 401);
}

}  // namespace
}  // namespace nl::view
