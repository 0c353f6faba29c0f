// The console as people meet it: the program on a pseudo-terminal in UTF-8
// mode (readable Russian, prompts on the screen before an answer is typed),
// on a terminal in CP866 mode (the golden bytes), and through a pipe (a
// progress counter arrives while its stage runs).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "e2e/bad_input_run.hpp"
#include "support/harness.hpp"
#include "support/scratch_dir.hpp"

namespace nl::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

struct TempFolder {
  TempDir temp;
  const fs::path dir = temp.path();
  explicit TempFolder(const Files& files) {
    for (const auto& [name, bytes] : files) temp.write(name, bytes);
  }
};

Files golden_input(const std::string& run) {
  Files f = read_folder(fixture_path("golden/" + run + "/input"));
  f.erase("answers");
  return f;
}

// The program on a pseudo-terminal without echo and without output
// processing, so that what is read from it is exactly what the program wrote.
class PtyRun {
 public:
  // console_mode "" leaves NAMELINKS_CONSOLE unset; stdout_file sends the
  // console to that file of the folder, standard error staying on the terminal.
  // `quiet_stderr`: standard error away from the screen, which then shows the
  // console stream alone (the check's warnings go to standard error).
  PtyRun(const fs::path& dir, const std::string& console_mode, const char* stdout_file = nullptr,
         bool quiet_stderr = false) {
    struct winsize ws = {40, 100, 0, 0};
    // Lines as a terminal reads them (CR taken as the line end), no echo,
    // output as written; set before the program starts.
    struct termios t = {};
    t.c_iflag = ICRNL;
    t.c_cflag = CS8 | CREAD;
    t.c_lflag = ICANON | ISIG;
    t.c_cc[VINTR] = 3;
    t.c_cc[VEOF] = 4;
    t.c_cc[VERASE] = 127;
    t.c_cc[VKILL] = 21;
    t.c_cc[VMIN] = 1;
    cfsetispeed(&t, B38400);
    cfsetospeed(&t, B38400);
    pid_ = forkpty(&master_, nullptr, &t, &ws);
    if (pid_ < 0) throw std::runtime_error("forkpty failed");
    if (pid_ == 0) {
      if (chdir(dir.c_str()) != 0) _exit(126);
      if (console_mode.empty()) {
        unsetenv("NAMELINKS_CONSOLE");
      } else {
        setenv("NAMELINKS_CONSOLE", console_mode.c_str(), 1);
      }
      if (stdout_file != nullptr) {
        int fd = open(stdout_file, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || dup2(fd, 1) < 0) _exit(126);
      }
      if (quiet_stderr && !freopen("/dev/null", "w", stderr)) _exit(126);
      setenv("LANG", "C.UTF-8", 1);
      unsetenv("LC_ALL");
      execl(NAMELINKS_BINARY, NAMELINKS_BINARY, static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~PtyRun() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }

  // Reads until `text` is on the screen after the last answer typed; false
  // when it does not come within the time or the program ends first.
  bool wait_for(const std::string& text, double seconds = kSanitized ? 60 : 20) {
    const auto until =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (screen_.find(text, mark_) == std::string::npos) {
      if (!read_some(until)) return false;
    }
    return true;
  }
  // Types an answer (with its line end).
  void type(const std::string& bytes) {
    mark_ = screen_.size();
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Reads to the end and gives the exit status.
  int finish() {
    const auto until = Clock::now() + std::chrono::seconds(kSanitized ? 60 : 20);
    while (read_some(until)) {
    }
    int raw = 0;
    waitpid(pid_, &raw, 0);
    pid_ = -1;
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  const std::string& screen() const { return screen_; }

 private:
  bool read_some(Clock::time_point until) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    if (left.count() <= 0) return false;
    struct pollfd p = {master_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
    char buf[4096];
    ssize_t n = read(master_, buf, sizeof buf);
    if (n <= 0) return false;  // EIO once the program has ended
    screen_.append(buf, static_cast<size_t>(n));
    return true;
  }

  pid_t pid_ = -1;
  int master_ = -1;
  std::string screen_;
  size_t mark_ = 0;
};

bool valid_utf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const size_t len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : 0;
    if (len == 0 || i + len > s.size()) return false;
    for (size_t k = 1; k < len; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += len;
  }
  return true;
}

// Sample B typed on a UTF-8 terminal, each answer only once its prompt is on
// the screen; the answers end with CR LF or CR as terminals send them, and
// the re-asked answer "x" of the golden run is typed as a broken UTF-8 byte.
TEST(ConsoleOnATerminal, Utf8ModeShowsReadableRussianAndEachPromptBeforeItsAnswer) {
  TempFolder folder(golden_input("sample-b"));
  PtyRun run(folder.dir, "utf-8");
  const std::string weight_prompt = "если веса замен берутся из файла \"RV-VESA.TXT\", введите \"2\"";
  const std::string branch_prompt = "ВВЕДИТЕ ЗДЕСЬ 1 ДЛЯ РАСЧЕТА МАТРИЦЫ СВЯЗЕЙ,  2 - ДЛЯ ВЫХОДА";
  const struct {
    std::string prompt;
    std::string answer;
  } dialogue[] = {
      {"Упрощенный остов согласных     - введите 2", "0\r\n"},
      {weight_prompt, "3\r"},
      {weight_prompt, "1\r"},
      {branch_prompt, "\xff\r"},
      {branch_prompt, "1\r"},
      {branch_prompt, "1\r"},
      {branch_prompt, "2\r"},
  };
  for (const auto& step : dialogue) {
    ASSERT_TRUE(run.wait_for(step.prompt)) << "not on the screen: " << step.prompt << "\n"
                                           << run.screen();
    run.type(step.answer);
  }
  EXPECT_EQ(run.finish(), 0);
  const std::string& screen = run.screen();
  EXPECT_TRUE(valid_utf8(screen));
  for (const char* shown : {" Рабочий список RV-SPSK-1:", "SAMPLE_WORK",
                            " МЕЖИМЕННЫЕ РАССТОЯНИЯ ПОСЧИТАНЫ (DD_01 ОТРАБОТАЛА)",
                            "\r i= 15 / 15\r\n",  // the distance counters on one line
                            " ГИСТОРАММА СВЯЗЕЙ ПОСЧИТАНА И ЗАПИСАНА В ФАЙЛ RVD.TXT.",
                            "Stopped by user in GISTOGRAMMA\r\n"}) {
    EXPECT_NE(screen.find(shown), std::string::npos) << "missing: " << shown;
  }
  // The check's findings in the input files come before the dialogue.
  const size_t warning = screen.find("rv-spsk-2.TXT, строка 8: предупреждение:");
  ASSERT_NE(warning, std::string::npos) << screen;
  EXPECT_LT(warning, screen.find(" Рабочий список RV-SPSK-1:"));
  EXPECT_EQ(screen.find(" i=          1\r\n"), std::string::npos);  // no counter scrolls
  // The typed answers gave the same run as the golden one.
  const Files expected = read_folder(fixture_path("golden/sample-b/expected"));
  for (const auto& [name, bytes] : expected) {
    if (name == "console.txt" || name == "exit-status.txt") continue;
    EXPECT_TRUE(read_file((folder.dir / name).string()) == bytes) << name;
  }
}

TEST(ConsoleOnATerminal, Utf8ModeReadsATypedLetterAsCp866AndReportsItReadably) {
  TempFolder folder(golden_input("sample-b"));
  PtyRun run(folder.dir, "utf-8");
  ASSERT_TRUE(run.wait_for("Упрощенный остов согласных     - введите 2")) << run.screen();
  run.type("д\r");  // not a number: the read's error report, status 1
  EXPECT_EQ(run.finish(), 1);
  EXPECT_NE(run.screen().find("namelinks: ошибка при выполнении: не читается консоль"),
            std::string::npos)
      << run.screen();
  EXPECT_NE(run.screen().find("\"д\""), std::string::npos) << run.screen();
}

// The automatic choice with the console going to a file: the file gets the
// CP866 stream, the report on the terminal is readable all the same.
TEST(ConsoleOnATerminal, AutomaticModeExplainsOnTheTerminalWhenTheConsoleGoesToAFile) {
  TempFolder folder(golden_input("sample-b"));
  PtyRun run(folder.dir, "", "console.txt");
  run.type("д\r");
  EXPECT_EQ(run.finish(), 1);
  EXPECT_NE(run.screen().find("\"д\""), std::string::npos) << run.screen();
  const std::string console = read_file((folder.dir / "console.txt").string());
  EXPECT_NE(console.find("\x81\xa5\xa7 \xe3\xaf\xe0\xae\xe9\xa5\xad\xa8\xef"), std::string::npos)
      << "the console file holds CP866 (\"Без упрощения\")";
}

TEST(ConsoleOnATerminal, Cp866ModeGivesTheGoldenBytes) {
  for (const std::string name : {"sample-a", "sample-b"}) {
    TempFolder folder(golden_input(name));
    PtyRun run(folder.dir, "cp866", nullptr, true);
    run.type(read_file(fixture_path("golden/" + name + "/input/answers")));
    EXPECT_EQ(run.finish(), 0) << name;
    EXPECT_TRUE(run.screen() == read_file(fixture_path("golden/" + name + "/expected/console.txt")))
        << name;
  }
}

TEST(ConsoleMode, AWrongValueIsRefusedBeforeAnythingRuns) {
  const Files inputs = golden_input("sample-b");
  for (const std::string value : {"koi8-r", "''"}) {
    RunResult r = run_namelinks(inputs, "0\n1\n2\n", "", "NAMELINKS_CONSOLE=" + value);
    EXPECT_EQ(r.status, 2) << value;
    EXPECT_EQ(r.out, "") << value;
    EXPECT_NE(r.err.find("NAMELINKS_CONSOLE"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("auto"), std::string::npos) << r.err;
    std::set<std::string> left;
    for (const auto& [file, bytes] : r.files) left.insert(file);
    std::set<std::string> given;
    for (const auto& [file, bytes] : inputs) given.insert(file);
    EXPECT_EQ(left, given) << value;  // not even a log was begun
  }
}

// The last counter of the grey image's rows comes out of the pipe while the
// matrix pass is held: the image is a FIFO that the test opens but reads
// only once that counter has arrived, so the pass cannot end first, however
// fast the machine. No other record follows the counter before the image's
// held write: the display's timer writes it.
TEST(ConsoleThroughAPipe, AHeldBackCounterArrivesWhileTheStageIsHeld) {
  const bad_input::Workdir s = bad_input::complete_run();
  Files inputs = s.files;
  inputs["answers"] = s.answers;
  TempFolder folder(inputs);
  const fs::path grey = folder.dir / "@0001_0002_L2_01-01-00-01-06_050050050050050050.bmp";
  ASSERT_EQ(mkfifo(grey.c_str(), 0644), 0);
  const int image = open(grey.c_str(), O_RDONLY | O_NONBLOCK);  // the run's open does not wait
  ASSERT_GE(image, 0);

  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (chdir(folder.dir.c_str()) != 0) _exit(126);
    int in = open("answers", O_RDONLY);
    dup2(in, 0);
    dup2(out[1], 1);
    int err = open(".stderr", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(err, 2);
    close(out[0]);
    close(image);
    unsetenv("NAMELINKS_CONSOLE");
    execl(NAMELINKS_BINARY, NAMELINKS_BINARY, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  std::string got;
  auto read_until = [&](const std::string& text, size_t after) {
    const auto until = Clock::now() + std::chrono::seconds(kSanitized ? 120 : 60);  // against a hang
    while (got.find(text, after) == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
      struct pollfd p = {out[0], POLLIN, 0};
      if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
      char buf[65536];
      const ssize_t n = read(out[0], buf, sizeof buf);
      if (n <= 0) return false;
      got.append(buf, static_cast<size_t>(n));
    }
    return true;
  };
  const std::string bw_done = " 4) <bw_rv> finished (matrica)\r\n";
  const bool pass_begun = read_until(bw_done, 0);
  const bool counter_came = pass_begun && read_until(" i=          1\r\n", got.find(bw_done));
  // Still held: the run has not ended, and the pass has not said its end.
  const bool held = waitpid(pid, nullptr, WNOHANG) == 0 &&
                    got.find("5) <grey> and <matrica> finished (matrica)") == std::string::npos;

  // The image read to its end lets the run go on.
  fcntl(image, F_SETFL, fcntl(image, F_GETFL) & ~O_NONBLOCK);
  std::string image_bytes;
  char buf[65536];
  for (ssize_t n; (n = read(image, buf, sizeof buf)) > 0;) image_bytes.append(buf, static_cast<size_t>(n));
  close(image);
  read_until("Stopped by user in GISTOGRAMMA", 0);
  close(out[0]);
  int raw = 0;
  waitpid(pid, &raw, 0);
  ASSERT_TRUE(pass_begun) << got;
  EXPECT_TRUE(counter_came) << "the last row counter did not come while the image was held:\n" << got;
  EXPECT_TRUE(held);
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << got;
  EXPECT_EQ(image_bytes.size(), 1078u + 624u * 622u);  // headers, palette and the rows of the grey image
}

}  // namespace
}  // namespace nl::test
