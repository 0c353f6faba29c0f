// The command line through the binary: help and version, a wrong command
// line, and output to a device that takes nothing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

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
    EXPECT_NE(r.err.find("usage: namelinks"), std::string::npos) << args << ": " << r.err;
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

}  // namespace
}  // namespace nl
