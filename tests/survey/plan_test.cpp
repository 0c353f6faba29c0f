// The survey plan: the grid it spans, the folder names, the refusals; and
// the matching of findings across combinations.
#include <gtest/gtest.h>

#include "support/in_language.hpp"

#include <algorithm>
#include <string>

#include "survey/jobs_file.hpp"
#include "survey/plan.hpp"
#include "survey/report.hpp"

namespace nl::survey {
namespace {

const std::string kLists = R"(alphabets = "letters"
[[working]]
name = "popes"
table = "popes.tsv"
title = "Папы"
[[working]]
list = "lists/Rulers of Rus.TXT"
[[linking]]
list = "patriarchs.TXT"
)";

TEST(SurveyPlan, GridSpansEveryCombinationInIndexOrder) {
  const Plan plan = parse_plan(kLists + "[grid]\nk = [3, 5]\nAVL = [80, 12.5]\nweights = [1, 2]\n", "/data/plan.toml");
  EXPECT_EQ(plan.folder, fs::path("/data/plan-survey"));
  EXPECT_EQ(plan.working[0].table, fs::path("/data/popes.tsv"));
  EXPECT_EQ(plan.working[1].name, "Rulers-of-Rus");
  EXPECT_EQ(plan.working[1].number, 1);
  EXPECT_EQ(plan.linking[0].number, 2);
  const std::vector<Combination> all = combinations(plan);
  ASSERT_EQ(all.size(), 16u);
  EXPECT_EQ(all[0].name, "popes_patriarchs_np1_k3_avl80_istep10_s0_w1");
  EXPECT_EQ(all[1].name, "popes_patriarchs_np1_k3_avl80_istep10_s0_w2");
  EXPECT_EQ(all[2].name, "popes_patriarchs_np1_k3_avl12.5_istep10_s0_w1");
  EXPECT_EQ(all[15].name, "Rulers-of-Rus_patriarchs_np1_k5_avl12.5_istep10_s0_w2");
  EXPECT_EQ(all[15].index, 16);
  EXPECT_EQ(plan.thresholds.passes(), 1u);
  EXPECT_EQ(plan.thresholds.tails_bp[0], 500);
}

TEST(SurveyPlan, RefusesWhatCannotBeRunNamingTheKey) {
  struct Case {
    std::string text, key;
  };
  const Case cases[] = {
      {"alphabets = \"x\"\n", "working"},
      {kLists + "[grid]\nk = [3, 300]\n", "grid.k"},
      {kLists + "[grid]\nk = [3, 3]\n", "grid.k"},
      {kLists + "[grid]\nweights = 3\n", "grid.weights"},
      {kLists + "[grid]\nAVL = 0\n", "grid.AVL"},
      {kLists + "[grid]\nkk = 1\n", "grid.kk"},
      {kLists + "[thresholds]\nrule = \"guess\"\n", "thresholds.rule"},
      {kLists + "[thresholds]\ntail = 5.555\n", "thresholds.tail"},
      {kLists + "[thresholds]\nrule = \"file\"\n", "thresholds.file"},
      {kLists + "[[linking]]\nname = \"p q\"\nlist = \"a\"\n", "linking[2].name"},
      {kLists + "[[linking]]\nlist = \"patriarchs.TXT\"\n", "linking[2].name"},
      {kLists + "[[linking]]\ntable = \"a.tsv\"\n", "linking[2].title"},
      {kLists + "[[linking]]\ntable = \"a.tsv\"\nlist = \"b\"\n", "linking[2]"},
      {kLists + "grid = [1\n", ""},
  };
  for (const Case& c : cases) {
    try {
      parse_plan(c.text, "/data/plan.toml");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const PlanError& e) {
      EXPECT_NE(std::string(e.what()).find("/data/plan.toml, " + c.key), std::string::npos) << e.what();
    }
  }
}

TEST(SurveyPlan, ExampleReadsAsAPlanOfFourCombinations) {
  // In both languages: the comments are the reader's, the plan the same.
  for (const Language l : {Language::ru, Language::en}) {
    const test::InLanguage language(l);
    const std::string text = example_plan();
    EXPECT_EQ(text.rfind(l == Language::ru ? "# План обзора namelinks" : "# A survey plan of namelinks", 0), 0u);
    const Plan plan = parse_plan(text, "/x/plan.toml");
    EXPECT_EQ(combinations(plan).size(), 4u);
    EXPECT_EQ(plan.permutations, 99);
  }
}

// The example names the bundled example's files in the folder it is given
// (the installed share folder), so that it runs from an empty folder; a
// blank, a quote or a backslash in that path reads back as it is.
TEST(SurveyPlan, ExampleTakesItsListsFromTheFolderGiven) {
  const std::string share = "/opt/my \"name\\links\"/share/namelinks/examples";
  const Plan plan = parse_plan(example_plan(share), "/x/plan.toml");
  EXPECT_EQ(plan.alphabets, fs::path(share));
  ASSERT_EQ(plan.working.size(), 1u);
  EXPECT_EQ(plan.working[0].table, fs::path(share) / "sources" / "popes.tsv");
  ASSERT_EQ(plan.linking.size(), 1u);
  EXPECT_EQ(plan.linking[0].table, fs::path(share) / "sources" / "patriarchs_constantinople.tsv");
  EXPECT_EQ(plan.folder, fs::path("/x/popes-survey"));
}

// The lines for GNU parallel and the Slurm script name the binary and the
// plan by absolute paths, quoted for the shell, and cover every index once.
TEST(SurveyJobs, LinesAndArrayScriptCoverEveryCombination) {
  const Plan plan = parse_plan(kLists + "[grid]\nk = [3, 5]\n", "/data/my plan's.toml");
  JobsSettings settings;
  settings.program = "/opt/name links/namelinks";
  const std::string lines = jobs_lines(plan, settings);
  EXPECT_EQ(lines.substr(0, lines.find('\n') + 1),
            "'/opt/name links/namelinks' survey run-one '/data/my plan'\\''s.toml' 1\n");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 4);
  EXPECT_NE(lines.find("' 4\n"), std::string::npos);
  settings.threads = 3;
  const std::string script = slurm_script(plan, settings);
  EXPECT_NE(script.find("#SBATCH --array=1-4\n"), std::string::npos) << script;
  EXPECT_NE(script.find("#SBATCH --cpus-per-task=3\n"), std::string::npos) << script;
  EXPECT_NE(script.find("#SBATCH --output=\"/data/my plan's-survey/.jobs/slurm-%A_%a.out\"\n"), std::string::npos)
      << script;
  EXPECT_NE(script.find("exec '/opt/name links/namelinks' survey run-one '/data/my plan'\\''s.toml' "
                        "\"$SLURM_ARRAY_TASK_ID\"\n"),
            std::string::npos)
      << script;
}

Finding finding(int32_t combination, int32_t a_from, int32_t a_to, int32_t b_from, int32_t b_to, double score) {
  Finding f;
  f.kind = "stretches";
  f.combination = combination;
  f.pass = 1;
  f.a_from = a_from;
  f.a_to = a_to;
  f.b_from = b_from;
  f.b_to = b_to;
  f.score = score;
  return f;
}

TEST(SurveyMatch, BothStretchesMustOverlapAndMatchesDoNotChain) {
  // Combinations 1..3 share the working list, 4 has another one.
  const std::vector<size_t> working_of = {0, 0, 0, 0, 1};
  std::vector<Finding> f = {
      finding(1, 10, 20, 100, 120, 90),   // leads group 1
      finding(2, 15, 25, 110, 130, 50),   // matches the leader
      finding(3, 20, 30, 120, 125, 40),   // matches the leader too (ends touch)
      finding(2, 18, 19, 115, 116, 45),   // a second of combination 2: a group of its own
      finding(3, 21, 40, 129, 140, 30),   // overlaps only the second, not the leader
      finding(1, 10, 20, 200, 220, 80),   // A overlaps, B does not
      finding(4, 10, 20, 100, 120, 99),   // another working list
  };
  f[6].combination = 4;
  EXPECT_EQ(match_findings(f, working_of), 5);
  EXPECT_EQ(f[0].group, 1);
  EXPECT_EQ(f[1].group, 1);
  EXPECT_EQ(f[2].group, 1);
  EXPECT_NE(f[3].group, 1);
  EXPECT_NE(f[4].group, 1);
  EXPECT_NE(f[5].group, 1);
  EXPECT_NE(f[6].group, 1);
  Finding repeat = f[0];
  repeat.kind = "repeats";
  EXPECT_FALSE(findings_match(f[0], repeat));
}

TEST(SurveyMatch, ReadsATableByItsColumnNames) {
  const std::string tsv =
      "# a comment line\n"
      "rank\tscore\tb_to_pos\ta_from_pos\ta_to_pos\tb_from_pos\tp_value\n"
      "1\t12.5\t90\t3\t9\t80\t0.01\n";
  const std::vector<Finding> f = read_findings_table(tsv, "repeats", 7, 2);
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0].a_from, 3);
  EXPECT_EQ(f[0].a_to, 9);
  EXPECT_EQ(f[0].b_from, 80);
  EXPECT_EQ(f[0].b_to, 90);
  EXPECT_EQ(f[0].score, 12.5);
  EXPECT_EQ(f[0].p_value, "0.01");
  EXPECT_EQ(f[0].combination, 7);
}

}  // namespace
}  // namespace nl::survey
