// The library interface: a run as a value gives the console program's
// results, in memory or in a folder it is told, from files or texts, and
// reorders its working list without recomputing the rest.
#include "api/run.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

#include "support/harness.hpp"
#include "support/scratch_dir.hpp"

namespace nl::test {
namespace {

namespace fs = std::filesystem;

// The golden runs' answers and their matrix passes.
struct GoldenCase {
  std::string name;
  api::Settings settings;
  int passes;
};
const GoldenCase kGolden[] = {
    {"sample-a", {1, 70, std::nullopt}, 1},
    {"sample-b", {0, 1, std::nullopt}, 2},
};

void PrintTo(const GoldenCase& g, std::ostream* os) { *os << g.name; }

std::string input_folder(const GoldenCase& g) { return fixture_path("golden/" + g.name + "/input"); }

class GoldenApi : public ::testing::TestWithParam<GoldenCase> {};

// With a folder and the logs, the run leaves there every file the console
// program leaves, byte for byte, and no other; the input folder is only read.
TEST_P(GoldenApi, FolderGetsTheConsoleProgramsFiles) {
  const GoldenCase& g = GetParam();
  TempDir out;
  const Files before = read_folder(input_folder(g));
  api::Run run = api::Run::prepare(api::Inputs::in_folder(input_folder(g)), g.settings,
                                   api::Output{out.path().string(), true});
  run.histogram();
  for (int p = 0; p < g.passes; ++p) run.pass();
  const Files expected = read_folder(fixture_path("golden/" + g.name + "/expected"));
  const Files got = read_folder(out.path().string());
  for (const auto& [name, bytes] : expected) {
    if (name == "console.txt" || name == "exit-status.txt") continue;
    ASSERT_TRUE(got.count(name)) << name << " is missing";
    EXPECT_TRUE(got.at(name) == bytes) << name << " differs";
  }
  for (const auto& [name, bytes] : got) EXPECT_TRUE(expected.count(name)) << "unexpected file " << name;
  EXPECT_EQ(read_folder(input_folder(g)), before);
}

// Without a folder, from texts: the same results in memory, nothing written.
TEST_P(GoldenApi, MemoryRunFromTextsGivesTheSameResults) {
  const GoldenCase& g = GetParam();
  const Files in = read_folder(input_folder(g));
  api::Inputs inputs{api::Input::contents(in.at("rv-spsk-1.TXT")), api::Input::contents(in.at("rv-spsk-2.TXT")),
                     api::Input::contents(in.at("azbuka-mal.TXT")), api::Input::contents(in.at("azbuka-bol.TXT")),
                     api::Input::contents(in.at("rv-param.txt")), api::Input::contents(in.at("rv-porog.txt"))};
  // In a folder of its own: other tests may add files to the one they share.
  const ScratchDir scratch;
  const fs::path here = fs::current_path();
  const auto files_here = std::distance(fs::directory_iterator(here), fs::directory_iterator());
  api::Run run = api::Run::prepare(inputs, g.settings);
  const api::Histogram h = run.histogram();
  const api::Pass pass = run.pass();
  EXPECT_EQ(fs::current_path(), here);
  EXPECT_EQ(std::distance(fs::directory_iterator(here), fs::directory_iterator()), files_here);

  const Files expected = read_folder(fixture_path("golden/" + g.name + "/expected"));
  EXPECT_TRUE(h.file_text == expected.at("rvd.txt"));
  EXPECT_TRUE(expected.at("$rvd" + run.stem() + ".txt") == h.file_text);
  EXPECT_TRUE(pass.bw_image == expected.at("#" + pass.name + ".bmp"));
  EXPECT_TRUE(pass.grey_image == expected.at("@" + pass.name + ".bmp"));
  EXPECT_TRUE(pass.report == expected.at("$" + pass.name + ".txt"));
  EXPECT_TRUE(pass.time_histogram == expected.at("gist_m_y.txt"));
  EXPECT_FALSE(pass.links_table.empty());
  EXPECT_FALSE(pass.time_matrix.empty());

  // The smoothed counts are the file's records.
  std::string records;
  for (int R = 0; R < kFileLinks; ++R) records += histogram_record(*h.smoothed, R) + "\r\n";
  EXPECT_TRUE(records == h.file_text);

  // The parameters as values and the thresholds as values: the same run.
  const WalkTables& w = run.state().walk;
  api::Settings given = g.settings;
  given.parameters = api::Parameters{w.np, w.k, w.AVL, w.istep};
  api::Inputs no_files = inputs;
  no_files.parameters = api::Input::file("/nonexistent/rv-param.txt");
  api::Output console;
  console.console = true;
  api::Run valued = api::Run::prepare(no_files, given, console);
  EXPECT_NE(valued.console().find("lnam1="), std::string::npos);
  EXPECT_EQ(valued.state().walk.XNORMA, w.XNORMA);
  EXPECT_TRUE(valued.histogram().file_text == h.file_text);
  EXPECT_TRUE(valued.pass(pass.thresholds).bw_image == pass.bw_image);
}

INSTANTIATE_TEST_SUITE_P(Golden, GoldenApi, ::testing::ValuesIn(kGolden),
                         [](const auto& info) { return info.param.name == "sample-a" ? "A" : "B"; });

// The link classes of the walk are the pass's links table, and the findings
// of a reordered list go back to the observed ones when the order does.
TEST(RunApi, ReorderRedoesOnlyTheOrderDependentPart) {
  api::Run run = api::Run::prepare(api::Inputs::in_folder(fixture_path("golden/sample-a/input")),
                                   kGolden[0].settings);
  std::array<int32_t, 21> t{};
  t.fill(1);
  api::FindingOptions options;
  options.stretch_min_score = 0;
  options.repeats.min_score = 1;
  const api::Findings observed = run.findings(t, options);
  ASSERT_FALSE(observed.stretches.empty());
  const double xnorma = run.state().walk.XNORMA;
  const std::vector<int32_t> codes = run.working_codes();

  // Each segment's names turned round: another order of the same names.
  std::vector<int32_t> turned = codes;
  for (size_t p = 1; p < turned.size();) {
    size_t e = p;
    while (e < turned.size() && turned[e] > 0) ++e;
    std::reverse(turned.begin() + long(p), turned.begin() + long(e));
    p = e + 1;
  }
  ASSERT_NE(turned, codes);
  run.reorder(turned);
  EXPECT_EQ(run.working_codes(), turned);
  EXPECT_THROW(run.pass(t), std::logic_error);
  EXPECT_NE(run.state().walk.XNORMA, xnorma);
  run.findings(t, options);

  run.reorder(codes);
  EXPECT_EQ(run.state().walk.XNORMA, xnorma);
  const api::Findings again = run.findings(t, options);
  ASSERT_EQ(again.stretches.size(), observed.stretches.size());
  for (size_t r = 0; r < again.stretches.size(); ++r) {
    EXPECT_EQ(again.stretches[r].score, observed.stretches[r].score);
    EXPECT_EQ(again.stretches[r].a_from, observed.stretches[r].a_from);
    EXPECT_EQ(again.stretches[r].b_to, observed.stretches[r].b_to);
  }
  ASSERT_EQ(again.repeats.size(), observed.repeats.size());

  // A separator moved, a code that is no working name's, a wrong length.
  size_t sep = 1;
  while (sep < codes.size() && codes[sep] > 0) ++sep;
  ASSERT_LT(sep + 1, codes.size());
  std::vector<int32_t> moved = codes;
  std::swap(moved[sep], moved[sep + 1]);
  EXPECT_THROW(run.reorder(moved), std::invalid_argument);
  std::vector<int32_t> foreign = codes;
  foreign[1] = run.state().lists.koldif_1 + 1;
  EXPECT_THROW(run.reorder(foreign), std::invalid_argument);
  EXPECT_THROW(run.reorder(std::vector<int32_t>(codes.begin(), codes.end() - 1)), std::invalid_argument);
}

// A missing input is the I/O failure naming the file by its path; a stop of
// the program is its own message.
TEST(RunApi, FailuresAreTheProgramsOwn) {
  api::Inputs inputs = api::Inputs::in_folder(fixture_path("golden/sample-a/input"));
  inputs.working_list = api::Input::file("/nonexistent/list.TXT");
  try {
    api::Run::prepare(inputs, {});
    ADD_FAILURE() << "no failure";
  } catch (const api::RunError& e) {
    EXPECT_FALSE(e.is_stop);
    EXPECT_NE(std::string(e.what()).find("/nonexistent/list.TXT"), std::string::npos) << e.what();
  }
  inputs = api::Inputs::in_folder(fixture_path("golden/sample-a/input"));
  inputs.parameters = api::Input::contents("");
  try {
    api::Run::prepare(inputs, {});
    ADD_FAILURE() << "no stop";
  } catch (const api::RunError& e) {
    EXPECT_TRUE(e.is_stop) << e.what();
  }
  EXPECT_THROW(api::Run::prepare(inputs, api::Settings{3, 1, std::nullopt}), std::invalid_argument);
}

}  // namespace
}  // namespace nl::test
