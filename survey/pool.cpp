/*
 * Runs the unfinished combinations of a plan as child processes and keeps their tally. run_pool
 * fills the free slots, blocks in waitpid until a child ends, books the result in a PoolSummary
 * and goes round again until nothing runs. The signal handler only stores the signal number in
 * g_signal; the loop reads it to stop launching and to tell interrupted jobs from failed ones.
 * Messages go to `out` and the bar to standard error, so a message clears the bar first and draws
 * it again afterwards.
 */
#include "survey/pool.hpp"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <ostream>

#include "io/texts.hpp"
#include "survey/job.hpp"
#include "survey/process.hpp"
#include "parallel/usable_cpus.hpp"

namespace nl::survey {

namespace {

volatile sig_atomic_t g_signal = 0;
void on_signal(int sig) { g_signal = sig; }

// Seconds with two decimals, the separator of the language (0,38 / 0.38).
std::string seconds_text(double s) { return fixed_text(s, 2); }

struct Running {
  // Points into `all` of run_pool, which outlives the map and is not changed, so the pointer stays
  // valid after the entry is erased.
  const Combination* c;
  std::chrono::steady_clock::time_point start;
};

// The bar: "[#####.....] 5/8, с ошибкой 1, идут 2", rewritten in place.
void draw_bar(bool bar, const PoolSummary& s, size_t running) {
  if (!bar) return;
  const int32_t finished = s.done + s.already_done + s.failed;
  const int width = 30;
  // With 5 of 8 finished, 5 * 30 / 8 gives 18 filled cells and 12 dots. The 64-bit product can't
  // overflow, and an empty plan shows a full bar instead of dividing by zero.
  const int filled = s.total > 0 ? int(int64_t(finished) * width / s.total) : width;
  std::string line = "\r\033[K[" + std::string(size_t(filled), '#') + std::string(size_t(width - filled), '.') + "] " +
                     std::to_string(finished) + "/" + std::to_string(s.total);
  if (s.failed) line += ", " + trf("с ошибкой {n}", {{"n", std::to_string(s.failed)}});
  if (running) line += ", " + trf("идут {n}", {{"n", std::to_string(running)}});
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

void clear_bar(bool bar) {
  if (!bar) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
}

}  // namespace

int32_t usable_cpus() { return std::max(1, nl::usable_cpus()); }

PoolSummary run_pool(const Plan& plan, const fs::path& plan_file, int32_t jobs, const fs::path& program,
                     std::ostream& out, bool bar) {
  const auto start = std::chrono::steady_clock::now();
  const std::vector<Combination> all = combinations(plan);
  PoolSummary s;
  s.total = int32_t(all.size());
  std::error_code ec;
  fs::create_directories(jobs_folder(plan), ec);

  // Each job gets its share of the CPUs as threads, unless the user set
  // NAMELINKS_THREADS; the results do not depend on it.
  std::vector<std::string> env;
  if (std::getenv("NAMELINKS_THREADS") == nullptr) {
    // 8 CPUs and 3 jobs give 2 threads each; 2 CPUs and 4 jobs would give 0, which the outer max
    // raises to 1.
    env.push_back("NAMELINKS_THREADS=" + std::to_string(std::max(1, usable_cpus() / std::max(1, jobs))));
  }

  // The zeroed flags leave out SA_RESTART, so a signal makes waitpid return with EINTR; with
  // restarting on, the loop would sleep on until a child ended by itself.
  struct sigaction sa {}, old_int {}, old_term {};
  sa.sa_handler = on_signal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, &old_int);
  sigaction(SIGTERM, &sa, &old_term);
  g_signal = 0;

  std::map<pid_t, Running> running;
  std::vector<const Combination*> failed;
  size_t next = 0;
  auto say = [&](const std::string& line) {
    clear_bar(bar);
    out << line << "\n" << std::flush;
    draw_bar(bar, s, running.size());
  };
  draw_bar(bar, s, 0);
  while (true) {
    // A `jobs` below 1 still gives one slot, so this loop leaves `running` empty only when the
    // plan is used up or a signal came. That is why the empty map below can end the outer loop.
    while (g_signal == 0 && running.size() < size_t(std::max(1, jobs)) && next < all.size()) {
      const Combination& c = all[next++];
      if (job_done(plan, c)) {
        ++s.already_done;
        say("namelinks survey: [" + std::to_string(s.done + s.already_done + s.failed) + "/" + std::to_string(s.total) +
            "] " + trf("уже готово: {name}", {{"name", c.name}}));
        continue;
      }
      ChildSetup child;
      child.argv = {program.string(), "survey", "run-one", plan_file.string(), std::to_string(c.index)};
      child.output = jobs_folder(plan) / (c.name + ".log");
      child.env = env;
      const pid_t pid = start_child(child);
      if (pid < 0) {
        ++s.failed;
        failed.push_back(&c);
        say("namelinks survey: [" + std::to_string(s.done + s.already_done + s.failed) + "/" + std::to_string(s.total) +
            "] " + trf("не запускается: {name}", {{"name", c.name}}));
        continue;
      }
      running[pid] = Running{&c, std::chrono::steady_clock::now()};
      draw_bar(bar, s, running.size());
    }
    if (running.empty()) break;
    int status = 0;
    const pid_t pid = waitpid(-1, &status, 0);
    if (pid < 0) {
      if (errno == EINTR) {
        // Interrupted: the jobs are ended too; their folders are redone by
        // the next run.
        for (const auto& [p, r] : running) kill(p, SIGTERM);
        // Goes back to waiting: with g_signal set no job is launched, and the ended children are
        // still reaped one by one.
        continue;
      }
      break;
    }
    const auto it = running.find(pid);
    // waitpid(-1) takes any child of this process, also one that the pool didn't start.
    if (it == running.end()) continue;
    const Combination& c = *it->second.c;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - it->second.start).count();
    running.erase(it);
    s.job_seconds += seconds;
    const int code = exit_status_of(status);
    // The count of finished jobs in brackets, this one included.
    auto head_of = [&] {
      return "namelinks survey: [" + std::to_string(s.done + s.already_done + s.failed) + "/" + std::to_string(s.total) + "] ";
    };
    // Status 0 alone is not enough, job_done has to agree. This is tested before the signal, so a
    // job that finished in spite of it counts as done; an interrupted one enters neither `done`
    // nor `failed`.
    if (code == 0 && job_done(plan, c)) {
      ++s.done;
      const std::string head = head_of();
      say(head + trf("готово за {seconds} с: {name}", {{"seconds", seconds_text(seconds)}, {"name", c.name}}));
    } else if (g_signal != 0) {
      say(head_of() + trf("прервано: {name}", {{"name", c.name}}));
    } else {
      ++s.failed;
      failed.push_back(&c);
      std::string reason = job_failure(plan, c);
      if (reason.empty()) {
        reason = trf("задание окончено с кодом {status}, см. {log}",
                     {{"status", std::to_string(code)}, {"log", shown_path(jobs_folder(plan) / (c.name + ".log"))}});
      }
      say(head_of() + trf("ошибка: {folder}: {reason}", {{"folder", shown_path(combination_folder(plan, c))}, {"reason", reason}}));
    }
  }
  clear_bar(bar);
  sigaction(SIGINT, &old_int, nullptr);
  sigaction(SIGTERM, &old_term, nullptr);
  s.interrupted = g_signal != 0;
  s.wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!failed.empty()) {
    out << "namelinks survey: " << trnf("с ошибкой {n} комбинация:", "с ошибкой {n} комбинаций:", int64_t(failed.size()), {}) << "\n";
    for (const Combination* c : failed) {
      std::string reason = job_failure(plan, *c);
      for (char& ch : reason) {
        if (ch == '\n') ch = ' ';
      }
      out << "  " << shown_path(combination_folder(plan, *c)) << ": " << reason << "\n";
    }
  }
  return s;
}

}  // namespace nl::survey
