// An interrupted run: SIGINT, SIGTERM and SIGHUP remove the files the
// running stage had begun, leave the inputs and the finished results, say
// which stage was running on one stderr line, and end with 128 + the signal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "e2e/bad_input_run.hpp"
#include "io/notice.hpp"
#include "support/scratch_dir.hpp"

namespace nl::test {
namespace {

using namespace bad_input;
namespace fs = std::filesystem;

// The run in a folder of its own, its console input a pipe the test keeps
// open, so that the run waits at a prompt for answers that do not come.
class Interrupted {
 public:
  explicit Interrupted(const Workdir& s, const std::string& fifo = "") {
    for (const auto& [name, bytes] : s.files) temp_.write(name, bytes);
    if (!fifo.empty()) mkfifo((dir_ / fifo).c_str(), 0644);
    int in[2];
    if (pipe(in) != 0) throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      close(in[0]);
      close(in[1]);
      const int out = open((dir_ / ".stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err = open((dir_ / ".stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(out, 1);
      dup2(err, 2);
      if (chdir(dir_.c_str()) != 0) _exit(99);
      execl(NAMELINKS_BINARY, NAMELINKS_BINARY, static_cast<char*>(nullptr));
      _exit(98);
    }
    close(in[0]);
    answers_ = in[1];
    const ssize_t n = write(answers_, s.answers.data(), s.answers.size());
    EXPECT_EQ(n, static_cast<ssize_t>(s.answers.size()));
  }
  ~Interrupted() {
    if (pid_ > 0 && !waited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (answers_ >= 0) close(answers_);
  }

  // Waits (at most 30 s) until `name` is in the folder.
  bool wait_for(const std::string& name) const {
    for (int i = 0; i < 3000; ++i) {
      if (fs::exists(dir_ / name) && fs::file_size(dir_ / name) > 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  // Waits (at most 30 s) until the console shows `text`.
  bool wait_for_console(const std::string& text) const {
    for (int i = 0; i < 3000; ++i) {
      if (fs::exists(dir_ / ".stdout") &&
          read_file((dir_ / ".stdout").string()).find(text) != std::string::npos) {
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  // Sends the signal and gives the exit status (-1 if the run did not exit).
  int interrupt(int sig) {
    kill(pid_, sig);
    int raw = 0;
    waitpid(pid_, &raw, 0);
    waited_ = true;
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  std::string err() const { return read_file((dir_ / ".stderr").string()); }
  Files files() const {
    Files f = read_folder(dir_.string());
    f.erase(".stdout");
    f.erase(".stderr");
    return f;
  }
  bool has(const std::string& name) const { return fs::exists(dir_ / name); }

 private:
  TempDir temp_;
  const fs::path dir_ = temp_.path();
  pid_t pid_ = -1;
  int answers_ = -1;
  bool waited_ = false;
};

// At the first prompt the list stage has its three logs open: they go; the
// inputs stay as they were.
TEST(Interrupt, AtThePromptOfTheListStageItsOpenLogsGo) {
  struct Case {
    int sig;
    int status;
    const char* name;
  } cases[] = {{SIGINT, 130, "SIGINT"}, {SIGTERM, 143, "SIGTERM"}, {SIGHUP, 129, "SIGHUP"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Workdir s = complete_run();
    s.answers = "";
    Interrupted run(s);
    ASSERT_TRUE(run.wait_for(".stdout"));  // the console is flushed at the prompt
    EXPECT_EQ(run.interrupt(c.sig), c.status);
    const std::string err = run.err();
    // One line says it, the last one (the check's warnings may come before).
    const std::string said = for_stderr("прервано");
    EXPECT_EQ(bad_input::count_of(err, said), 1u) << err;
    EXPECT_EQ(err.find('\n', err.find(said)), err.size() - 1) << err;
    EXPECT_NE(err.find(for_stderr(std::string("прервано (") + c.name +
                                  ") на этапе \"чтение списков\"; удалены начатые этапом файлы: 3\n")),
              std::string::npos)
        << err;
    Files left = run.files();
    for (const char* gone : {"temp-10u.TXT", "temp-11u.TXT", "temp-12u.TXT"}) {
      EXPECT_EQ(left.count(gone), 0u) << gone;
    }
    for (const auto& [name, bytes] : s.files) EXPECT_TRUE(left.at(name) == bytes) << name;
    // The console alphabets were created empty at the start: finished, kept.
    EXPECT_EQ(left.size(), s.files.size() + 2);
  }
}

// At the weight prompt the list stage has ended: its logs are finished and
// stay; the distance stage's open log goes.
TEST(Interrupt, AtTheWeightPromptTheFinishedListStageKeepsItsLogs) {
  Workdir s = complete_run();
  s.answers = "0\n";
  Interrupted run(s);
  ASSERT_TRUE(run.wait_for_console(win("если вес любой замены равен 1")));
  EXPECT_EQ(run.interrupt(SIGINT), 130);
  EXPECT_NE(run.err().find(for_stderr("прервано (SIGINT) на этапе \"расстояния между именами\"; "
                                      "удалены начатые этапом файлы: 1\n")),
            std::string::npos)
      << run.err();
  EXPECT_FALSE(run.has("temp-20d.txt"));
  for (const char* kept : {"temp-10u.TXT", "temp-11u.TXT", "temp-12u.TXT"}) {
    EXPECT_TRUE(run.has(kept)) << kept;
  }
}

// At the histogram prompt the histogram is a finished result: an interrupt
// (Ctrl-C, or the window closed) keeps it for the next run to look at.
TEST(Interrupt, AtTheHistogramPromptTheHistogramStays) {
  Workdir s = complete_run();
  Workdir ended = s;
  ended.answers = "0\n1\n2\n";
  const RunResult finished = run(ended);
  ASSERT_EQ(finished.status, 0);
  s.answers = "0\n1\n";
  Interrupted run(s);
  ASSERT_TRUE(run.wait_for_console(win("ВВЕДИТЕ ЗДЕСЬ 1 ДЛЯ РАСЧЕТА МАТРИЦЫ СВЯЗЕЙ")));
  EXPECT_EQ(run.interrupt(SIGHUP), 129);
  const Files left = run.files();
  for (const char* kept : {"rvd.txt", "$rvd0001_0002_L2_01-01-00-01-06.txt"}) {
    ASSERT_EQ(left.count(kept), 1u) << kept;
    EXPECT_TRUE(left.at(kept) == finished.files.at(kept)) << kept;
  }
}

// In a matrix pass, held while the grey image waits to be opened (a FIFO no
// one reads): the pass's links table, time matrix, black-and-white image,
// strong-link tables and logs go; what the run had finished before the
// answer "1" stays byte for byte.
TEST(Interrupt, InAMatrixPassEveryFileOfThePassGoes) {
  const std::string grey = "@0001_0002_L2_01-01-00-01-06_050050050050050050.bmp";
  Workdir s = complete_run();
  Workdir ended = s;
  ended.answers = "0\n1\n2\n";  // the run that ends at the histogram prompt
  const RunResult before_pass = run(ended);
  ASSERT_EQ(before_pass.status, 0);

  Interrupted run(s, grey);
  ASSERT_TRUE(run.wait_for("#0001_0002_L2_01-01-00-01-06_050050050050050050.bmp"));
  EXPECT_EQ(run.interrupt(SIGTERM), 143);
  EXPECT_NE(run.err().find(for_stderr("прервано (SIGTERM) на этапе \"проход матрицы связей")),
            std::string::npos)
      << run.err();
  Files left = run.files();
  // The FIFO standing for the grey image is the test's own: it goes when the
  // signal finds the image's open already begun, and stays when it comes
  // earlier (the files below do not hold it: it is no regular file).
  for (const char* gone : {"sviazi.txt", "m_vrem.txt", "gist_m_y.txt", "temp-50m.txt",
                           "temp-51m.txt", "temp-54b.txt"}) {
    EXPECT_FALSE(run.has(gone)) << gone;
  }
  ASSERT_EQ(left.size(), before_pass.files.size());
  for (const auto& [name, bytes] : before_pass.files) {
    ASSERT_EQ(left.count(name), 1u) << name;
    EXPECT_TRUE(left.at(name) == bytes) << name;
  }
}

// The console's reader gone, as with `namelinks < answers | head -c N`:
// the next console write ends the run as an interruption does (the begun
// files removed, one line, status 141). The pipe is closed once the
// normalisation has said its result; the histogram (rvd.txt a FIFO, whose
// open waits for the test) is begun after it.
TEST(Interrupt, AClosedConsolePipeEndsTheRunWithoutHalfMadeFiles) {
  const Workdir s = complete_run();
  TempDir temp;
  const fs::path& dir = temp.path();
  for (const auto& [name, bytes] : s.files) temp.write(name, bytes);
  temp.write(".answers", s.answers);
  ASSERT_EQ(mkfifo((dir / "rvd.txt").c_str(), 0644), 0);
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(99);
    dup2(open(".answers", O_RDONLY), 0);
    dup2(open(".stderr", O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    execl(NAMELINKS_BINARY, NAMELINKS_BINARY, static_cast<char*>(nullptr));
    _exit(98);
  }
  close(out[1]);
  std::string console;
  char buf[4096];
  for (ssize_t n; console.find(" norm = ") == std::string::npos && (n = read(out[0], buf, sizeof buf)) > 0;) {
    console.append(buf, static_cast<size_t>(n));
  }
  close(out[0]);
  const int histogram = open((dir / "rvd.txt").c_str(), O_RDONLY | O_NONBLOCK);  // lets its open go on
  int raw = 0;
  waitpid(pid, &raw, 0);
  close(histogram);
  ASSERT_NE(console.find(" norm = "), std::string::npos) << console;
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 141);
  const std::string err = temp.read(".stderr");
  EXPECT_EQ(count_of(err, for_stderr("прервано")), 1u) << err;
  EXPECT_NE(err.find(for_stderr("прервано (SIGPIPE: закрыт канал, в который шёл вывод) на этапе "
                                "\"гистограмма\"; удалены начатые этапом файлы: ")),
            std::string::npos)
      << err;
  EXPECT_FALSE(fs::exists(dir / "$rvd0001_0002_L2_01-01-00-01-06.txt"));
  EXPECT_FALSE(fs::is_regular_file(dir / "rvd.txt"));
  EXPECT_FALSE(fs::exists(dir / "temp-42g.txt"));
  for (const auto& [name, bytes] : s.files) EXPECT_EQ(temp.read(name), bytes) << name;
}

}  // namespace
}  // namespace nl::test
