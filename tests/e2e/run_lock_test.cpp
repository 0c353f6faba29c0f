// The folder's locks with the real program: while a run waits at the
// histogram's prompt a viewer command may write; when the answer comes while
// it still writes, the run says so and waits, a second run is refused all
// the while, and the run goes on once the viewer command ends.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#include "e2e/bad_input_run.hpp"
#include "io/folder_lock.hpp"
#include "io/notice.hpp"
#include "support/scratch_dir.hpp"

namespace nl::test {
namespace {

namespace fs = std::filesystem;

// Waits (at most 30 s) for `ready`.
template <class Ready>
bool within_30s(Ready ready) {
  for (int i = 0; i < 3000; ++i) {
    if (ready()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// The status of namelinks started in `dir` with no answers.
int second_run(const fs::path& dir) {
  const std::string cmd = "cd '" + dir.string() + "' && '" + NAMELINKS_BINARY + "' < /dev/null > /dev/null 2>&1";
  const int raw = std::system(cmd.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(RunLock, AnAnswerWhileTheViewerWritesWaitsForItAndASecondRunIsRefusedThroughout) {
  const bad_input::Workdir s = bad_input::complete_run();
  TempDir temp;
  const fs::path dir = temp.path();
  for (const auto& [name, bytes] : s.files) temp.write(name, bytes);
  int in[2];
  ASSERT_EQ(pipe(in), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    close(in[0]);
    close(in[1]);
    const int out = open((dir / ".stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open((dir / ".stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(err, 2);
    if (chdir(dir.c_str()) != 0) _exit(99);
    execl(NAMELINKS_BINARY, NAMELINKS_BINARY, static_cast<char*>(nullptr));
    _exit(98);
  }
  close(in[0]);
  signal(SIGPIPE, SIG_IGN);  // a run that ended early shows as a failed check, not a killed test
  // A run left behind by a failed check is ended with the test.
  bool ended = false;
  struct Reaper {
    pid_t pid;
    bool& ended;
    int answers;
    ~Reaper() {
      if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
      }
      close(answers);
    }
  } reaper{pid, ended, in[1]};
  auto answer = [&](const std::string& a) { ASSERT_EQ(write(in[1], a.data(), a.size()), ssize_t(a.size())); };
  auto err = [&] { return get_bytes(dir / ".stderr"); };
  answer("0\n1\n");

  // At the histogram's prompt (its hint on stderr comes just before it) a
  // viewer command takes the folder.
  ASSERT_TRUE(within_30s([&] { return err().find("Barplot.rvd") != std::string::npos; })) << err();
  std::optional<FolderLock> viewer;
  ASSERT_TRUE(within_30s([&] {
    viewer.emplace(dir.string(), FolderLock::Kind::viewer);
    return viewer->state() == FolderLock::State::held;
  })) << err();
  EXPECT_EQ(second_run(dir), 1);
  answer("1\n");
  ASSERT_TRUE(within_30s([&] { return err().find(for_stderr("namelinks-view ещё пишет")) != std::string::npos; }))
      << err();
  EXPECT_EQ(second_run(dir), 1);
  EXPECT_FALSE(fs::exists(dir / "sviazi.txt"));  // the matrix pass has not begun
  viewer.reset();
  answer("2\n");
  int raw = 0;
  ASSERT_TRUE(ended = within_30s([&] { return waitpid(pid, &raw, WNOHANG) == pid; })) << err();
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << err();
  EXPECT_FALSE(fs::is_empty(dir / "gist_m_y.txt"));  // the matrix pass ran after the wait
}

}  // namespace
}  // namespace nl::test
