/*
 * Runs a caller's permutation test with a progress bar and a way to stop it, then words its
 * result. The signal handler and the progress callback share one file-wide flag: the handler sets
 * it, the callback answers false once it is set, and it is read again after the test returns. The
 * summary is built separately from a result that run_with_progress or another caller holds.
 */
#include "io/texts.hpp"
#include "viewer/findings/permutation_run.hpp"

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <ostream>

#include "viewer/texts/numbers.hpp"

namespace nl::view {
namespace {

// The type a signal handler may portably write; volatile makes the callback read it afresh on each
// call.
volatile sig_atomic_t interrupted = 0;

void on_interrupt(int) { interrupted = 1; }

// SIGINT sets the flag while the object lives; the old handling comes back.
class InterruptFlag {
 public:
  InterruptFlag() {
    // Cleared before the handler goes in, so that a Ctrl-C from an earlier run does not stop this
    // one at its first callback.
    interrupted = 0;
    struct sigaction a {};
    a.sa_handler = on_interrupt;
    sigemptyset(&a.sa_mask);
    // old_ is filled only when this call succeeds, so the destructor restores it only then.
    installed_ = sigaction(SIGINT, &a, &old_) == 0;
  }
  ~InterruptFlag() {
    if (installed_) sigaction(SIGINT, &old_, nullptr);
  }
  InterruptFlag(const InterruptFlag&) = delete;
  InterruptFlag& operator=(const InterruptFlag&) = delete;

 private:
  struct sigaction old_ {};
  bool installed_ = false;
};

// A score or a level as the summary shows it (3.5), with the separator of
// the language (3,5 in Russian).
std::string number(double v, Lang lang) {
  // "%g" drops trailing zeros and keeps six significant digits: 12.0 becomes 12.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return with_separator(buf, lang);
}

}  // namespace

std::string p_value_text(double p) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4g", p);
  return buf;
}

std::optional<findings::PermutationResult> run_with_progress(
    std::ostream& err, bool terminal,
    const std::function<findings::PermutationResult(const findings::PermutationOptions&)>& test,
    findings::PermutationOptions options) {
  // A local object, so the old handling also returns when `test` throws.
  InterruptFlag flag;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  // Starts at the clock's epoch, normally more than 200 ms back, so the first callback draws at
  // once.
  Clock::time_point shown{};
  bool drawn = false;
  // Replaces any callback already in `options`. It captures locals by reference, so `test` must
  // not keep it for use after this function returns.
  options.progress = [&](int32_t done, int32_t total) {
    if (interrupted) return false;
    const Clock::time_point now = Clock::now();
    // Redraws are at least 200 ms apart, except that the last permutation is drawn at once and the
    // bar ends full.
    if (terminal && (now - shown > std::chrono::milliseconds(200) || done == total)) {
      shown = now;
      const double spent = std::chrono::duration<double>(now - start).count();
      // Takes the mean time so far for the rest: 50 of 200 done in 10 s leaves 10 / 50 * 150 = 30
      // s, shown as 0:30.
      const double left = done > 0 ? spent / done * (total - done) : 0.0;
      constexpr int kWidth = 30;
      // 50 of 200 gives 50 * 30 / 200 = 7 marks and 23 dots. The product is 64-bit so that a large
      // count does not overflow. `done` must lie in 0..total, because both lengths are cast to
      // size_t.
      const int filled = total > 0 ? int(int64_t(done) * kWidth / total) : kWidth;
      char line[160];
      std::snprintf(line, sizeof line, "\rnamelinks-view: %d/%d [%s%s] %d:%02d ", done, total,
                    std::string(size_t(filled), '#').c_str(), std::string(size_t(kWidth - filled), '.').c_str(),
                    int(left) / 60, int(left) % 60);
      err << line << std::flush;
      drawn = true;
    }
    return true;
  };
  findings::PermutationResult r = test(options);
  // Blanks the bar so that later messages start on an empty line.
  if (drawn) err << "\r" << std::string(72, ' ') << "\r" << std::flush;
  // The flag counts too: a Ctrl-C after the last callback can leave a complete result, which is
  // still dropped.
  if (!r.complete || interrupted) return std::nullopt;
  return r;
}

Words null_summary(const findings::PermutationResult& result, const TestSettings& settings, size_t rows_shown,
                   size_t rows_found) {
  const findings::NullSummary s = result.summary();
  const bool working = settings.null == findings::NullKind::working;
  // Counted from the result rather than from the settings; it also selects the plural form.
  const int64_t n = static_cast<int64_t>(result.null_best.size());
  const std::string seed = std::to_string(settings.seed);
  const Lang lang = nl::language() == nl::Language::ru ? Lang::ru : Lang::en;
  const std::vector<nl::TextArg> args = {{"seed", seed},
                                         {"median", number(s.median, lang)},
                                         {"p95", number(s.p95, lang)},
                                         {"max", number(s.max, lang)},
                                         {"max_p", number(settings.max_p, lang)},
                                         {"shown", std::to_string(rows_shown)},
                                         {"found", std::to_string(rows_found)}};
  std::string text = nl::fill(
      working ? nl::tr_plural("перестановочный тест ({n} перестановка рабочего списка, --seed {seed}): лучшая оценка "
                              "перестановок - медиана {median}, 95-й процентиль {p95}, максимум {max}; строк с p <= "
                              "{max_p}: {shown} из {found}",
                              "перестановочный тест ({n} перестановок рабочего списка, --seed {seed}): лучшая оценка "
                              "перестановок - медиана {median}, 95-й процентиль {p95}, максимум {max}; строк с p <= "
                              "{max_p}: {shown} из {found}",
                              n)
              : nl::tr_plural("перестановочный тест ({n} перестановка связывающего списка, --seed {seed}): лучшая "
                              "оценка перестановок - медиана {median}, 95-й процентиль {p95}, максимум {max}; строк с "
                              "p <= {max_p}: {shown} из {found}",
                              "перестановочный тест ({n} перестановок связывающего списка, --seed {seed}): лучшая "
                              "оценка перестановок - медиана {median}, 95-й процентиль {p95}, максимум {max}; строк с "
                              "p <= {max_p}: {shown} из {found}",
                              n),
      args);
  // The second test matters for an empty null, where 0 == 0 would otherwise add this line.
  if (result.unchanged == int32_t(result.null_best.size()) && !result.null_best.empty())
    text += "\n" + nl::tr("ни одна перестановка не изменила список (в каждом отрезке одно имя): тест ничего не говорит");
  const Words w = words(text);
  return w;
}

}  // namespace nl::view
