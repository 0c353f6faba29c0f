#include "io/folder_lock.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "io/notice.hpp"
#include "support/harness.hpp"
#include "support/scratch_dir.hpp"

namespace nl {
namespace {

// flock(2) locks belong to an open file description, so a second lock in
// the same process meets the first as another run would.
TEST(FolderLock, ASecondLockOnTheFolderIsRefusedUntilTheFirstGoes) {
  test::ScratchDir dir;
  {
    FolderLock first(".");
    ASSERT_EQ(first.state(), FolderLock::State::held) << first.detail();
    FolderLock second(".");
    EXPECT_EQ(second.state(), FolderLock::State::busy);
    EXPECT_EQ(second.folder(), std::filesystem::current_path().string());
  }
  FolderLock again(".");
  EXPECT_EQ(again.state(), FolderLock::State::held);
  // Nothing was added to the folder.
  EXPECT_TRUE(std::filesystem::is_empty("."));
}

// While the run waits for the answer 1 or 2 the viewer's writing commands
// may work in the folder; a second run may not; once the answer is read, the
// viewer is refused again.
TEST(FolderLock, AtThePromptTheViewerIsLetInAndASecondRunIsNot) {
  test::ScratchDir dir;
  FolderLock run(".");
  ASSERT_EQ(run.state(), FolderLock::State::held);
  set_run_lock(&run);
  EXPECT_EQ(FolderLock(".", FolderLock::Kind::viewer).state(), FolderLock::State::busy);
  {
    const ViewerMayWrite waiting;
    EXPECT_EQ(FolderLock(".", FolderLock::Kind::viewer).state(), FolderLock::State::held);
    EXPECT_EQ(FolderLock(".").state(), FolderLock::State::busy);
  }
  EXPECT_EQ(FolderLock(".", FolderLock::Kind::viewer).state(), FolderLock::State::busy);
  set_run_lock(nullptr);
}

TEST(FolderLock, ARunInABusyFolderRefusesAtOnceAndWritesNothing) {
  test::ScratchDir dir;
  FolderLock held(".");
  ASSERT_EQ(held.state(), FolderLock::State::held);
  const std::string folder = std::filesystem::current_path().string();
  const std::string cmd = std::string("'") + NAMELINKS_BINARY +
                          "' < /dev/null > out.txt 2> err.txt; echo $? > status.txt";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_EQ(test::ScratchDir::read("status.txt"), "1\n");
  EXPECT_EQ(test::ScratchDir::read("out.txt"), "");
  const std::string err = test::ScratchDir::read("err.txt");
  EXPECT_NE(err.find(for_stderr("папка " + folder + " занята")), std::string::npos) << err;
  // No alphabet file was created: the run did not start.
  EXPECT_FALSE(test::ScratchDir::exists("azbuka_win.txt"));
}

}  // namespace
}  // namespace nl

namespace nl {
namespace {

// The moment between the run's failed try to take its folder lock back and
// its wait for it: a viewer command still writes. A second run tried then
// must be refused, and the viewer command then ends so that the run gets on.
std::optional<FolderLock>* g_writing_viewer = nullptr;
FolderLock::State g_second_run = FolderLock::State::not_locked;
void second_run_while_the_viewer_writes() {
  g_second_run = FolderLock(".").state();
  g_writing_viewer->reset();
}

TEST(FolderLock, TheRunIsNeverWithoutItsLockWhileItWaitsForTheViewer) {
  test::ScratchDir dir;
  FolderLock run(".");
  ASSERT_EQ(run.state(), FolderLock::State::held);
  set_run_lock(&run);
  std::optional<FolderLock> viewer;
  g_writing_viewer = &viewer;
  set_take_back_hook(second_run_while_the_viewer_writes);
  testing::internal::CaptureStderr();
  {
    const ViewerMayWrite waiting;
    viewer.emplace(".", FolderLock::Kind::viewer);
    ASSERT_EQ(viewer->state(), FolderLock::State::held);
    // A second viewer command waits for the first.
    EXPECT_EQ(FolderLock(".", FolderLock::Kind::viewer).state(), FolderLock::State::busy);
  }
  const std::string err = testing::internal::GetCapturedStderr();
  set_take_back_hook(nullptr);
  set_run_lock(nullptr);
  EXPECT_EQ(g_second_run, FolderLock::State::busy);
  EXPECT_FALSE(viewer.has_value());
  EXPECT_NE(err.find(for_stderr("namelinks-view ещё пишет в папке " + run.folder() + "; расчёт ждёт")),
            std::string::npos)
      << err;
  // The run computes again: the viewer and a second run are refused.
  EXPECT_EQ(FolderLock(".", FolderLock::Kind::viewer).state(), FolderLock::State::busy);
  EXPECT_EQ(FolderLock(".").state(), FolderLock::State::busy);
}

}  // namespace
}  // namespace nl
