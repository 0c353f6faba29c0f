#include "parallel/threads.hpp"

#include <atomic>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace nl {

int thread_count() {
  static const int count = [] {
    if (const char* s = std::getenv("NAMELINKS_THREADS")) {
      char* end = nullptr;
      long v = std::strtol(s, &end, 10);
      if (end != s && v >= 1 && v <= 256) return static_cast<int>(v);
    }
    unsigned hw = std::thread::hardware_concurrency();
    return hw == 0 ? 1 : static_cast<int>(hw);
  }();
  return count;
}

void parallel_chunks(int begin, int end, int grain,
                     const std::function<void(int, int, int)>& body) {
  if (end <= begin) return;
  if (grain < 1) grain = 1;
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
        next.store(chunks);
        return;
      }
    }
  };
  std::vector<std::thread> pool;
  pool.reserve(static_cast<size_t>(workers - 1));
  for (int w = 1; w < workers; ++w) pool.emplace_back(run, w);
  run(0);
  for (auto& t : pool) t.join();
  if (first_error) std::rethrow_exception(first_error);
}

}  // namespace nl
