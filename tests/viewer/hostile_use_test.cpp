// The viewer used carelessly or against hostile files: page targets that
// are the run's files, thresholds written by several commands at once or
// over an edited suggestion, damaged images, endless or blocking inputs,
// a standard output that cannot be written, a disk that fills up, and
// option values and settings that must be refused.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/harness.hpp"
#include "support/in_language.hpp"
#include "support/scratch_dir.hpp"
#include "viewer/cli.hpp"
#include "viewer/example_run.hpp"
#include "viewer/small_histogram.hpp"

namespace nl::view {
namespace {

namespace fs = std::filesystem;
using nl::test::ScratchDir;
using testing::histogram;

struct Cli {
  int status = 0;
  std::string out, err;
};

// The messages these tests read are the English ones.
Cli cli(const std::vector<std::string>& args) {
  const nl::test::InLanguage english(nl::Language::en);
  std::ostringstream out, err;
  Cli r;
  r.status = run_cli(args, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

// The files of the working folder, but the viewer's own pages and pictures.
std::map<std::string, std::string> run_files() {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(".")) {
    const std::string name = e.path().filename().string();
    if (e.path().extension() == ".html" || e.path().extension() == ".png") continue;
    files[name] = e.is_regular_file() ? ScratchDir::read(name) : std::string("(not a file)");
  }
  return files;
}

// --- -o PAGE -----------------------------------------------------------------

TEST(ViewerHostileUse, APageIsNeverWrittenOverAFileOfTheRunOrAFileThatIsNotAPage) {
  ScratchDir dir;
  testing::run_example();
  ScratchDir::write("notes.txt", "my notes\n");
  const auto before = run_files();
  struct Case {
    std::string target, message;
  };
  const Case cases[] = {
      {"rv-spsk-1.TXT", "rv-spsk-1.TXT: a file of the namelinks run"},
      {"rvd.txt", "rvd.txt: a file of the namelinks run"},
      {"RV-PARAM.TXT", "RV-PARAM.TXT: a file of the namelinks run"},
      {"sviazi.txt", "sviazi.txt: a file of the namelinks run"},  // written by the next pass
      {"$report.txt", "$report.txt: a file of the namelinks run"},
      {"#image.bmp", "#image.bmp: a file of the namelinks run"},
      {"notes.txt", "notes.txt: the file exists and is not a page of namelinks-view"},
      {".", ".: not a regular file"},
  };
  for (const Case& c : cases) {
    const Cli r = cli({"-o", c.target, "."});
    EXPECT_EQ(r.status, 1) << c.target;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "") << c.target;
  }
  EXPECT_EQ(run_files(), before);
  // A page it wrote is replaced; so is its default page beside the histogram.
  ASSERT_EQ(cli({"-o", "mine.html", "."}).status, 0);
  const Cli again = cli({"-o", "mine.html", "."});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(cli({"."}).status, 0);
  EXPECT_EQ(cli({"."}).status, 0);
}

// --- --write-thresholds --------------------------------------------------------

TEST(ViewerHostileUse, AnEditedSuggestionIsTheUsersFileAndIsKept) {
  ScratchDir dir;
  ScratchDir::write("rvd.txt", histogram());
  ScratchDir::write("rv-porog.txt", "# mine\r\n77\r\n");
  ASSERT_EQ(cli({"--write-thresholds", "."}).status, 0);
  // The user changes one threshold of the suggestion, keeping its comments.
  std::string edited = ScratchDir::read("rv-porog.txt");
  const size_t at = edited.find("  30");
  ASSERT_NE(at, std::string::npos) << edited;
  edited.replace(at, 4, "  31");
  ScratchDir::write("rv-porog.txt", edited);
  const Cli r = cli({"--write-thresholds", "--one", "."});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ScratchDir::read("rv-porog.txt.bak"), edited);
  EXPECT_NE(r.out.find("the old file is now rv-porog.txt.bak"), std::string::npos) << r.out;
  // Unchanged since, the suggestion is replaced and the .bak stays.
  ASSERT_EQ(cli({"--write-thresholds", "."}).status, 0);
  EXPECT_EQ(ScratchDir::read("rv-porog.txt.bak"), edited);
}

#ifdef NAMELINKS_VIEW_BINARY
// Three commands at once, over and over: one writes at a time (the others
// are refused or come after it), the user's file always ends up in the
// .bak, a rv-porog.txt is always there and no temporary file is left.
TEST(ViewerHostileUse, ThresholdsWrittenByThreeCommandsAtOnceKeepTheUsersFile) {
  ScratchDir dir;
  ScratchDir::write("rvd.txt", histogram());
  const std::string viewer = std::string("'") + NAMELINKS_VIEW_BINARY + "' --write-thresholds . >/dev/null 2>&1";
  const std::string three = "sh -c \"" + viewer + " & " + viewer + " & " + viewer + " & wait\"";
  for (int round = 0; round < 12; ++round) {
    const std::string mine = "# mine\r\n" + std::to_string(round) + "\r\n";
    ScratchDir::write("rv-porog.txt", mine);
    fs::remove("rv-porog.txt.bak");
    ASSERT_EQ(std::system(three.c_str()), 0);
    EXPECT_EQ(ScratchDir::read("rv-porog.txt.bak"), mine) << "round " << round;
    EXPECT_NE(ScratchDir::read("rv-porog.txt").find("(namelinks-view)"), std::string::npos) << "round " << round;  // a suggestion
  }
  for (const auto& e : fs::directory_iterator("."))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}
#endif

// --- Inputs --------------------------------------------------------------------

TEST(ViewerHostileUse, AListRecordLongerThanAnyRecordMayBeIsAnInputError) {
  ScratchDir dir;
  testing::run_example();
  ScratchDir::write("rv-spsk-1.TXT", ScratchDir::read("rv-spsk-1.TXT") + std::string(size_t{1} << 21, 'A') + "\r\n");
  for (const std::vector<std::string>& args : {std::vector<std::string>{"."}, {"--png", "."}}) {
    const Cli r = cli(args);
    EXPECT_EQ(r.status, 1) << args[0];
    EXPECT_NE(r.err.find("longer than 1048576 bytes"), std::string::npos) << r.err;
  }
}

// A histogram that is a device or a FIFO is refused before it is read: the
// one would fill the memory, the other block for ever.
TEST(ViewerHostileUse, AHistogramThatIsNotARegularFileIsRefused) {
  ScratchDir dir;
  ASSERT_EQ(::mkfifo("fifo", 0600), 0);
  fs::create_symlink("/dev/zero", "zero");
  for (const char* name : {"fifo", "zero"}) {
    fs::remove("rvd.txt");
    fs::create_symlink(name, "rvd.txt");
    for (const std::vector<std::string>& args : {std::vector<std::string>{"."}, {"--write-thresholds", "."}}) {
      const Cli r = cli(args);
      EXPECT_EQ(r.status, 1) << name << " " << args[0];
      EXPECT_NE(r.err.find("rvd.txt: not a regular file"), std::string::npos) << r.err;
    }
  }
}

// --- Output --------------------------------------------------------------------

#ifdef NAMELINKS_VIEW_BINARY
struct Binary {
  int status = -1;
  std::string err;
};

// The viewer run in the working folder with a shell's redirections and
// settings around it.
Binary viewer(const std::string& args, const std::string& around = "") {
  const std::string cmd =
      "LC_ALL= LANG=en_US.UTF-8 " + around + " '" + NAMELINKS_VIEW_BINARY + "' " + args + " 2> .err";
  const int raw = std::system(("sh -c \"" + cmd + "\"").c_str());
  Binary b;
  b.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  b.err = ScratchDir::read(".err");
  fs::remove(".err");
  return b;
}

TEST(ViewerHostileUse, EveryModeFailsWhenItsStandardOutputCannotBeWritten) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "this machine has no /dev/full";
  ScratchDir dir;
  testing::run_example();
  for (const char* args : {"--help", "--version", "--png --help", "--stretches --min-score 0 .",
                           "--repeats --min-score 0 .", ".", "--png .", "--write-thresholds ."}) {
    const Binary b = viewer(std::string(args) + " > /dev/full");
    EXPECT_EQ(b.status, 1) << args;
    EXPECT_NE(b.err.find("cannot write the standard output"), std::string::npos) << args << ": " << b.err;
  }
}

// A disk that fills up, as a file-size limit shows it: every page and
// picture is whole or not there, an earlier one stays as it was, and no
// temporary file is left.
TEST(ViewerHostileUse, AFullDiskLeavesNoCutPageOrPicture) {
  ScratchDir dir;
  testing::run_example();
  ASSERT_EQ(viewer(". > /dev/null").status, 0);
  const std::string page = ScratchDir::read("rvd.html");
  const std::string limited = "trap '' XFSZ; ulimit -f 8;";  // 8 KiB
  for (const char* args : {".", "--png ."}) {
    const Binary b = viewer(std::string(args) + " > /dev/null", limited);
    EXPECT_EQ(b.status, 1) << args << ": " << b.err;
    EXPECT_NE(b.err.find("cannot write the file"), std::string::npos) << b.err;
  }
  EXPECT_EQ(ScratchDir::read("rvd.html"), page);
  for (const auto& e : fs::directory_iterator(".")) {
    const std::string name = e.path().filename().string();
    EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
    const std::string bytes = ScratchDir::read(name);
    if (e.path().extension() == ".png") {
      EXPECT_TRUE(bytes.size() > 8 && bytes.compare(bytes.size() - 8, 8, "IEND\xAE\x42\x60\x82") == 0) << name << " is cut";
    }
    if (e.path().extension() == ".html") {
      EXPECT_NE(bytes.find("</html>", bytes.size() > 16 ? bytes.size() - 16 : 0), std::string::npos) << name << " is cut";
    }
  }
}

// --- Option values and settings -------------------------------------------------

TEST(ViewerHostileUse, AConsoleSettingNamelinksRefusesIsRefused) {
  ScratchDir dir;
  ScratchDir::write("rvd.txt", histogram());
  const Binary b = viewer(". > /dev/null", "NAMELINKS_CONSOLE=koi8-r");
  EXPECT_EQ(b.status, 2);
  EXPECT_NE(b.err.find("NAMELINKS_CONSOLE=\"koi8-r\" is not a value"), std::string::npos) << b.err;
  EXPECT_FALSE(fs::exists("rvd.html"));
  EXPECT_EQ(viewer(". > /dev/null", "NAMELINKS_CONSOLE=UTF-8").status, 0);
}
#endif

TEST(ViewerHostileUse, OptionValuesOutsideTheirRangeAreRefused) {
  ScratchDir dir;
  ScratchDir::write("rvd.txt", histogram());
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--repeats", "--mismatch", "nan", "."},
        {"--repeats", "--mismatch", "inf", "."},
        {"--istep", "-5", "."},
        {"--istep", "1000", "."}}) {
    const Cli r = cli(args);
    EXPECT_EQ(r.status, 2) << args[1] << " " << args[2];
  }
  EXPECT_FALSE(fs::exists("rvd.html"));
  EXPECT_EQ(cli({"--istep", "0", "."}).status, 0);
  EXPECT_EQ(cli({"--istep", "100", "."}).status, 0);
}

}  // namespace
}  // namespace nl::view
