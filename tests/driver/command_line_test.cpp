// The command line through the binary: help and version, a wrong command
// line, and output to a device that takes nothing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "io/terminal.hpp"
#include "support/harness.hpp"

namespace nl {
namespace {

int status_of(const std::string& shell_command) {
  const int raw = std::system(shell_command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(CommandLine, WrongArgumentsGiveTheUsageAndStatusTwo) {
  for (const char* args : {"extra", "--no-such-flag", "-x"}) {
    test::RunResult r = test::run_namelinks({}, "", args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_NE(r.err.find(people_text_to_cp866("вызов: namelinks")), std::string::npos) << args << ": " << r.err;
    EXPECT_TRUE(r.out.empty()) << args;
    EXPECT_TRUE(r.files.empty()) << args;
  }
}

TEST(CommandLine, HelpAndVersionToAFullDeviceAreStatusOne) {
  if (status_of("test -w /dev/full") != 0) GTEST_SKIP() << "no /dev/full";
  for (const char* args : {"--help", "--version"}) {
    const std::string cmd =
        std::string("'") + NAMELINKS_BINARY + "' " + args + " > /dev/full 2>/dev/null";
    EXPECT_EQ(status_of(cmd), 1) << args;
  }
}

// The help and the findings of `check` are texts for people: in a UTF-8
// locale they come out in UTF-8 also into a pipe, unless the console is set
// to CP866; in another locale in CP866.
TEST(CommandLine, TextsForPeopleOnStandardOutputFollowTheLocale) {
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
  std::setlocale(LC_CTYPE, "C");
  struct Case {
    const char* args;
    const char* env;
    const char* text;  // UTF-8
    bool utf8;
  };
  const Case cases[] = {
      {"--help", "LC_ALL=C.UTF-8", "справк", true},
      {"--help", "LC_ALL=C.UTF-8 NAMELINKS_CONSOLE=cp866", "справк", false},
      {"--help", "LC_ALL=C", "справк", false},
      {"check", "LC_ALL=C.UTF-8", "Итог:", true},
      {"check", "LC_ALL=C", "Итог:", false},
  };
  for (const Case& c : cases) {
    const test::RunResult r = test::run_namelinks({}, "", c.args, c.env);
    const std::string want = c.utf8 ? std::string(c.text) : utf8_to_cp866(c.text);
    EXPECT_NE(r.out.find(want), std::string::npos) << c.args << " with " << c.env;
  }
  // Every heading of a command's help in the language of the texts, the
  // survey's commands' too.
  for (const char* args : {"--help", "import --help", "survey --help", "survey run --help", "survey report --help"}) {
    const test::RunResult r = test::run_namelinks({}, "", args, "LC_ALL=C.UTF-8");
    EXPECT_EQ(r.out.find("Options"), std::string::npos) << args << ":\n" << r.out;
    EXPECT_NE(r.out.find("Параметры:"), std::string::npos) << args << ":\n" << r.out;
  }
}

}  // namespace
}  // namespace nl
