// Write errors are never swallowed: an output that cannot be written, also
// one still open when a stop ends the run, ends the run with the I/O error
// report naming the file (status 1), after the stop's own console line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "e2e/bad_input_run.hpp"
#include "io/notice.hpp"
#include "io/terminal.hpp"
#include "e2e/whole_fixtures.hpp"
#include "support/scratch_dir.hpp"

namespace nl::test {
namespace {

using namespace bad_input;
namespace fs = std::filesystem;

const std::string kImage = "#0001_0002_L2_01-01-00-01-06_050050050050050050.bmp";

// The small complete run with the working list's first year made a word:
// list loading stops with its line while its log is still open.
Workdir bad_year_run() {
  Workdir s = complete_run();
  std::string& l1 = s.files["rv-spsk-1.TXT"];
  l1.replace(l1.find("1500 1510"), 4, "x");
  return s;
}

// Runs with `full` a symlink to /dev/full (or, for "console", standard
// output sent there).
RunResult run_with_full(const Workdir& s, const std::string& full) {
  const TempDir temp;
  const fs::path& dir = temp.path();
  for (const auto& [name, bytes] : s.files) temp.write(name, bytes);
  if (full != "console") fs::create_symlink("/dev/full", dir / full);
  std::ofstream(dir / ".answers", std::ios::binary) << s.answers;
  const std::string out = full == "console" ? "/dev/full" : ".stdout";
  const std::string cmd = "cd '" + dir.string() + "' && '" + NAMELINKS_BINARY +
                          "' < .answers > " + out + " 2> .stderr";
  const int raw = std::system(cmd.c_str());
  RunResult r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  if (full != "console") r.out = read_file((dir / ".stdout").string());
  r.err = read_file((dir / ".stderr").string());
  return r;
}

TEST(WriteErrors, AFullDeviceIsReportedNamingTheFileAfterTheStopLine) {
  struct Case {
    const char* what;
    Workdir run;
    std::string full;
    std::string console_tail;  // the stop's own line, written before the report
  } cases[] = {
      {"the console at a stop", bad_year_run(), "console", ""},
      {"a log open at a stop", bad_year_run(), "temp-10u.TXT", stop("ERROR IN RV-SPSK-1.TXT")},
      {"a result file", complete_run(), "rvd.txt", ""},
      {"an image", complete_run(), kImage, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RunResult r = run_with_full(c.run, c.full);
    EXPECT_EQ(r.status, 1);
    const std::string file = c.full == "console" ? std::string("консоль") : c.full;
    EXPECT_NE(r.err.find(for_stderr("ошибка при выполнении: не записывается " + file +
                                    ": на диске нет места")),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(ends_with(r.out, c.console_tail)) << r.out;
  }
}

// The same through a write that fails inside the record layer, on the stages
// run in-process: the log still open when the list stage stops, a result
// file and an image.
TEST(WriteErrors, AnInjectedFailingWriteIsNeverSwallowed) {
  struct Case {
    const char* what;
    Workdir run;
    std::string failing;
    bool stops;  // the run ends by its own stop, the failure is kept for main
  } cases[] = {
      {"a log open at a stop", bad_year_run(), "temp-10u.TXT", true},
      {"a result file", complete_run(), "rvd.txt", false},
      {"an image", complete_run(), kImage, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    InProcessRun run(c.run.files, c.run.answers);
    testing::fail_writes_to(c.failing);
    std::optional<IoFailure> failure;
    try {
      run.preparation();
      run.matrix_pass();
      ADD_FAILURE() << "the run went on";
    } catch (const StopRun&) {
      EXPECT_TRUE(c.stops);
      failure = take_deferred_failure();
    } catch (const IoFailure& f) {
      EXPECT_FALSE(c.stops);
      failure = f;
    }
    testing::fail_writes_to("");
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->operation, "write");
    EXPECT_EQ(failure->file, c.failing);
    EXPECT_FALSE(take_deferred_failure().has_value());
  }
}

// A step whose one output cannot be opened (here a folder stands in its
// place, as a read-only file does for a user who cannot write it) leaves
// the old files of its other outputs as they were.
TEST(WriteErrors, AnOutputThatCannotBeOpenedLeavesItsPartnersAsTheyWere) {
  struct Case {
    const char* what;
    std::string blocked;
    std::string partner;
  } cases[] = {
      {"the histogram's copy", "$rvd0001_0002_L2_01-01-00-01-06.txt", "rvd.txt"},
      {"the pass report", "$0001_0002_L2_01-01-00-01-06_050050050050050050.txt",
       "@0001_0002_L2_01-01-00-01-06_050050050050050050.bmp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Workdir s = complete_run();
    s.folders = {c.blocked};
    s.files[c.partner] = "the old file";
    const RunResult r = run(s);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(utf8_to_cp866("ошибка при выполнении: не открывается " + c.blocked +
                                       ": это папка")),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.files.at(c.partner), "the old file");
  }
}

}  // namespace
}  // namespace nl::test
