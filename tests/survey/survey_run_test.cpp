// Surveys through the binary with the real engines, on the bundled lists:
// the process pool on 2 and on 8 jobs, GNU parallel from the jobs file and a
// single-node Slurm from the array script all leave identical folders and
// the same report; a failed combination is reported with its folder and
// reason while the others go on; a finished combination is not run again
// unless its inputs changed.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>

#include <nlohmann/json.hpp>

#include "support/scratch_dir.hpp"

namespace nl {
namespace {

namespace fs = std::filesystem;

struct Shell {
  int status = -1;
  std::string out;
};

// Runs a shell command, its standard output and error together.
Shell shell(const std::string& command) {
  const std::string tmp = (fs::temp_directory_path() / ("survey-test-out-" + std::to_string(getpid()))).string();
  const int raw = std::system(("( " + command + " ) > '" + tmp + "' 2>&1").c_str());
  Shell s;
  s.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  s.out = test::get_bytes(tmp);
  fs::remove(tmp);
  return s;
}

std::string examples() { return (fs::path(NAMELINKS_FIXTURES).parent_path().parent_path() / "examples").string(); }

// 2 working lists x 2 k x 2 weight modes, one pass with suggested thresholds,
// a few permutations.
std::string small_plan() {
  const std::string e = examples();
  return "folder = \"survey\"\n"
         "alphabets = \"" + e + "\"\n"
         "[[working]]\nname = \"popes\"\ntable = \"" + e + "/sources/popes.tsv\"\nnumber = 1\ntitle = \"Папы римские\"\n"
         "[[working]]\nname = \"patriarchs\"\nlist = \"" + e + "/rv-spsk-2.TXT\"\n"
         "[[linking]]\nname = \"constantinople\"\nlist = \"" + e + "/rv-spsk-2.TXT\"\n"
         "[grid]\nk = [3, 5]\nweights = [1, 2]\n"
         "[thresholds]\nrule = \"suggest\"\ntail = 5\n"
         "[permutations]\nn = 9\nseed = 3\n";
}

// Every file of the survey's folder but the jobs' own logs and locks, by
// path relative to it.
std::map<std::string, std::string> survey_files(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    const std::string rel = fs::relative(e.path(), folder).string();
    if (rel.rfind(".jobs", 0) == 0 || !e.is_regular_file()) continue;
    files[rel] = test::get_bytes(e.path());
  }
  return files;
}

void expect_same_files(const std::map<std::string, std::string>& a, const std::map<std::string, std::string>& b) {
  ASSERT_FALSE(a.empty());
  std::string only_a, only_b, differ;
  for (const auto& [name, bytes] : a) {
    const auto it = b.find(name);
    if (it == b.end()) only_a += " " + name;
    else if (it->second != bytes) differ += " " + name;
  }
  for (const auto& [name, bytes] : b) {
    if (!a.count(name)) only_b += " " + name;
  }
  // The first names only: a run that left nothing would list hundreds.
  EXPECT_EQ(only_a.substr(0, 300), "");
  EXPECT_EQ(only_b.substr(0, 300), "");
  EXPECT_EQ(differ.substr(0, 300), "");
}

// One line for the CI log of how each engine fared (ran, or why not),
// beside the binary: "survey-engines.txt".
void log_engine(const std::string& line) {
  std::ofstream(fs::path(NAMELINKS_BINARY).parent_path() / "survey-engines.txt", std::ios::app) << line << "\n";
}

// The binary in a Russian locale, whatever the test's own (the texts the
// tests look for are Russian).
const std::string kProgram = std::string("LC_ALL=ru_RU.UTF-8 '") + NAMELINKS_BINARY + "'";

// A survey folder made by `namelinks survey run --jobs N` in its own folder.
fs::path pool_survey(const test::TempDir& dir, const std::string& name, int jobs) {
  fs::create_directories(dir / name);
  test::put_bytes(dir / name / "plan.toml", small_plan());
  const Shell s = shell("cd '" + (dir / name).string() + "' && " + kProgram + " survey run plan.toml --jobs " +
                        std::to_string(jobs));
  EXPECT_EQ(s.status, 0) << s.out;
  return dir / name / "survey";
}

TEST(SurveyEngines, PoolOnTwoAndOnEightJobsLeavesIdenticalFolders) {
  test::TempDir dir;
  const fs::path two = pool_survey(dir, "two", 2);
  const fs::path eight = pool_survey(dir, "eight", 8);
  const auto files = survey_files(two);
  // Eight combinations, each done, and the report.
  int done = 0;
  for (const auto& [name, bytes] : files) done += name.ends_with("/survey-done.txt");
  EXPECT_EQ(done, 8);
  EXPECT_TRUE(files.count("report.html"));
  // Every row of the report with its p-value, a multiple of 1/10 with 9
  // permutations; the JSON table holds the same rows, p-values as numbers.
  ASSERT_TRUE(files.count("report.tsv"));
  const Shell json = shell("cd '" + (dir.path() / "two").string() + "' && " + kProgram +
                           " survey report plan.toml --format json");
  ASSERT_EQ(json.status, 0) << json.out;
  const nlohmann::json table = nlohmann::json::parse(test::get_bytes(two / "report.json"));
  const std::string& report = files.at("report.tsv");
  const size_t p_column = 26;  // 0-based: group ... score, p_value
  ASSERT_EQ(report.substr(0, report.find('\n')).find("\tscore\tp_value\t"), report.find("\tscore\t"));
  int rows = 0;
  for (size_t at = report.find('\n') + 1; at < report.size(); at = report.find('\n', at) + 1) {
    size_t cell = at;
    for (size_t c = 0; c < p_column; ++c) cell = report.find('\t', cell) + 1;
    const std::string p = report.substr(cell, report.find('\t', cell) - cell);
    const double tenths = std::strtod(p.c_str(), nullptr) * 10;
    EXPECT_TRUE(!p.empty() && tenths >= 1 && tenths <= 10 && std::fabs(tenths - std::round(tenths)) < 1e-9) << p;
    ++rows;
  }
  EXPECT_GT(rows, 0);
  ASSERT_EQ(table["rows"].size(), size_t(rows));
  for (const auto& row : table["rows"]) {
    EXPECT_TRUE(row["p_value"].is_number()) << row.dump();
    EXPECT_TRUE(row["group"].is_number_integer()) << row.dump();
  }
  // The CSV for a spreadsheet in Russian: the kind, the threshold setting and
  // the group's p-values in its words and with its decimal comma.
  const Shell csv = shell("cd '" + (dir.path() / "two").string() + "' && " + kProgram +
                          " survey report plan.toml --format csv");
  ASSERT_EQ(csv.status, 0) << csv.out;
  const std::string sheet = test::get_bytes(two / "report.csv");
  EXPECT_NE(sheet.find(";повтор;1;предложение, доля хвоста 5%;"), std::string::npos) << sheet.substr(0, 2000);
  EXPECT_NE(sheet.find(";связанные участки;1;"), std::string::npos);
  EXPECT_TRUE(std::regex_search(sheet, std::regex(";\"1:[01],[0-9]+; 2:"))) << sheet.substr(0, 2000);
  EXPECT_EQ(sheet.find(";repeats;"), std::string::npos);
  expect_same_files(files, survey_files(eight));

  // The overview gives each combination the histogram warnings its page
  // gives (the page's own about the folder's current thresholds aside):
  // both count on the exact links and on the same shares of close names.
  const std::string overview = files.at("report.html");
  size_t warnings = 0;
  const std::regex item("<li(?: data-warning=\"([a-z0-9-]+)\")?>(<b>[^<]*</b>)");
  for (const auto& [name, bytes] : files) {
    if (!name.ends_with("/survey-done.txt")) continue;
    const std::string combination = name.substr(0, name.find('/'));
    const Shell page = shell("cd '" + (two / combination).string() + "' && LC_ALL=ru_RU.UTF-8 '" +
                             NAMELINKS_VIEW_BINARY + "' rvd.txt");
    ASSERT_EQ(page.status, 0) << page.out;
    const std::string html = test::get_bytes(two / combination / "rvd.html");
    std::string on_page, in_overview;
    for (std::sregex_iterator m(html.begin(), html.end(), item), end; m != end; ++m) {
      const std::string key = (*m)[1];
      if (!key.starts_with("warn-current")) on_page += (*m)[2].str() + " ";
    }
    const size_t at = overview.find("/\">" + combination + "</a></h3>");
    ASSERT_NE(at, std::string::npos) << combination;
    const std::string section = overview.substr(at, overview.find("<table>", at) - at);
    for (std::sregex_iterator m(section.begin(), section.end(), item), end; m != end; ++m) in_overview += (*m)[2].str() + " ";
    EXPECT_EQ(in_overview, on_page) << combination;
    warnings += on_page.size();
  }
  EXPECT_GT(warnings, 0u);
}

// The first cells of a table's rows, counted.
std::map<std::string, int> changes_of(const std::string& table) {
  std::map<std::string, int> changes;
  for (size_t at = table.find('\n'); at != std::string::npos && at + 1 < table.size(); at = table.find('\n', at + 1)) {
    ++changes[table.substr(at + 1, table.find('\t', at + 1) - at - 1)];
  }
  return changes;
}

// namelinks-view --compare on two combinations of a survey: a run against
// itself keeps every finding in place; against another k its findings move,
// and every row is one of the four changes.
TEST(SurveyEngines, CompareTellsWhatStaysMovesAppearsAndDisappears) {
  test::TempDir dir;
  const fs::path survey = pool_survey(dir, "pool", 4);
  const std::string k3 = (survey / "popes_constantinople_np1_k3_avl80_istep10_s0_w1").string();
  const std::string k5 = (survey / "popes_constantinople_np1_k5_avl80_istep10_s0_w1").string();
  const std::string view = std::string("'") + NAMELINKS_VIEW_BINARY + "' --compare ";
  const Shell same = shell(view + "'" + k3 + "' '" + k3 + "' 2>/dev/null");
  ASSERT_EQ(same.status, 0) << same.out;
  std::map<std::string, int> changes = changes_of(same.out);
  EXPECT_GT(changes["stays"], 0);
  EXPECT_EQ(changes.size(), 1u) << same.out;
  const Shell other = shell(view + "'" + k3 + "' '" + k5 + "' 2>/dev/null");
  ASSERT_EQ(other.status, 0) << other.out;
  changes = changes_of(other.out);
  EXPECT_GT(changes["moves"], 0) << other.out;
  for (const auto& [change, count] : changes) {
    EXPECT_TRUE(change == "stays" || change == "moves" || change == "appears" || change == "disappears") << change;
  }
  // A spreadsheet's table in the words of its language, its year spans with
  // an en dash (a spreadsheet reads "1-12" as a date).
  const Shell ru = shell(view + "--format csv --lang ru '" + k3 + "' '" + k5 + "' 2>/dev/null");
  ASSERT_EQ(ru.status, 0) << ru.out;
  EXPECT_NE(ru.out.find("\nсдвинулась;связанные участки;"), std::string::npos) << ru.out.substr(0, 600);
  EXPECT_TRUE(std::regex_search(ru.out, std::regex(";[0-9]+\u2013[0-9]+;"))) << ru.out.substr(0, 600);
  for (const char* english : {"moves", "stays", "stretches", "repeats"}) EXPECT_EQ(ru.out.find(english), std::string::npos) << english;
  const Shell en = shell(view + "--format csv --lang en '" + k3 + "' '" + k5 + "' 2>/dev/null");
  EXPECT_NE(en.out.find("\nmoves,stretches,"), std::string::npos) << en.out.substr(0, 600);
}

TEST(SurveyEngines, GnuParallelFromTheJobsFileGivesTheSameFoldersAndReport) {
  if (shell("command -v parallel").status != 0) {
    log_engine("survey engines: GNU parallel skipped: GNU parallel is not installed");
    GTEST_SKIP() << "GNU parallel is not installed";
  }
  test::TempDir dir;
  const fs::path pool = pool_survey(dir, "pool", 2);
  fs::create_directories(dir / "parallel");
  test::put_bytes(dir / "parallel" / "plan.toml", small_plan());
  const std::string in = "cd '" + (dir / "parallel").string() + "' && ";
  const Shell jobs = shell(in + kProgram + " survey jobs plan.toml > jobs.txt");
  ASSERT_EQ(jobs.status, 0) << jobs.out;
  const std::string lines = test::get_bytes(dir / "parallel" / "jobs.txt");
  EXPECT_NE(lines.find("survey run-one '" + (dir / "parallel" / "plan.toml").string() + "' 8\n"), std::string::npos)
      << lines;
  // The lines as they are, run from another folder, in any order.
  const Shell run = shell("cd / && parallel --will-cite --jobs 4 --shuf < '" + (dir / "parallel" / "jobs.txt").string() + "'");
  ASSERT_EQ(run.status, 0) << run.out;
  const Shell report = shell(in + kProgram + " survey report plan.toml");
  ASSERT_EQ(report.status, 0) << report.out;
  expect_same_files(survey_files(pool), survey_files(dir / "parallel" / "survey"));
  log_engine(std::string("survey engines: GNU parallel ran the jobs file: ") +
             (HasFailure() ? "FAILED" : "folders and report identical to the pool's"));
}

TEST(SurveyEngines, SingleNodeSlurmRunsTheArrayScript) {
  test::TempDir dir;
  const fs::path pool = pool_survey(dir, "pool", 2);
  fs::create_directories(dir / "slurm");
  test::put_bytes(dir / "slurm" / "plan.toml", small_plan());
  const std::string script = (fs::path(NAMELINKS_FIXTURES).parent_path() / "survey" / "slurm-single-node.sh").string();
  const Shell s = shell("LC_ALL=ru_RU.UTF-8 sh '" + script + "' '" + NAMELINKS_BINARY + "' '" +
                        (dir / "slurm" / "plan.toml").string() + "' '" +
                        (dir / "slurm-state").string() + "'");
  if (s.status == 77) {
    std::string reason = s.out;
    while (!reason.empty() && reason.back() == '\n') reason.pop_back();
    reason = reason.substr(reason.find_last_of('\n') + 1);
    log_engine("survey engines: Slurm skipped: " + reason);
    GTEST_SKIP() << "Slurm not run: " << reason;
  }
  EXPECT_EQ(s.status, 0) << s.out;
  expect_same_files(survey_files(pool), survey_files(dir / "slurm" / "survey"));
  log_engine(std::string("survey engines: a single-node Slurm ran the array script: ") +
             (HasFailure() ? "FAILED" : "folders and report identical to the pool's"));
}

TEST(SurveyEngines, FailedCombinationIsReportedOthersGoOnAndDoneOnesAreNotRunAgain) {
  test::TempDir dir;
  const std::string e = examples();
  test::put_bytes(dir / "bad.tsv", "Пётр\t30\t67\nЛин\t67\t7б\n");
  test::put_bytes(dir / "plan.toml",
                  "folder = \"survey\"\nalphabets = \"" + e + "\"\n"
                  "[[working]]\nname = \"popes\"\nlist = \"" + e + "/rv-spsk-1.TXT\"\n"
                  "[[working]]\nname = \"bad\"\ntable = \"bad.tsv\"\ntitle = \"x\"\n"
                  "[[linking]]\nname = \"constantinople\"\nlist = \"" + e + "/rv-spsk-2.TXT\"\n");
  // A combination interrupted earlier: its folder without the done mark.
  const fs::path good = dir / "survey" / "popes_constantinople_np1_k3_avl80_istep10_s0_w1";
  fs::create_directories(good);
  test::put_bytes(good / "half-written.bmp", "x");
  const std::string in = "cd '" + dir.path().string() + "' && NAMELINKS_CONSOLE=utf-8 ";
  const Shell first = shell(in + kProgram + " survey run plan.toml --jobs 2");
  EXPECT_EQ(first.status, 1) << first.out;
  const fs::path bad = dir / "survey" / "bad_constantinople_np1_k3_avl80_istep10_s0_w1";
  // The folder as seen from the working folder, the table as the plan names it.
  EXPECT_NE(first.out.find("survey/bad_constantinople_np1_k3_avl80_istep10_s0_w1: " + (dir / "bad.tsv").string() +
                           ": таблица не импортируется"),
            std::string::npos)
      << first.out;
  EXPECT_NE(first.out.find("строка 2"), std::string::npos) << first.out;
  // Every line the survey says begins with the command's name, as the other
  // commands' lines do.
  for (size_t at = 0; at < first.out.size(); at = first.out.find('\n', at) + 1) {
    if (first.out.compare(at, 1, " ") == 0) continue;  // an indented line under one
    EXPECT_EQ(first.out.compare(at, 18, "namelinks survey: "), 0) << first.out.substr(at, first.out.find('\n', at) - at);
    if (first.out.find('\n', at) == std::string::npos) break;
  }
  EXPECT_TRUE(fs::exists(good / "survey-done.txt"));
  EXPECT_FALSE(fs::exists(good / "half-written.bmp"));
  EXPECT_TRUE(fs::exists(bad / "survey-failed.txt"));
  EXPECT_TRUE(fs::exists(dir / "survey" / "report.tsv"));

  // Mended, the failed one is redone and the finished one left alone.
  test::put_bytes(dir / "bad.tsv", test::get_bytes(fs::path(e) / "sources" / "popes.tsv"));
  const auto before = fs::last_write_time(good / "survey-done.txt");
  const Shell second = shell(in + kProgram + " survey run plan.toml --jobs 2");
  EXPECT_EQ(second.status, 0) << second.out;
  EXPECT_NE(second.out.find("уже готово: popes_constantinople"), std::string::npos) << second.out;
  EXPECT_EQ(fs::last_write_time(good / "survey-done.txt"), before);
  EXPECT_TRUE(fs::exists(bad / "survey-done.txt"));
  EXPECT_FALSE(fs::exists(bad / "survey-failed.txt"));

  // A list changed after its job was done: that job is done again.
  std::string table = test::get_bytes(dir / "bad.tsv");
  test::put_bytes(dir / "bad.tsv", table.substr(table.find('\n') + 1));
  const Shell third = shell(in + kProgram + " survey run plan.toml --jobs 2");
  EXPECT_EQ(third.status, 0) << third.out;
  EXPECT_NE(third.out.find("уже готово: popes_constantinople"), std::string::npos) << third.out;
  EXPECT_NE(third.out.find("готово за "), std::string::npos) << third.out;
  // Seconds in Russian take the decimal comma.
  EXPECT_TRUE(std::regex_search(third.out, std::regex("готово за [0-9]+,[0-9][0-9] с"))) << third.out;
  EXPECT_EQ(third.out.find("уже готово: bad_"), std::string::npos) << third.out;
}

}  // namespace
}  // namespace nl
