#include "parallel/ordered_blocks.hpp"

#include "parallel/threads.hpp"

#include <condition_variable>
#include <exception>
#include <limits>
#include <mutex>
#include <vector>

namespace nl {
namespace {

class Pipeline {
 public:
  Pipeline(int begin, int end, int block, int slots,
           const std::function<void(int, int, int, int)>& compute)
      : begin_(begin),
        end_(end),
        block_(block),
        blocks_((end - begin + block - 1) / block),
        compute_(compute),
        ready_block_(static_cast<size_t>(slots), -1) {}

  ~Pipeline() { stop_and_join(); }

  // Starts up to `workers` threads; gives the number started.
  int start(int workers) { return threads_.start(workers, 0, [this](int w) { work(w); }); }

  void run(const std::function<void(int, int, int)>& deliver) {
    const int slots = static_cast<int>(ready_block_.size());
    for (int n = 0; n < blocks_; ++n) {
      const int slot = n % slots;
      {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return ready_block_[slot] == n || n >= failed_block_; });
        if (n >= failed_block_) break;
      }
      const int b = begin_ + n * block_;
      try {
        deliver(slot, b, b + block_ < end_ ? b + block_ : end_);
      } catch (...) {
        fail(n, std::current_exception());
        break;
      }
      {
        std::lock_guard lock(mutex_);
        delivered_ = n + 1;
      }
      space_.notify_one();
    }
    stop_and_join();
    if (error_) std::rethrow_exception(error_);
  }

 private:
  void work(int worker) {
    const int slots = static_cast<int>(ready_block_.size());
    for (;;) {
      int n;
      {
        std::unique_lock lock(mutex_);
        space_.wait(lock, [&] { return stop_ || next_ >= blocks_ || next_ < delivered_ + slots; });
        if (stop_ || next_ >= blocks_) return;
        n = next_++;
      }
      const int b = begin_ + n * block_;
      try {
        compute_(worker, n % slots, b, b + block_ < end_ ? b + block_ : end_);
      } catch (...) {
        fail(n, std::current_exception());
        return;
      }
      {
        std::lock_guard lock(mutex_);
        ready_block_[static_cast<size_t>(n % slots)] = n;
      }
      ready_.notify_one();  // only the calling thread waits for blocks
    }
  }

  // Block n failed: the blocks before it are still delivered (they were
  // all claimed before it, so they come), none after it; the error of the
  // earliest failed block is the one rethrown, as on one thread.
  void fail(int n, std::exception_ptr e) {
    {
      std::lock_guard lock(mutex_);
      if (n < failed_block_) {
        failed_block_ = n;
        error_ = e;
      }
      stop_ = true;
    }
    ready_.notify_all();
    space_.notify_all();
  }

  void stop_and_join() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    space_.notify_all();
    threads_.join();
  }

  const int begin_, end_, block_, blocks_;
  const std::function<void(int, int, int, int)>& compute_;
  std::vector<int> ready_block_;  // per slot: the block it holds, -1 if none
  std::mutex mutex_;
  std::condition_variable ready_, space_;
  int next_ = 0;       // the next block to claim
  int delivered_ = 0;  // blocks delivered so far
  int failed_block_ = std::numeric_limits<int>::max();  // the earliest block that failed
  bool stop_ = false;
  std::exception_ptr error_;
  WorkerGroup threads_;  // last: the workers end before what they use
};

void inline_blocks(int begin, int end, int block,
                   const std::function<void(int, int, int, int)>& compute,
                   const std::function<void(int, int, int)>& deliver) {
  for (int b = begin; b < end; b += block) {
    const int e = b + block < end ? b + block : end;
    compute(0, 0, b, e);
    deliver(0, b, e);
  }
}

}  // namespace

void ordered_blocks(int begin, int end, int block, int workers, int slots,
                    const std::function<void(int, int, int, int)>& compute,
                    const std::function<void(int, int, int)>& deliver) {
  if (end <= begin) return;
  if (block < 1) block = 1;
  const int blocks = (end - begin + block - 1) / block;
  if (workers > blocks) workers = blocks;
  if (workers <= 1) {
    inline_blocks(begin, end, block, compute, deliver);
    return;
  }
  Pipeline pipeline(begin, end, block, slots < 1 ? 1 : slots, compute);
  if (pipeline.start(workers) == 0) {
    inline_blocks(begin, end, block, compute, deliver);
    return;
  }
  pipeline.run(deliver);
}

}  // namespace nl
