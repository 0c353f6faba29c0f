// The two complete reference runs: every file the run leaves behind, the
// console and the exit status must match byte for byte, and no other file
// may be left.
#include <gtest/gtest.h>

#include <set>

#include "support/harness.hpp"

namespace nl::test {
namespace {

// One run's inputs, its outcome and the reference files, held together so that the three tests
// below judge the same run.
struct GoldenRun {
  std::string name;
  RunResult result;
  Files input;
  Files expected;
};

// Runs the program on the first request for a name and keeps the outcome, so the tests for one
// sample share a single run within a process. The returned reference stays valid when another
// sample is added, because std::map does not move its elements.
const GoldenRun& golden(const std::string& name) {
  static std::map<std::string, GoldenRun> runs;
  auto it = runs.find(name);
  if (it == runs.end()) {
    GoldenRun g;
    g.name = name;
    g.input = read_folder(fixture_path("golden/" + name + "/input"));
    g.expected = read_folder(fixture_path("golden/" + name + "/expected"));
    // A sample without an "answers" file throws here, before anything is stored, so the next test
    // that asks for it tries again.
    std::string answers = g.input.at("answers");
    g.result = run_namelinks(g.input, answers);
    it = runs.emplace(name, std::move(g)).first;
  }
  return it->second;
}

// Index of the first differing byte, for a readable failure.
std::string first_difference(const std::string& a, const std::string& b) {
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  // Starts up to 40 bytes before the difference: for i = 100 the excerpts cover bytes 60 to 139.
  // Since from never exceeds i, and i never exceeds either size, substr cannot throw, even when
  // one string is a prefix of the other.
  size_t from = i < 40 ? 0 : i - 40;
  return "sizes " + std::to_string(a.size()) + " vs " + std::to_string(b.size()) +
         ", first difference at byte " + std::to_string(i) + "\n  got:      [" +
         a.substr(from, 80) + "]\n  expected: [" + b.substr(from, 80) + "]";
}

class GoldenTest : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenTest, ConsoleAndExitStatus) {
  const GoldenRun& g = golden(GetParam());
  // The newline is part of the comparison: status 0 matches only a file holding "0\n".
  EXPECT_EQ(std::to_string(g.result.status) + "\n", g.expected.at("exit-status.txt"))
      << g.result.err;
  const std::string& want = g.expected.at("console.txt");
  EXPECT_TRUE(g.result.out == want) << first_difference(g.result.out, want);
}

TEST_P(GoldenTest, EveryFileMatches) {
  const GoldenRun& g = golden(GetParam());
  for (const auto& [name, bytes] : g.expected) {
    // These two hold the console and the status, which ConsoleAndExitStatus compares.
    if (name == "console.txt" || name == "exit-status.txt") continue;
    auto it = g.result.files.find(name);
    if (it == g.result.files.end()) {
      ADD_FAILURE() << name << " is missing";
      continue;
    }
    EXPECT_TRUE(it->second == bytes) << name << ": " << first_difference(it->second, bytes);
  }
}

TEST_P(GoldenTest, NoOtherFilesAreLeft) {
  const GoldenRun& g = golden(GetParam());
  std::set<std::string> allowed;
  for (const auto& [name, bytes] : g.input) allowed.insert(name);
  for (const auto& [name, bytes] : g.expected) allowed.insert(name);
  allowed.erase("answers");
  for (const auto& [name, bytes] : g.result.files) {
    EXPECT_TRUE(allowed.count(name) == 1 || name == "answers") << "unexpected file " << name;
  }
  for (const auto& [name, bytes] : g.input) {
    // An input that is also among the expected files is compared by EveryFileMatches, so the run
    // may rewrite it; the others must keep their bytes.
    if (name == "answers" || g.expected.count(name)) continue;
    auto it = g.result.files.find(name);
    // ASSERT, not EXPECT, because the next line dereferences the iterator.
    ASSERT_NE(it, g.result.files.end()) << name;
    EXPECT_EQ(it->second, bytes) << "input file " << name << " was changed";
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, GoldenTest, ::testing::Values("sample-a", "sample-b"),
                         [](const auto& info) {
                           // GoogleTest allows no hyphen in a test name, so "sample-a" is shown as
                           // sample_a; GetParam() still gives the hyphenated folder name.
                           std::string n = info.param;
                           for (char& c : n)
                             if (c == '-') c = '_';
                           return n;
                         });

}  // namespace
}  // namespace nl::test
