// Worker threads for the hot loops. NAMELINKS_THREADS sets the count
// (default: the CPUs this process may use, see usable_cpus.hpp). Results never depend on the count: callers split
// independent rows and merge in a fixed order.
#pragma once

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace nl {

// The largest NAMELINKS_THREADS accepted.
constexpr int kMaxThreads = 1024;

// What NAMELINKS_THREADS asks for, checked against the CPUs the process may use.
struct ThreadSetting {
  int count = 1;        // the threads the run will use
  bool capped = false;  // the value asked for more threads than the process has CPUs
  int asked = 0;        // the value asked for (when valid)
  std::string error;    // not empty: the value is refused (not a whole number 1..kMaxThreads)
};
// `value` is the variable's text (nullptr when it is not set); `cores` the
// CPUs the process may use (usable_cpus(); 0 when unknown, taken as 1).
ThreadSetting thread_setting(const char* value, unsigned cores);

// The count of threads the loops use: set by set_thread_count (main does so
// from NAMELINKS_THREADS before anything runs; 0 goes back to the default),
// otherwise the CPUs the process may use.
int thread_count();
void set_thread_count(int n);

// Threads started for one loop and joined before it returns. A thread that
// cannot start (too little memory for its stack, too many processes) ends
// the starting and never the run: the loop goes on with the threads that did
// start and the calling thread. The workers block SIGINT, SIGTERM and SIGHUP,
// so that those signals are always handled on the calling thread.
class WorkerGroup {
 public:
  WorkerGroup() = default;
  WorkerGroup(const WorkerGroup&) = delete;
  WorkerGroup& operator=(const WorkerGroup&) = delete;
  ~WorkerGroup() { join(); }

  // Starts up to n threads, thread w running body(w) for w = first, first+1,
  // ...; returns how many started.
  int start(int n, int first, const std::function<void(int)>& body);
  void join();
  int size() const { return static_cast<int>(threads_.size()); }

 private:
  std::vector<std::thread> threads_;
};

// Called once per run, on the calling thread, when fewer threads started than
// were asked for (main sets it to a line on stderr).
void on_thread_shortfall(void (*report)(int wanted, int started));

// Runs body(chunk_begin, chunk_end, worker_index) over [begin, end) split in
// contiguous chunks of at most `grain` items handed out dynamically to
// thread_count() workers. body must not throw across threads: exceptions are
// caught and the first one is rethrown after all workers stop.
void parallel_chunks(int begin, int end, int grain,
                     const std::function<void(int, int, int)>& body);

namespace testing {
// From now on only the next n thread starts succeed; the ones after them
// fail as a start without memory for the stack does (n < 0: no failures).
void fail_thread_starts_after(int n);
}  // namespace testing

}  // namespace nl
