// The programs installed like a Linux tool (`cmake --install --prefix`):
// from the prefix alone a folder is made ready with `namelinks init`, both
// lists are imported from the installed example tables, the folder is
// checked and run; the installed manual pages read with `man -l`, and the
// installed bash completion completes `namelinks-view --`.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "support/scratch_dir.hpp"

namespace nl::test {
namespace {

namespace fs = std::filesystem;

int shell(const std::string& command) {
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

std::string sh_word(const fs::path& p) { return "'" + p.string() + "'"; }

// One installation for the tests of this file, in a prefix of its own.
class Installed : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    prefix_ = new TempDir;
    installed_ = shell(std::string("'") + NAMELINKS_CMAKE + "' --install '" + NAMELINKS_BUILD_DIR +
                       "' --prefix " + sh_word(prefix_->path()) + " > " +
                       sh_word(prefix_->path() / "install.log") + " 2>&1") == 0;
  }
  static void TearDownTestSuite() {
    delete prefix_;
    prefix_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(installed_) << prefix_->read("install.log"); }
  static fs::path prefix() { return prefix_->path(); }
  // A command of the installed programs in `folder`, its standard error
  // and output kept beside it.
  static int run(const fs::path& folder, const std::string& command, const std::string& input = "") {
    put_bytes(folder / ".in", input);
    return shell("cd " + sh_word(folder) + " && LC_ALL= LANG=C.UTF-8 PATH=" + sh_word(prefix() / "bin") +
                 ":\"$PATH\" " + command + " < .in > .out 2> .err");
  }

 private:
  static TempDir* prefix_;
  static bool installed_;
};
TempDir* Installed::prefix_ = nullptr;
bool Installed::installed_ = false;

TEST_F(Installed, InitImportTwiceCheckAndARunFromThePrefixAlone) {
  const TempDir work;
  const fs::path folder = work.path() / "run";
  ASSERT_EQ(run(work.path(), "namelinks init run"), 0) << get_bytes(work.path() / ".err");
  for (const char* name : {"azbuka-mal.TXT", "azbuka-bol.TXT", "azbuka_win.txt", "azbuka_dos.txt",
                           "rv-param.txt", "rv-porog.txt", "ПРОЧТИ.txt"}) {
    EXPECT_TRUE(fs::is_regular_file(folder / name)) << name;
  }
  const fs::path tables = prefix() / "share/namelinks/examples/sources";
  ASSERT_EQ(run(folder, "namelinks import " + sh_word(tables / "popes.tsv") +
                            " --number 1 --title 'Папы римские'"),
            0)
      << get_bytes(folder / ".err");
  ASSERT_EQ(run(folder, "namelinks import " + sh_word(tables / "patriarchs_constantinople.tsv") +
                            " --number 2 --title 'Патриархи'"),
            0)
      << get_bytes(folder / ".err");
  EXPECT_TRUE(fs::is_regular_file(folder / "rv-spsk-1.TXT.source"));
  EXPECT_EQ(run(folder, "namelinks check"), 0) << get_bytes(folder / ".out");
  EXPECT_NE(get_bytes(folder / ".out").find("найдено 0 ошибок"), std::string::npos)
      << get_bytes(folder / ".out");
  // The histogram, one matrix pass with the threshold init wrote, the end.
  EXPECT_EQ(run(folder, "namelinks", "0\n1\n1\n2\n"), 0) << get_bytes(folder / ".err");
  EXPECT_TRUE(fs::is_regular_file(folder / "rvd.txt"));
  size_t images = 0;
  for (const auto& e : fs::directory_iterator(folder)) images += e.path().extension() == ".bmp";
  EXPECT_EQ(images, 2u);
  // The viewer finds its catalogues too: English on asking.
  EXPECT_EQ(run(folder, "namelinks-view --lang en ."), 0) << get_bytes(folder / ".err");
  EXPECT_NE(get_bytes(folder / "rvd.html").find("lang=\"en\""), std::string::npos);
}

TEST_F(Installed, TheManualPagesRead) {
  if (shell("command -v man > /dev/null") != 0) GTEST_SKIP() << "this machine has no man";
  for (const char* page : {"namelinks", "namelinks-view"}) {
    const fs::path file = prefix() / "share/man/man1" / (std::string(page) + ".1");
    ASSERT_TRUE(fs::is_regular_file(file)) << file;
    const TempDir out;
    ASSERT_EQ(shell("MANPAGER=cat MANWIDTH=80 man -l " + sh_word(file) + " > " +
                    sh_word(out.path() / "page") + " 2> " + sh_word(out.path() / "err")),
              0)
        << out.read("err");
    const std::string text = out.read("page");
    EXPECT_NE(text.find("NAME"), std::string::npos) << page;
    EXPECT_NE(text.find("SEE ALSO"), std::string::npos) << page;
    EXPECT_NE(text.find(std::string(page) == "namelinks" ? "namelinks import" : "namelinks-view --png"),
              std::string::npos)
        << text.substr(0, 2000);
    // The help's letters beyond ASCII stay themselves in the page's source
    // (help2man in a locale of UTF-8, whatever the build's): no "??".
    const std::string source = get_bytes(file);
    EXPECT_EQ(source.find("??"), std::string::npos) << page;
  }
  EXPECT_NE(get_bytes(prefix() / "share/man/man1/namelinks.1").find("write е for ё"), std::string::npos);
}

TEST_F(Installed, BashCompletesTheViewersModesAndOptions) {
  if (shell("command -v bash > /dev/null") != 0) GTEST_SKIP() << "this machine has no bash";
  const fs::path script = prefix() / "share/bash-completion/completions/namelinks-view";
  ASSERT_TRUE(fs::is_regular_file(script));
  const TempDir out;
  out.write("complete.sh", "source " + sh_word(script) +
                               "\nCOMP_WORDS=(namelinks-view --); COMP_CWORD=1; _namelinks_view\n"
                               "printf '%s\\n' \"${COMPREPLY[@]}\"\n");
  ASSERT_EQ(shell("bash " + sh_word(out.path() / "complete.sh") + " > " + sh_word(out.path() / "words")), 0);
  std::set<std::string> words;
  std::istringstream in(out.read("words"));
  for (std::string w; std::getline(in, w);) words.insert(w);
  // Every option of the viewer's help is offered, and every mode.
  ASSERT_EQ(shell("LANG=C '" + (prefix() / "bin/namelinks-view").string() + "' --help > " +
                  sh_word(out.path() / "help")),
            0);
  const std::string help = out.read("help");
  const std::regex option("--[a-z][a-z0-9-]*");
  for (std::sregex_iterator it(help.begin(), help.end(), option), end; it != end; ++it) {
    EXPECT_EQ(words.count(it->str()), 1u) << it->str();
  }
  for (const char* mode : {"--png", "--write-thresholds", "--stretches", "--repeats"})
    EXPECT_EQ(words.count(mode), 1u) << mode;
}

// The values of an option and the options of each survey command, as a line
// typed so far completes them; results named "#....bmp" or "$rvd....txt"
// are inserted quoted (readline's filename handling).
TEST_F(Installed, BashCompletesValuesAndTheOptionsOfEachCommand) {
  if (shell("command -v bash > /dev/null") != 0) GTEST_SKIP() << "this machine has no bash";
  const fs::path script = prefix() / "share/bash-completion/completions/namelinks";
  struct Case {
    const char* line;     // the words typed, the last one being completed
    const char* offered;  // what is offered, sorted
  };
  const Case cases[] = {
      {"namelinks-view --stretches --format ''", "csv json tsv"},
      {"namelinks-view --stretches --null ''", "linking working"},
      {"namelinks survey run plan.toml --", "--format --help --jobs --lang --no-report"},
      {"namelinks survey jobs plan.toml --", "--help --program --slurm --threads"},
      {"namelinks survey report plan.toml --format ''", "csv json tsv"},
  };
  const TempDir out;
  for (const Case& c : cases) {
    const std::string line = c.line;
    const std::string function = line.rfind("namelinks-view", 0) == 0 ? "_namelinks_view" : "_namelinks";
    out.write("complete.sh", "source " + sh_word(script) + "\nCOMP_WORDS=(" + line +
                                 "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); " + function +
                                 "\nprintf '%s\\n' \"${COMPREPLY[@]}\" | LC_ALL=C sort | tr '\\n' ' '\n");
    ASSERT_EQ(shell("bash " + sh_word(out.path() / "complete.sh") + " > " + sh_word(out.path() / "words")), 0);
    EXPECT_EQ(out.read("words"), std::string(c.offered) + " ") << line;
  }
  out.write("complete.sh", "source " + sh_word(script) + "\ncomplete -p namelinks namelinks-view\n");
  ASSERT_EQ(shell("bash " + sh_word(out.path() / "complete.sh") + " > " + sh_word(out.path() / "words")), 0);
  const std::string registered = out.read("words");
  EXPECT_EQ(std::count(registered.begin(), registered.end(), '\n'), 2) << registered;
  for (size_t at = 0; (at = registered.find("complete ", at)) != std::string::npos; ++at)
    EXPECT_EQ(registered.compare(at, 21, "complete -o filenames"), 0) << registered;
}

}  // namespace
}  // namespace nl::test
