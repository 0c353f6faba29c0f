// What the viewer reads from a run folder: the header of the bundled
// example's run, the current thresholds by the matrix pass's own reader, the
// warnings of stale or disagreeing files, and --write-thresholds.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "io/notice.hpp"
#include "support/in_language.hpp"
#include "io/record_io.hpp"
#include "viewer/mode_options.hpp"
#include "matrix/51_sviazi.hpp"
#include "support/harness.hpp"
#include "support/scratch_dir.hpp"
#include "viewer/cli.hpp"
#include "viewer/figures/histogram.hpp"
#include "viewer/pages/page.hpp"
#include "viewer/pictures/png.hpp"
#include "viewer/run/run_folder.hpp"
#include "viewer/example_run.hpp"
#include "viewer/self_contained.hpp"
#include "viewer/small_histogram.hpp"

namespace nl::view {
namespace {

namespace fs = std::filesystem;
using nl::test::ScratchDir;

using testing::run_example;

bool has_warning(const RunFolder& f, const std::string& key) {
  for (const Note& n : f.warnings)
    if (n.key == key) return true;
  return false;
}

TEST(ViewerFolder, HeaderOfTheBundledExample) {
  ScratchDir dir;
  run_example();
  const RunFolder f = read_run_folder(".");
  // The lists as the README describes them: 267 popes and 8 separators, 283
  // bishops and patriarchs and 6 separators; the first and last lines of the
  // files give the years.
  EXPECT_EQ(f.lists[0].number, 1);
  EXPECT_EQ(f.lists[0].title, "Папы римские");
  EXPECT_EQ(f.lists[0].entries, 275);
  EXPECT_EQ(f.lists[0].separators, 8);
  EXPECT_EQ(f.lists[0].first_year, 30);
  EXPECT_EQ(f.lists[0].last_year, 2025);
  EXPECT_EQ(f.lists[1].number, 2);
  EXPECT_EQ(f.lists[1].title, "Патриархи Константинопольские");
  EXPECT_EQ(f.lists[1].entries, 289);
  EXPECT_EQ(f.lists[1].separators, 6);
  // rv-param.txt of the example: np 1, k 3, AVL 80, istep 10.
  ASSERT_TRUE(f.parameters);
  EXPECT_EQ(f.parameters->np, 1);
  EXPECT_EQ(f.parameters->k, 3);
  EXPECT_EQ(f.parameters->AVL, 80.0);
  EXPECT_EQ(f.parameters->istep, 10);
  // The answers: no simplification, unit weights; the cut-off 0.6.
  EXPECT_EQ(f.histogram_copy, "$rvd0001_0002_L2_03-01-00-01-06.txt");
  ASSERT_TRUE(f.stem);
  EXPECT_EQ(f.stem->simplification_mode, 0);
  EXPECT_EQ(f.stem->weights_mode, 1);
  EXPECT_EQ(f.stem->iepsd, 6);
  EXPECT_TRUE(f.warnings.empty()) << f.warnings.front().key;
  // One matrix pass with the example's thresholds in its report.
  ASSERT_EQ(f.passes.size(), 1u);
  ASSERT_TRUE(f.passes[0].thresholds);
  EXPECT_EQ(*f.passes[0].thresholds, f.current.thresholds);
  EXPECT_FALSE(f.passes[0].bw_image.empty());
  EXPECT_FALSE(f.passes[0].grey_image.empty());
  EXPECT_FALSE(f.passes[0].strong_links.empty());
}

TEST(ViewerFolder, StaleOrDisagreeingFilesAreNamed) {
  ScratchDir dir;
  run_example();
  // rv-param.txt changed after the histogram, to k = 4.
  ScratchDir::write("rv-param.txt", "# np\r\n1\r\n# k\r\n4\r\n# AVL\r\n80\r\n# istep\r\n10\r\n");
  fs::last_write_time("rv-param.txt", fs::last_write_time("rvd.txt") + std::chrono::seconds(5));
  RunFolder f = read_run_folder(".");
  EXPECT_TRUE(has_warning(f, "warn-stale"));
  EXPECT_TRUE(has_warning(f, "warn-stem-k"));
  EXPECT_FALSE(has_warning(f, "warn-stem-np"));
  // rvd.txt that no named copy matches: left from another run.
  ScratchDir::write("rvd.txt", ScratchDir::read("rvd.txt") + "\r\n");
  f = read_run_folder(".");
  EXPECT_TRUE(has_warning(f, "warn-no-copy"));
  EXPECT_FALSE(f.stem);
}

TEST(ViewerFolder, CurrentThresholdsAreThoseOfTheMatrixReader) {
  ScratchDir dir;
  struct Case {
    std::string text;
    bool readable;
    std::string where;  // the record and the reason of a refused file
  };
  const Case files[] = {
      {"# one\r\n45\r\n", true, ""},
      {"x\r\n# sel\r\n-1\r\n# a\r\n1 2 3\r\n4 5 6 7\r\n# b\r\n8 9 10 11 12 13 14\r\n# c\r\n15 16 17 18 19 20 999\r\n", true, ""},
      {"# sel\r\n-1\r\n# a\r\n1 2 3\r\n", false, "the file ends in group 1 after 3 of its 7 thresholds"},
      {"45\r\n", false, "no marker record"},
      {"# sel\r\n-1\r\n# a\r\n1 2 x 4 5 6 7\r\n", false, "record 4: \"x\" is not a whole number (group 1)"},
  };
  for (const auto& [text, readable, where] : files) {
    ScratchDir::write("rv-porog.txt", text);
    const RunFolder f = read_run_folder(".");
    InFile in = InFile::memory(text, "rv-porog.txt");
    if (readable) {
      const ThresholdFile t = read_threshold_file(in);
      ASSERT_TRUE(f.current.read) << text << f.current.problem;
      EXPECT_EQ(f.current.thresholds, t.thresholds);
      EXPECT_EQ(f.current.common, t.common);
    } else {
      EXPECT_FALSE(f.current.read);
      EXPECT_THROW(read_threshold_file(in), StopRun);
      EXPECT_NE(f.current.problem.find(where), std::string::npos) << f.current.problem;
    }
  }
}

using testing::histogram;

TEST(ViewerFolder, WriteThresholdsKeepsTheOldFileAndReadsBack) {
  ScratchDir dir;
  ScratchDir::write("rvd.txt", histogram());
  ScratchDir::write("rv-porog.txt", "# old\r\n77\r\n");
  std::ostringstream out, err;
  ASSERT_EQ(run_cli({"--write-thresholds", "."}, out, err), 0) << err.str();
  EXPECT_EQ(ScratchDir::read("rv-porog.txt.bak"), "# old\r\n77\r\n");
  EXPECT_NE(out.str().find("rv-porog.txt"), std::string::npos);
  EXPECT_NE(out.str().find(ScratchDir::read("rv-porog.txt")), std::string::npos);  // prints what it wrote
  InFile back = InFile::memory(ScratchDir::read("rv-porog.txt"), "rv-porog.txt");
  const ThresholdFile t = read_threshold_file(back);
  EXPECT_EQ(t.thresholds, suggest(parse_rvd(histogram(), "rvd.txt"), 500).threshold);
  // Its comments are those of the copy a page in the same language offers.
  EXPECT_EQ(ScratchDir::read("rv-porog.txt"), porog_three_groups(suggest(parse_rvd(histogram(), "rvd.txt"), 500), default_lang()));

  ASSERT_EQ(run_cli({"--write-thresholds", "--one", "--tail", "20", "."}, out, err), 0) << err.str();
  InFile one = InFile::memory(ScratchDir::read("rv-porog.txt"), "rv-porog.txt");
  const ThresholdFile o = read_threshold_file(one);
  EXPECT_TRUE(o.common);
  EXPECT_EQ(o.thresholds[0], 20);  // 20% of 100: 20 pairs above 20
  // The earlier suggestion was replaced; the .bak is still the user's own file.
  EXPECT_EQ(ScratchDir::read("rv-porog.txt.bak"), "# old\r\n77\r\n");
}

TEST(ViewerFolder, WritingCommandsRefuseWhileARunHoldsTheFolder) {
  ScratchDir dir;
  ScratchDir::write("rvd.txt", histogram());
  ScratchDir::write("rv-porog.txt", "# old\r\n77\r\n");
  // The lock a namelinks run holds: flock on the folder, taken by another
  // open file description.
  const int fd = ::open(".", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  std::ostringstream out, err;
  EXPECT_EQ(run_cli({"--write-thresholds", "."}, out, err), 1);
  EXPECT_NE(err.str().find(nl::for_stderr("папка " + std::filesystem::current_path().string() +
                                          " занята: в ней идёт расчёт namelinks")),
            std::string::npos)
      << err.str();
  EXPECT_EQ(ScratchDir::read("rv-porog.txt"), "# old\r\n77\r\n");
  EXPECT_FALSE(ScratchDir::exists("rv-porog.txt.bak"));
  ::close(fd);
  EXPECT_EQ(run_cli({"--write-thresholds", "."}, out, err), 0) << err.str();
}

}  // namespace
}  // namespace nl::view

namespace nl::view {
namespace {

TEST(ViewerFolder, DamagedPassFilesAreNamedAndNothingIsChanged) {
  ScratchDir dir;
  run_example();
  const RunFolder before = read_run_folder(".");
  ASSERT_EQ(before.passes.size(), 1u);
  const MatrixPass& pass = before.passes[0];
  const std::string key = pass.key;
  // A report without its thresholds, an image cut short, a strong-link table
  // with a word in it.
  ScratchDir::write("$" + key + ".txt", "damaged\r\n");
  const std::string bw = ScratchDir::read("#" + key + ".bmp");
  ScratchDir::write("#" + key + ".bmp", bw.substr(0, bw.size() / 2));
  ScratchDir::write("$gist_m_y" + key + ".txt", " 0 0.0 0.5\r\n 1 x 0.5\r\n");
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(".")) files[e.path().filename().string()] = ScratchDir::read(e.path().string());

  std::ostringstream out, err;
  ASSERT_EQ(run_cli({"--lang", "en", "."}, out, err), 0) << err.str();
  const std::string page = ScratchDir::read(pass_page_name(pass));
  EXPECT_NE(page.find("What could not be read"), std::string::npos);
  EXPECT_NE(page.find("the record of the thresholds cannot be read"), std::string::npos);
  EXPECT_NE(page.find("#" + key + ".bmp: the file is shorter than its pixel rows need"), std::string::npos);
  EXPECT_NE(page.find("$gist_m_y" + key + ".txt: record 2"), std::string::npos);
  EXPECT_NE(page.find("id=\"grey-image\""), std::string::npos);  // what can be read is still shown
  testing::expect_self_contained(page);
  // Nothing of the run's files changed; only the pages were added.
  for (const auto& e : fs::directory_iterator(".")) {
    const std::string name = e.path().filename().string();
    if (name.size() > 5 && name.substr(name.size() - 5) == ".html") continue;
    ASSERT_TRUE(files.count(name)) << name;
    EXPECT_EQ(ScratchDir::read(e.path().string()), files[name]) << name;
  }
}

}  // namespace
}  // namespace nl::view

namespace nl::view {
namespace {

TEST(ViewerFolder, PassPageCarriesTheLinkClassOfEveryPairAsTheImageShowsIt) {
  ScratchDir dir;
  run_example();
  std::ostringstream out, err;
  ASSERT_EQ(run_cli({"."}, out, err), 0) << err.str();
  const RunFolder f = read_run_folder(".");
  const std::string page = ScratchDir::read(pass_page_name(f.passes[0]));
  testing::expect_self_contained(page);  // with the findings tables and their script
  const size_t at = page.find(",lc:\"");
  ASSERT_NE(at, std::string::npos);
  const std::string lc = page.substr(at + 5, page.find('"', at + 5) - at - 5);
  const IndexedImage bw = read_bmp(ScratchDir::read(f.passes[0].bw_image.string()), "bw");
  const int n = bw.width, starts = n - 2 * 3;  // k = 3
  ASSERT_EQ(lc.size(), static_cast<size_t>(starts) * (starts + 1) / 2);
  size_t k = 0;
  int differ = 0;
  for (int i = 0; i < starts; ++i)
    for (int j = i; j < starts; ++j, ++k) {
      const bool black = ((bw.rows[static_cast<size_t>(i) * bw.bytes_per_row() + j / 8] >> (7 - j % 8)) & 1) == 0;
      differ += black != (lc[k] >= '2');
    }
  EXPECT_EQ(differ, 0);
}

}  // namespace
}  // namespace nl::view
