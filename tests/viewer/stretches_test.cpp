// Linked stretch pairs: a link planted through the linking list comes first
// with the planted names behind it; the regions' shape rules; the names'
// shares against the walk's own terms; the refusals of a folder whose pass
// no longer matches its inputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <sstream>

#include "support/in_language.hpp"
#include "findings_fixture.hpp"
#include "io/notice.hpp"
#include "viewer/findings/findings_pass.hpp"
#include "findings/stretches.hpp"

namespace nl::view {
namespace {

using namespace test;

// The first 200 popes against the first 150 patriarchs. The planted
// segment, repeated ten times behind separators, puts the popes of
// positions 4..18 (2nd century) side by side with those of 163..177 (12th
// century): A1 B1 A2 B2 ... With np = 2 each planted name is simply linked
// with its neighbours in the segment.
constexpr int kA = 4, kB = 163, kLength = 15;

Files fixture_a(bool planted) {
  const std::vector<Entry> working = example_entries("rv-spsk-1.TXT", 200);
  std::vector<Entry> linking = example_entries("rv-spsk-2.TXT", 150);
  if (planted) {
    int year = linking.back().year_to;
    for (int r = 0; r < 10; ++r) {
      linking.push_back({"-", year, year});
      for (int m = 0; m < kLength; ++m, ++year) {
        linking.push_back({working[size_t(kA - 1 + m)].name, year, year});
        linking.push_back({working[size_t(kB - 1 + m)].name, year, year});
      }
    }
  }
  return {{"rv-spsk-1.TXT", list_file(1, working)},
          {"rv-spsk-2.TXT", list_file(2, linking)},
          {"rv-param.txt", parameters(2, 5)}};
}

// The names of the planted positions from..from+14, as the table prints them.
std::set<std::string> placed_names(int from) {
  std::set<std::string> names;
  const std::vector<Entry> working = example_entries("rv-spsk-1.TXT", 200);
  for (int m = 0; m < kLength; ++m) names.insert(table_name(working[size_t(from - 1 + m)].name));
  return names;
}

bool overlaps(int from, int to, int lo, int hi) { return from <= hi && lo <= to; }

TEST(Stretches, PlantedLinkComesFirstWithThePlacedNames) {
  Folder planted, clean;
  planted.put(run_with_suggested_threshold(fixture_a(true)));
  clean.put(run_with_suggested_threshold(fixture_a(false)));

  const CliAnswer a = run_view({"--stretches", planted.str()});
  ASSERT_EQ(a.status, 0) << a.err;
  ASSERT_FALSE(a.rows.empty());
  EXPECT_EQ(a.header.front(), "rank");
  EXPECT_TRUE(overlaps(a.number(0, "a_from_pos"), a.number(0, "a_to_pos"), kA, kA + kLength - 1));
  EXPECT_TRUE(overlaps(a.number(0, "b_from_pos"), a.number(0, "b_to_pos"), kB, kB + kLength - 1));
  // Every name pair behind the first row pairs a placed name of A with a
  // placed name of B.
  const std::set<std::string> placed_a = placed_names(kA), placed_b = placed_names(kB);
  std::string top = a.cell(0, "top_names");
  ASSERT_FALSE(top.empty());
  size_t from = 0;
  int pairs = 0;
  while (from < top.size()) {
    size_t end = top.find("; ", from);
    const std::string item = top.substr(from, end == std::string::npos ? std::string::npos : end - from);
    const size_t tilde = item.find('~'), colon = item.rfind(':');
    EXPECT_TRUE(placed_a.count(item.substr(0, tilde))) << item;
    EXPECT_TRUE(placed_b.count(item.substr(tilde + 1, colon - tilde - 1))) << item;
    ++pairs;
    from = end == std::string::npos ? top.size() : end + 2;
  }
  EXPECT_EQ(pairs, kTopNamePairs);

  // Without the segment nothing there reaches the default minimum score.
  const CliAnswer c = run_view({"--stretches", clean.str()});
  ASSERT_EQ(c.status, 0) << c.err;
  for (size_t r = 0; r < c.rows.size(); ++r) {
    EXPECT_FALSE(overlaps(c.number(r, "a_from_pos"), c.number(r, "a_to_pos"), kA + 3, kA + kLength - 4) &&
                 overlaps(c.number(r, "b_from_pos"), c.number(r, "b_to_pos"), kB + 3, kB + kLength - 4))
        << "row " << r + 1;
  }
}

TEST(Stretches, NameSharesEqualThoseSummedPairByPairFromTheWalksTerms) {
  Folder folder;
  folder.put(run_with_suggested_threshold(fixture_a(true)));
  const std::optional<PassFiles> pass = newest_pass(folder.path());
  ASSERT_TRUE(pass.has_value());
  std::string origin;
  const auto thresholds = pass_thresholds(*pass, origin);
  const Recomputation run = recompute_pass(*pass);
  StretchFinder finder(run.state(), thresholds, 0, 3);
  walk_checked(*pass, run, thresholds, [&](const StrongRow& row) { finder.strong_row(row.i, row.strong); });
  const std::vector<StretchPair> found = finder.finish();
  ASSERT_EQ(found.size(), 3u);
  for (const StretchPair& r : found) {
    const std::vector<NamePairShare> slow = name_shares_pair_by_pair(run.state(), r);
    ASSERT_EQ(r.top_names.size(), size_t(kTopNamePairs));
    double total = 0;
    for (const NamePairShare& s : slow) total += s.share;
    EXPECT_NEAR(total, 1.0, 1e-6);
    for (size_t n = 0; n < r.top_names.size(); ++n) {
      EXPECT_EQ(r.top_names[n].a, slow[n].a);
      EXPECT_EQ(r.top_names[n].b, slow[n].b);
      EXPECT_NEAR(r.top_names[n].share, slow[n].share, 1e-9);
    }
  }
}

// Regions on hand-drawn class patterns: '#' class 3, '+' class 2, '.' 0.
// Each row of a pattern is one first window i (from 1), each column one
// second window j (from 1); only j >= i + 2k + 1 may count.
TEST(Stretches, RegionsAreEightConnectedAndOverlappingWindowsStayOut) {
  Folder folder;
  folder.put(run_with_suggested_threshold(fixture_a(false)));
  const Recomputation run = recompute_pass(*newest_pass(folder.path()));
  ASSERT_EQ(run.k(), 5);
  std::array<int32_t, 21> thresholds;
  thresholds.fill(50);
  struct Case {
    std::vector<std::string> rows;
    std::vector<int64_t> pairs;  // of the regions, in rank order (score = pairs x 10)
  };
  const std::string left(11, '.');  // j = i .. i + 10 overlap the first window
  const Case cases[] = {
      // Diagonal neighbours join; a gap of one column does not.
      {{left + "#..#", "." + left + "+.#"}, {2, 2}},
      // A U shape is one region once its arms meet.
      {{left + "#...#", "." + left + "#..#", ".." + left + "###"}, {7}},
      // Strong pairs of overlapping windows are left out.
      {{"###########", ".##########"}, {}},
  };
  for (const Case& c : cases) {
    StretchFinder finder(run.state(), thresholds, 1, 0);
    std::vector<PairValue> row;
    for (size_t i = 1; i <= c.rows.size(); ++i) {
      row.clear();
      const std::string& pattern = c.rows[i - 1];
      for (size_t j = i; j <= pattern.size(); ++j) {
        const char ch = pattern[j - 1];
        PairValue v{};
        v.pair = WindowPair{int32_t(i), int32_t(j), true, 1, 1, 1.0f, 1};
        v.link_class = ch == '#' ? 3 : ch == '+' ? 2 : 0;
        v.normalised_link = v.link_class >= 2 ? 60 : 0;
        row.push_back(v);
      }
      finder.row(int32_t(i), row);
    }
    const std::vector<StretchPair> found = finder.finish();
    std::vector<int64_t> pairs;
    for (const StretchPair& r : found) {
      pairs.push_back(r.pairs);
      // The names behind these regions of gapped rows, against the walk's
      // terms pair by pair (the drawn pairs' own links are not the walk's, so
      // the shares are compared relative to the first).
      const std::vector<NamePairShare> slow = name_shares_pair_by_pair(run.state(), r);
      ASSERT_FALSE(r.top_names.empty());
      for (size_t n = 0; n < r.top_names.size(); ++n) {
        EXPECT_EQ(r.top_names[n].a, slow[n].a);
        EXPECT_EQ(r.top_names[n].b, slow[n].b);
        EXPECT_NEAR(r.top_names[n].share / r.top_names[0].share, slow[n].share / slow[0].share, 1e-9);
      }
      EXPECT_EQ(r.score, r.pairs * 10);
      EXPECT_EQ(r.a_to - r.a_from, r.i_to - r.i_from + 10);
    }
    EXPECT_EQ(pairs, c.pairs) << c.rows[0];
  }
}

TEST(Stretches, FolderWithoutAPassOrWithChangedInputsIsRefusedAndLeftAsItWas) {
  Folder folder;
  folder.put(run_with_suggested_threshold(fixture_a(false)));
  EXPECT_EQ(run_view({"--stretches", "--top", "2", folder.str()}).status, 0);

  struct Change {
    const char* file;
    std::string bytes;  // replaces the file; empty: the file is removed
    const char* named;  // the file the message names
    const char* russian, *english;  // what it says
  };
  const Files original = folder.contents();
  std::string bw_name, changed_list = original.at("rv-spsk-1.TXT");
  for (const auto& [name, bytes] : original) {
    if (name[0] == '#') bw_name = name;
  }
  // The first pope renamed after the pass: "Лин" in place of "Пётр".
  changed_list.replace(changed_list.find("\r\n") + 2, 4, "\xcb\xe8\xed");
  std::string damaged_image = original.at(bw_name).substr(0, 100);
  // One pixel of the image's top row (the last row of the file) turned:
  // row 1, column 2 is named as the one difference.
  std::string turned_pixel = original.at(bw_name);
  auto le32 = [&](size_t at) {
    return uint32_t(uint8_t(turned_pixel[at])) | uint32_t(uint8_t(turned_pixel[at + 1])) << 8 |
           uint32_t(uint8_t(turned_pixel[at + 2])) << 16 | uint32_t(uint8_t(turned_pixel[at + 3])) << 24;
  };
  const size_t top_row = le32(10) + (le32(22) - 1) * ((le32(18) + 31) / 32 * 4);
  turned_pixel[top_row] = char(uint8_t(turned_pixel[top_row]) ^ 0x40);
  const Change changes[] = {
      {bw_name.c_str(), turned_pixel, "#", "(1 расхождение; первое: #", "(1 difference; the first: #"},
      {bw_name.c_str(), turned_pixel, "#", ".bmp, строка 1, столбец 2: на рисунке ", ".bmp, row 1, column 2: "},
      {"rv-spsk-1.TXT", changed_list, "#", "пересчитанные классы связей не совпадают с изображением прохода #",
       "the recomputed link classes differ from the pass's image #"},
      {bw_name.c_str(), damaged_image, "#", ".bmp: изображение повреждено.", "the file is shorter than its pixel rows need"},
      {"sviazi.txt", "0\r\n3\r\nx\r\n", "sviazi.txt", "sviazi.txt: файл повреждён: ", "sviazi.txt: the file is damaged: "},
      {bw_name.c_str(), "", "#", ": в папке нет законченного прохода матрицы (#....bmp).",
       ": the folder holds no finished matrix pass (#....bmp)."},
  };
  for (const Change& c : changes) {
    folder.put(original);
    if (c.bytes.empty()) {
      fs::remove(folder.path() / c.file);
    } else {
      folder.put({{c.file, c.bytes}});
    }
    const Files before = folder.contents();
    const CliAnswer a = run_view({"--stretches", folder.str()});
    EXPECT_EQ(a.status, 1) << c.file;
    EXPECT_TRUE(a.out.empty()) << c.file;
    EXPECT_NE(a.err.find(c.named), std::string::npos) << a.err;
    // In the language of the texts, every line headed by the program's name.
    EXPECT_NE(a.err.find(nl::for_stderr(c.russian)), std::string::npos) << a.err;
    EXPECT_EQ(a.err.find(c.english), std::string::npos) << a.err;
    {
      const nl::test::InLanguage english(nl::Language::en);
      const CliAnswer e = run_view({"--stretches", folder.str()});
      EXPECT_NE(e.err.find(c.english), std::string::npos) << e.err;
    }
    std::istringstream lines(a.err);
    for (std::string line; std::getline(lines, line);) EXPECT_EQ(line.rfind("namelinks-view: ", 0), 0u) << line;
    EXPECT_EQ(folder.contents(), before) << c.file;
    fs::remove(folder.path() / "sviazi.txt");
  }
  folder.put(original);
  folder.put({{"rv-spsk-1.TXT", changed_list}});
  EXPECT_EQ(run_view({"--repeats", folder.str()}).status, 1);
  EXPECT_EQ(run_view({"--stretches", "--top", "x", folder.str()}).status, 2);
  EXPECT_EQ(run_view({"--stretches", "--bogus"}).status, 2);
}

// A table with no row says on standard error how many regions scored below
// the minimum and the best score; that score as the minimum shows the best
// region, and --min-score 0 shows them all.
TEST(Stretches, AnEmptyTableSaysWhatScoredBelowTheMinimum) {
  Folder folder;
  folder.put(run_with_suggested_threshold(fixture_a(true)));
  const CliAnswer none = run_view({"--stretches", "--min-score", "100000000", folder.str()});
  ASSERT_EQ(none.status, 0) << none.err;
  CliAnswer none_en;
  {
    const nl::test::InLanguage english(nl::Language::en);
    none_en = run_view({"--stretches", "--min-score", "100000000", folder.str()});
  }
  EXPECT_TRUE(none.rows.empty());
  std::smatch m;
  const std::regex english(
      "namelinks-view: no linked stretch pair scores 100000000 \\(--min-score\\); regions scoring less: ([0-9]+), "
      "the best ([0-9]+); to see them: --min-score ([0-9]+) \\(or --min-score 0 for all\\)\n$");
  ASSERT_TRUE(std::regex_search(none_en.err, m, english)) << none_en.err;
  EXPECT_EQ(m[2].str(), m[3].str());
  // In Russian by default.
  const std::string russian = nl::for_stderr("namelinks-view: ни одна связанная пара участков не набрала 100000000");
  EXPECT_NE(none.err.find(russian), std::string::npos) << none.err;

  const CliAnswer best = run_view({"--stretches", "--min-score", m[2].str(), folder.str()});
  ASSERT_FALSE(best.rows.empty()) << best.err;
  EXPECT_EQ(best.cell(0, "score"), m[2].str());
  EXPECT_EQ(run_view({"--stretches", "--min-score", "0", folder.str()}).rows.size(), std::stoul(m[1].str()));
}

TEST(Stretches, GoldenRunsPassTheirCheck) {
  for (const char* sample : {"sample-a", "sample-b"}) {
    Folder folder;
    const std::string golden = std::string(NAMELINKS_FIXTURES) + "/golden/" + sample;
    folder.put(nl::test::read_folder(golden + "/input"));
    folder.put(nl::test::read_folder(golden + "/expected"));
    const CliAnswer a = run_view({"--stretches", "--min-score", "0", folder.str()});
    EXPECT_EQ(a.status, 0) << sample << ": " << a.err;
  }
}

TEST(Stretches, PassPageShowsTheTablesAndTheFirstRegionsOutline) {
  Folder folder;
  folder.put(run_with_suggested_threshold(fixture_a(true)));
  const CliAnswer tsv = run_view({"--stretches", "--top", "1", folder.str()});
  ASSERT_EQ(tsv.status, 0) << tsv.err;
  for (const char* lang : {"ru", "en"}) {
    ASSERT_EQ(run_view({"--lang", lang, folder.str()}).status, 0);
    std::string page;
    for (const auto& [name, bytes] : folder.contents()) {
      if (name.rfind("pass_", 0) == 0) page = bytes;
    }
    EXPECT_NE(page.find(lang == std::string("ru") ? "Связанные пары участков" : "Linked stretch pairs"),
              std::string::npos);
    EXPECT_NE(page.find("id=\"stretch-table\""), std::string::npos);
    // The first row's region, outlined from its first window start.
    EXPECT_NE(page.find("var F={s:[{i0:" + tsv.cell(0, "a_from_pos") + ","), std::string::npos) << lang;
  }
}

}  // namespace
}  // namespace nl::view
