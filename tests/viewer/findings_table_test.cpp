// The findings tables as a user gets them: the years a list gives, the
// three formats carrying the same cells, the filters and what carries a row.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "io/notice.hpp"
#include "findings_fixture.hpp"
#include "viewer/texts/numbers.hpp"

namespace nl::view {
namespace {

using namespace test;

// The first 200 popes against the first 150 patriarchs, a link planted
// between the popes of positions 4..18 and 163..177 through ten planted
// segments of the linking list (as in the stretches' tests), and two popes
// of the first segment written in the wrong order, so that a list position
// is not the entry of the same number. A second planted link joins the
// popes of 60..74 with those of 72..86, so close that the stretches of its
// region share positions.
std::vector<Entry> working_entries() {
  std::vector<Entry> w = example_entries("rv-spsk-1.TXT", 200);
  std::swap(w[30], w[31]);
  return w;
}

Files fixture() {
  const std::vector<Entry> working = working_entries();
  std::vector<Entry> linking = example_entries("rv-spsk-2.TXT", 150);
  int year = linking.back().year_to;
  for (int r = 0; r < 10; ++r) {
    linking.push_back({"-", year, year});
    for (int m = 0; m < 15; ++m, ++year) {
      linking.push_back({working[size_t(3 + m)].name, year, year});
      linking.push_back({working[size_t(162 + m)].name, year, year});
    }
    linking.push_back({"-", year, year});
    for (int m = 0; m < 15; ++m, ++year) {
      linking.push_back({working[size_t(59 + m)].name, year, year});
      linking.push_back({working[size_t(71 + m)].name, year, year});
    }
  }
  return {{"rv-spsk-1.TXT", list_file(1, working)},
          {"rv-spsk-2.TXT", list_file(2, linking)},
          {"rv-param.txt", parameters(2, 5)}};
}

class FindingsTables : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new Folder;
    folder_->put(run_with_suggested_threshold(fixture()));
  }
  static void TearDownTestSuite() { delete folder_; }
  static std::string dir() { return folder_->str(); }
  static Folder* folder_;
};
Folder* FindingsTables::folder_ = nullptr;

// Splits CSV text (after its byte-order mark) into records of cells, with
// quoted cells.
std::vector<std::vector<std::string>> read_csv(const std::string& text, char separator) {
  std::vector<std::vector<std::string>> records(1);
  std::string cell;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        cell += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        cell += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == separator) {
      records.back().push_back(cell);
      cell.clear();
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      records.back().push_back(cell);
      cell.clear();
      records.emplace_back();
      ++i;
    } else {
      cell += c;
    }
  }
  records.pop_back();  // after the last record end
  return records;
}

TEST_F(FindingsTables, YearsAreThoseOfTheListEntriesAtTheStretchEnds) {
  const CliAnswer a = run_view({"--stretches", "--min-score", "0", "--overlap", dir()});
  ASSERT_EQ(a.status, 0) << a.err;
  ASSERT_GT(a.rows.size(), 3u);
  // The entries by name: every end of a stretch must be an entry of that
  // name whose years the row gives, and whose middle year (truncated) is
  // the walk's year of that position.
  std::multimap<std::string, Entry> by_name;
  for (const Entry& e : working_entries()) by_name.insert({table_name(e.name), e});
  auto check_end = [&](size_t r, const std::string& side, bool first) {
    const std::string name = a.cell(r, side + (first ? "_first_name" : "_last_name"));
    const double year = std::stod(a.cell(r, side + (first ? "_first_year" : "_last_year")));
    const int mid = a.number(r, side + (first ? "_from_mid_year" : "_to_mid_year"));
    bool found = false;
    for (auto [it, end] = by_name.equal_range(name); it != end; ++it) {
      const Entry& e = it->second;
      found |= (first ? e.year_from : e.year_to) == year && int((e.year_from + e.year_to) * 0.5f) == mid;
    }
    EXPECT_TRUE(found) << "row " << r + 1 << " " << side << " " << name << " " << year;
  };
  for (size_t r = 0; r < a.rows.size(); ++r) {
    for (const char* side : {"a", "b"}) {
      check_end(r, side, true);
      check_end(r, side, false);
    }
    EXPECT_EQ(std::stod(a.cell(r, "years_apart")),
              std::stod(a.cell(r, "b_first_year")) - std::stod(a.cell(r, "a_last_year")));
  }
}

TEST_F(FindingsTables, CsvAndJsonCarryTheCellsOfTheTsv) {
  for (const char* mode : {"--stretches", "--repeats"}) {
    const std::vector<std::string> base = {mode, "--min-score", "2", "--overlap", dir()};
    auto with = [&](std::vector<std::string> more) {
      more.insert(more.end(), base.begin(), base.end());
      return run_view(more);
    };
    const CliAnswer tsv = with({});
    ASSERT_EQ(tsv.status, 0) << tsv.err;
    ASSERT_FALSE(tsv.rows.empty()) << mode;

    // JSON: the same columns and values, numbers as numbers.
    const CliAnswer js = with({"--format", "json"});
    ASSERT_EQ(js.status, 0) << js.err;
    const nlohmann::json j = nlohmann::json::parse(js.out);
    EXPECT_EQ(j["run"]["lists"][0]["title"], "LIST");
    EXPECT_EQ(j["run"]["lists"][0]["entries"], 200);
    EXPECT_EQ(j["run"]["parameters"]["k"], 5);
    EXPECT_EQ(j["run"]["settings"]["overlap"], true);
    ASSERT_EQ(j["columns"].size(), tsv.header.size());
    ASSERT_EQ(j["rows"].size(), tsv.rows.size());
    for (size_t r = 0; r < tsv.rows.size(); ++r) {
      for (size_t c = 0; c < tsv.header.size(); ++c) {
        const nlohmann::json& v = j["rows"][r][tsv.header[c]];
        const std::string& cell = tsv.rows[r][c];
        if (v.is_string()) {
          EXPECT_EQ(v.get<std::string>(), cell) << tsv.header[c];
        } else if (v.is_boolean()) {
          EXPECT_EQ(v.get<bool>() ? "1" : "0", cell) << tsv.header[c];
        } else {
          ASSERT_TRUE(v.is_number()) << tsv.header[c];
          EXPECT_EQ(v.get<double>(), std::stod(cell)) << tsv.header[c];
        }
      }
    }

    // CSV in Russian: byte-order mark, Russian headers, ";" and decimal
    // commas, yes/no in words.
    const CliAnswer csv = with({"--format", "csv", "--lang", "ru"});
    ASSERT_EQ(csv.status, 0) << csv.err;
    ASSERT_EQ(csv.out.rfind("\xEF\xBB\xBF", 0), 0u);
    const auto records = read_csv(csv.out.substr(3), ';');
    ASSERT_EQ(records.size(), tsv.rows.size() + 1) << mode;
    EXPECT_EQ(records[0].size(), tsv.header.size());
    EXPECT_EQ(records[0][0], "№");
    EXPECT_EQ(records[0][3], "A: первый год");
    for (size_t r = 0; r < tsv.rows.size(); ++r) {
      for (size_t c = 0; c < tsv.header.size(); ++c) {
        const nlohmann::json& v = j["rows"][r][tsv.header[c]];
        std::string expected = tsv.rows[r][c];
        if (v.is_boolean()) expected = v.get<bool>() ? "да" : "нет";
        // The shares inside the name pairs too ("ПИЙ~ГАЙ:0,242").
        if (v.is_number() || tsv.header[c] == "top_names") std::replace(expected.begin(), expected.end(), '.', ',');
        EXPECT_EQ(records[r + 1][c], expected) << mode << " row " << r + 1 << " " << tsv.header[c];
      }
    }
    // English CSV: the column names, "," and decimal points.
    const CliAnswer en = with({"--format", "csv", "--lang", "en"});
    const auto en_records = read_csv(en.out.substr(3), ',');
    EXPECT_EQ(en_records[0], tsv.header);
    EXPECT_EQ(en_records[1][0], "1");

  }
}

TEST_F(FindingsTables, OverlapIsLeftOutUnlessAskedForAndTheYearsApartFilter) {
  const CliAnswer all = run_view({"--stretches", "--min-score", "0", "--overlap", dir()});
  const CliAnswer plain = run_view({"--stretches", "--min-score", "0", dir()});
  ASSERT_EQ(plain.status, 0) << plain.err;
  size_t overlapping = 0;
  for (size_t r = 0; r < all.rows.size(); ++r) {
    const bool marked = all.cell(r, "overlap") == "1";
    const bool shares_positions = all.number(r, "a_to_pos") >= all.number(r, "b_from_pos");
    const bool shares_years = std::stod(all.cell(r, "years_apart")) < 0;
    EXPECT_EQ(marked, shares_positions || shares_years) << "row " << r + 1;
    overlapping += marked;
  }
  ASSERT_GT(overlapping, 0u) << "the fixture should have overlapping regions";
  EXPECT_EQ(plain.rows.size() + overlapping, all.rows.size());
  for (size_t r = 0; r < plain.rows.size(); ++r) EXPECT_EQ(plain.cell(r, "overlap"), "0");
  EXPECT_NE(plain.err.find(nl::for_stderr("не показаны: " + std::to_string(overlapping) + " пар")),
            std::string::npos)
      << plain.err;

  // B at least 300 years after the end of A.
  const CliAnswer far = run_view({"--stretches", "--min-score", "0", "--min-years-apart", "300", dir()});
  ASSERT_EQ(far.status, 0) << far.err;
  size_t expected = 0;
  for (size_t r = 0; r < plain.rows.size(); ++r) expected += std::stod(plain.cell(r, "years_apart")) >= 300;
  EXPECT_EQ(far.rows.size(), expected);
  EXPECT_LT(far.rows.size(), plain.rows.size());
  EXPECT_NE(far.err.find(nl::for_stderr(std::to_string(plain.rows.size() - expected) +
                                        " пар участков, где B начинается меньше чем через 300 г. "
                                        "после конца A")),
            std::string::npos)
      << far.err;
  EXPECT_EQ(run_view({"--stretches", "--min-years-apart", "-1", dir()}).status, 2);
  EXPECT_EQ(run_view({"--stretches", "--format", "xls", dir()}).status, 2);
}

// The pass page left out what the command line leaves out and says how
// many; both pages are titled by the lists, and the histogram page says
// what its two counts of pairs count.
TEST_F(FindingsTables, PagesSayWhatTheFiltersLeftOutAndNameTheLists) {
  const CliAnswer plain = run_view({"--stretches", dir()});
  const CliAnswer all = run_view({"--stretches", "--overlap", dir()});
  const size_t left_out = all.rows.size() - plain.rows.size();
  ASSERT_GT(left_out, 0u);
  ASSERT_EQ(run_view({"--lang", "ru", dir()}).status, 0);
  std::string pass, histogram;
  for (const auto& [name, bytes] : folder_->contents()) {
    if (name.rfind("pass_", 0) == 0) pass = bytes;
    if (name == "rvd.html") histogram = bytes;
  }
  const std::string words = counted(int64_t(left_out), "пара участков|пары участков|пар участков", Lang::ru);
  EXPECT_NE(pass.find("Не показано: " + words + ", где A и B перекрываются."), std::string::npos) << words;
  EXPECT_NE(pass.find("<h1>Проход матрицы: «LIST» ("), std::string::npos);
  EXPECT_NE(histogram.find("<h1>Гистограмма связей: «LIST» ("), std::string::npos);
  EXPECT_NE(histogram.find("id=\"two-counts\""), std::string::npos);
  // The first row of the page is the first row of the table.
  EXPECT_NE(pass.find("<td class=\"text\">" + plain.cell(0, "a_from_pos") + "\u2013" + plain.cell(0, "a_to_pos") + " (" +
                      plain.cell(0, "a_first_year") + "\u2013" + plain.cell(0, "a_last_year") + "; "),
            std::string::npos);
}

// --png prints absolute paths and writes beside each picture one caption
// line naming the lists, the parameters in words and the pass.
TEST_F(FindingsTables, PicturesGetACaptionLineNamingTheLists) {
  const CliAnswer a = run_view({"--png", "--lang", "ru", dir()});
  ASSERT_EQ(a.status, 0) << a.err;
  std::istringstream lines(a.out);
  int pictures = 0;
  for (std::string line; std::getline(lines, line); ++pictures) {
    const fs::path png(line);
    EXPECT_TRUE(png.is_absolute()) << line;
    fs::path caption = png;
    caption.replace_extension(".caption.txt");
    const std::string text = nl::test::read_file(caption.string());
    EXPECT_NE(text.find("«LIST» (30\u20131304) через «LIST» (105\u2013"), std::string::npos) << text;
    EXPECT_NE(text.find("окна по 11 имён, соседство в связывающем списке до 2 позиций"), std::string::npos) << text;
    EXPECT_NE(text.find(png.stem().string().substr(png.stem().string().find('_') + 1)), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    EXPECT_EQ(text.find('\n'), text.size() - 1);
  }
  EXPECT_EQ(pictures, 2);
}

// The lead name pair of a row and the other rows that have it among their
// top name pairs: the ranks listed are those rows, and a row whose lead
// pair makes half its link is said to rest on it.
TEST_F(FindingsTables, TheRowsALeadPairCarries) {
  const CliAnswer a = run_view({"--stretches", "--min-score", "0", dir()});
  ASSERT_EQ(a.status, 0) << a.err;
  bool some_carried_elsewhere = false, some_close_only = false;
  for (size_t r = 0; r < a.rows.size(); ++r) {
    const std::string lead = a.cell(r, "lead_pair");
    if (lead.empty()) continue;
    EXPECT_EQ(a.cell(r, "top_names").rfind(lead + ":", 0), 0u);
    std::set<std::string> others;
    for (size_t o = 0; o < a.rows.size(); ++o) {
      const std::string top = "; " + a.cell(o, "top_names");
      if (o != r && top.find("; " + lead + ":") != std::string::npos) others.insert(std::to_string(o + 1));
    }
    EXPECT_EQ(size_t(a.number(r, "lead_pair_other_rows")), others.size()) << "row " << r + 1;
    if (others.size() <= 20) {
      std::string listed;
      for (size_t o = 0; o < a.rows.size(); ++o) {
        if (others.count(std::to_string(o + 1))) listed += (listed.empty() ? "" : ", ") + std::to_string(o + 1);
      }
      EXPECT_EQ(a.cell(r, "lead_pair_other_ranks"), listed);
    }
    EXPECT_EQ(a.cell(r, "carried_by_lead_pair") == "1", std::stod(a.cell(r, "lead_pair_share")) >= 0.5);
    some_carried_elsewhere |= !others.empty();
    // The pairs linked only through close names are pairs of the row's top names.
    const std::string close = a.cell(r, "close_only_pairs");
    for (size_t from = 0; from < close.size();) {
      const size_t end = std::min(close.find("; ", from), close.size());
      EXPECT_NE(("; " + a.cell(r, "top_names")).find("; " + close.substr(from, end - from) + ":"), std::string::npos);
      some_close_only = true;
      from = end + 2;
    }
  }
  EXPECT_TRUE(some_carried_elsewhere);
  // The planted names stand side by side in the linking list: the first
  // row's lead pair is linked through the names themselves.
  EXPECT_EQ(("; " + a.cell(0, "close_only_pairs") + ";").find("; " + a.cell(0, "lead_pair") + ";"), std::string::npos);
  // Names of the popes that the patriarchs do not have (Пий, Лин, ...) are
  // linked only through close names.
  EXPECT_TRUE(some_close_only);
}

}  // namespace
}  // namespace nl::view
