/*
 * Wraps the body of a stage: records its name as the running stage, calls it, and settles the
 * files it began only if it returns normally. Measuring happens only when the constructor found a
 * path in the environment.
 */
#include "driver/stage_clock.hpp"

#include <sys/resource.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "io/interrupt.hpp"
#include "io/notice.hpp"
#include "io/texts.hpp"

namespace nl {

namespace {

// User plus system time of the whole process, all threads together, so a parallel stage can show
// more CPU than wall time.
double cpu_seconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// A high-water mark of the process, in KiB on Linux: it never falls from one stage to the next.
long peak_kib() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

}  // namespace

StageClock::StageClock() {
  if (const char* p = std::getenv("NAMELINKS_STAGE_TIMES")) path_ = p;
}

void StageClock::run(const char* stage, const std::function<void()>& body) {
  set_running_stage(stage);
  if (path_.empty()) {
    body();
    begun_files_settled();  // what a finished stage wrote is a finished result
    return;
  }
  auto wall0 = std::chrono::steady_clock::now();
  double cpu0 = cpu_seconds();
  auto report = [&] {
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    std::FILE* f = std::fopen(path_.c_str(), "a");
    bool written = f != nullptr;
    if (f != nullptr) {
      written = std::fprintf(f, "%s wall=%.3f cpu=%.3f peak_mib=%.1f\n", stage, wall,
                             cpu_seconds() - cpu0, static_cast<double>(peak_kib()) / 1024.0) > 0;
      // fclose comes first in the condition so that the file is closed even after a failed
      // fprintf.
      written = std::fclose(f) == 0 && written;
    }
    // The timings are an aid: a file that cannot be written is said once and
    // the run goes on.
    if (!written && !warned_) {
      warned_ = true;
      const std::string why = system_error_text(errno);
      notice("namelinks",
             trf("не удаётся записать времена этапов в файл {file} (NAMELINKS_STAGE_TIMES): "
                 "{detail}; расчёт продолжается",
                 {{"file", path_}, {"detail", why}}));
    }
  };
  try {
    body();
  } catch (...) {
    // A stage can end the run by throwing StopRun; its line is written, then the exception goes on
    // unchanged.
    report();
    throw;
  }
  begun_files_settled();
  report();
}

}  // namespace nl
