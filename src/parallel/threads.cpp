/*
 * Works out how many threads to use, starts and joins them, and shares a range of items out among
 * them. parallel_chunks asks thread_count for the number, has a WorkerGroup start all but one of
 * the workers, and takes part itself as worker 0. The configured count, the limit on starts and
 * the shortfall flag are process-wide state; the chunk counter and first error belong to one loop.
 */
#include "parallel/threads.hpp"

#include "parallel/usable_cpus.hpp"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cerrno>
#include <exception>
#include <mutex>
#include <system_error>

namespace nl {

namespace {

int machine_cores() { return usable_cpus(); }

std::atomic<int> configured_count{0};
std::atomic<int> starts_left{-1};
std::atomic<bool> shortfall_reported{false};
void (*shortfall_report)(int, int) = nullptr;

}  // namespace

ThreadSetting thread_setting(const char* value, unsigned cores) {
  ThreadSetting s;
  const int machine = cores == 0 ? 1 : static_cast<int>(cores);
  if (value == nullptr) {
    s.count = machine;
    return s;
  }
  // A whole number: digits only, no sign, no blanks, no fraction.
  long v = 0;
  // An empty value starts as not digits, so it is refused.
  bool digits = *value != '\0';
  for (const char* p = value; *p != '\0' && digits; ++p) {
    if (*p < '0' || *p > '9') {
      digits = false;
    } else if (v <= kMaxThreads) {
      // Adding stops once v exceeds kMaxThreads, so a long row of digits cannot overflow: "99999"
      // stops at 9999, which the range check below refuses.
      v = v * 10 + (*p - '0');
    }
  }
  if (!digits || v < 1 || v > kMaxThreads) {
    s.error = "NAMELINKS_THREADS='" + std::string(value) + "' is not a whole number from 1 to " +
              std::to_string(kMaxThreads);
    return s;
  }
  s.asked = static_cast<int>(v);
  s.capped = s.asked > machine;
  s.count = s.capped ? machine : s.asked;
  return s;
}

int thread_count() {
  const int n = configured_count.load();
  if (n > 0) return n;
  static const int fallback = [] {
    const ThreadSetting s = thread_setting(std::getenv("NAMELINKS_THREADS"), machine_cores());
    return s.error.empty() ? s.count : machine_cores();
  }();
  return fallback;
}

void set_thread_count(int n) { configured_count.store(n < 0 ? 0 : n); }

void on_thread_shortfall(void (*report)(int, int)) { shortfall_report = report; }

int WorkerGroup::start(int n, int first, const std::function<void(int)>& body) {
  // The new threads inherit the calling thread's signal mask.
  sigset_t blocked, old;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGINT);
  sigaddset(&blocked, SIGTERM);
  sigaddset(&blocked, SIGHUP);
  // Blocked before the first start and restored after the last, so no worker runs even briefly
  // with these signals open.
  pthread_sigmask(SIG_BLOCK, &blocked, &old);
  threads_.reserve(threads_.size() + static_cast<size_t>(n > 0 ? n : 0));
  int started = 0;
  for (int w = 0; w < n; ++w) {
    try {
      // -1 means no limit on starts; at 0 the throw takes the same way out as a real failed start.
      const int left = starts_left.load();
      if (left == 0) throw std::system_error(EAGAIN, std::generic_category(), "thread start");
      if (left > 0) starts_left.store(left - 1);
      threads_.emplace_back(body, first + w);
      ++started;
    } catch (const std::system_error&) {
      break;
    }
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  // exchange lets only the first shortfall of the process through to the report.
  if (started < n && shortfall_report != nullptr && !shortfall_reported.exchange(true)) {
    shortfall_report(n, started);
  }
  return started;
}

void WorkerGroup::join() {
  for (std::thread& t : threads_) {
    if (t.joinable()) t.join();
  }
  threads_.clear();
}

void parallel_chunks(int begin, int end, int grain,
                     const std::function<void(int, int, int)>& body) {
  if (end <= begin) return;
  if (grain < 1) grain = 1;
  // Rounds up: 10 items with a grain of 4 make (10 + 3) / 4 = 3 chunks, the last holding 2 items.
  int chunks = (end - begin + grain - 1) / grain;
  int workers = thread_count();
  if (workers > chunks) workers = chunks;
  if (workers <= 1) {
    body(begin, end, 0);
    return;
  }
  std::atomic<int> next{0};
  std::exception_ptr first_error;
  std::mutex error_mutex;
  auto run = [&](int worker) {
    for (;;) {
      int c = next.fetch_add(1);
      if (c >= chunks) return;
      int b = begin + c * grain;
      int e = b + grain < end ? b + grain : end;
      try {
        body(b, e, worker);
      } catch (...) {
        std::lock_guard<std::mutex> lock(error_mutex);
        if (!first_error) first_error = std::current_exception();
        // Puts the counter at the end: the other workers finish the chunk they hold and claim no
        // more.
        next.store(chunks);
        return;
      }
    }
  };
  // Chunks are handed out as they are asked for, so fewer workers than
  // planned cover them all the same.
  WorkerGroup pool;
  // Helpers are numbered from 1 because the calling thread is worker 0. The join must come before
  // first_error is read without the lock, and before the locals that `run` refers to go away.
  pool.start(workers - 1, 1, run);
  run(0);
  pool.join();
  if (first_error) std::rethrow_exception(first_error);
}

namespace testing {
void fail_thread_starts_after(int n) { starts_left.store(n < 0 ? -1 : n); }
}  // namespace testing

}  // namespace nl
