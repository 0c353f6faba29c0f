// The bundled example run with one worker thread and with several: every
// file, the console and the exit status must be the same.
#include <gtest/gtest.h>

#include "support/harness.hpp"

namespace nl::test {
namespace {

TEST(WorkerThreads, OneAndSeveralThreadsLeaveIdenticalFiles) {
  Files input = read_folder(fixture_path("../../examples"));
  const std::string answers = input.at("answers");
  input.erase("answers");
  input.erase("run-demo.sh");
  const RunResult one = run_namelinks(input, answers, "", "NAMELINKS_THREADS=1");
  const RunResult several = run_namelinks(input, answers, "", "NAMELINKS_THREADS=4");
  EXPECT_EQ(one.status, several.status);
  EXPECT_TRUE(one.out == several.out) << "console differs";
  ASSERT_EQ(one.files.size(), several.files.size());
  for (const auto& [name, bytes] : one.files) {
    auto it = several.files.find(name);
    ASSERT_NE(it, several.files.end()) << name;
    EXPECT_TRUE(it->second == bytes) << name << " differs";
  }
  EXPECT_EQ(one.files.count("rvd.txt"), 1u);
}

}  // namespace
}  // namespace nl::test
