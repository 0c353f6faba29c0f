// The console as people meet it: the program on a pseudo-terminal in UTF-8
// mode (readable Russian, prompts on the screen before an answer is typed),
// on a terminal in CP866 mode (the golden bytes), and through a pipe (the
// first progress counter of a long stage arrives while the stage runs).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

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

// A list whose distance stage takes about a second; the run ends right after
// it (no parameter file). The first "i=" counter must come out of the pipe
// well before the stage's end, not with it.
TEST(ConsoleThroughAPipe, TheFirstDistanceCounterArrivesWhileTheStageRuns) {
  const int working = kSanitized ? 500 : 1500;
  const int linking = kSanitized ? 800 : 2500;
  std::set<std::string> names;
  uint32_t seed = 12345;
  auto next_name = [&] {
    for (;;) {
      std::string n;
      seed = seed * 1103515245u + 12345u;
      const int len = 6 + static_cast<int>((seed >> 16) % 7);
      for (int i = 0; i < len; ++i) {
        seed = seed * 1103515245u + 12345u;
        n.push_back(static_cast<char>(0xC0 + (seed >> 16) % 32));  // CP1251 capitals
      }
      if (names.insert(n).second) return n;
    }
  };
  auto list = [&](int number, int entries) {
    std::string s = std::to_string(number) + " \"L" + std::to_string(number) + "\"\r\n";
    for (int i = 1; i <= entries; ++i) {
      s += next_name() + " " + std::to_string(i) + " " + std::to_string(i) + "\r\n";
    }
    return s;
  };
  Files inputs = standard_alphabets();
  inputs["rv-spsk-1.TXT"] = list(1, working);
  inputs["rv-spsk-2.TXT"] = list(2, linking);
  inputs["answers"] = "0\n2\n";
  TempFolder folder(inputs);

  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (chdir(folder.dir.c_str()) != 0) _exit(126);
    int in = open("answers", O_RDONLY);
    dup2(in, 0);
    dup2(out[1], 1);
    close(out[0]);
    setenv("NAMELINKS_THREADS", "1", 1);
    unsetenv("NAMELINKS_CONSOLE");
    execl(NAMELINKS_BINARY, NAMELINKS_BINARY, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  std::string got;
  Clock::time_point first_counter{};
  Clock::time_point stage_end{};
  char buf[65536];
  for (;;) {
    ssize_t n = read(out[0], buf, sizeof buf);
    if (n <= 0) break;
    const Clock::time_point t = Clock::now();
    got.append(buf, static_cast<size_t>(n));
    if (first_counter == Clock::time_point{} && got.find(" i=          1\r\n") != std::string::npos)
      first_counter = t;
    if (stage_end == Clock::time_point{} && got.find("(ncros)") != std::string::npos)
      stage_end = t;
  }
  close(out[0]);
  int raw = 0;
  waitpid(pid, &raw, 0);
  ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << got;
  ASSERT_NE(first_counter, Clock::time_point{}) << got;
  ASSERT_NE(stage_end, Clock::time_point{}) << got;
  const double ahead = std::chrono::duration<double>(stage_end - first_counter).count();
  EXPECT_GT(ahead, 0.2) << "the first counter came only " << ahead << " s before the stage's end";
}

}  // namespace
}  // namespace nl::test
