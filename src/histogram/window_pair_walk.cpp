// The window-pair walk.
//
// Row i of the walk is the first window at i with every second window
// j = i..N. A row depends only on the coded list and the link table, so rows
// are computed independently (on several threads) and handed to the caller
// strictly in i order on the calling thread.
//
// Within a row the first window is fixed, and with it U and the link sum E of
// every code that is not in U: E(c) is the sum of link(u, c) over u in U's
// order, whatever position c enters at. The second window slides one
// position per step with its attributes JPR (1 when the code occurs at an
// earlier position of the window, plus 2 when it is in U), its coincidences F
// and the count t2 of positions whose JPR is 0. Position p of the list has
// JPR 0 in the window at j exactly when its code is not in U and the previous
// occurrence of the code lies before j. That lets the link sums S of eight
// consecutive windows be accumulated side by side, each strictly in position
// order as a sequence of single-precision additions (a position that does not
// count adds 0, which leaves a sum of non-negative links unchanged), so the
// result is bit for bit the sum over the JPR-0 positions of each window.
#include "histogram/window_pair_walk.hpp"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "driver/threads.hpp"
#include "histogram/walk_threads.hpp"

namespace nl {
namespace {

constexpr int kLanes = 8;  // second windows whose sums are accumulated side by side
constexpr int32_t kNever = std::numeric_limits<int32_t>::max();

// Read-only facts about the coded list, shared by every worker of one walk.
struct WalkInput {
  int32_t n = 0;  // working_list_length
  int32_t k = 0;
  int32_t N = 0;  // number of window start positions
  int32_t K = 0;  // largest name code in the list
  const int32_t* code = nullptr;  // code[1..n], -1 at a separator
  std::vector<int32_t> prev;      // previous position with the same code, 0 if none
  std::vector<int32_t> next;      // next position with the same code, n+1 if none
  std::vector<int32_t> separators_upto;  // separators among positions 1..p
  std::vector<float> links;       // link(u, c) for u, c in 0..K, both orders

  bool window_clear(int32_t start) const {
    return separators_upto[start + 2 * k] == separators_upto[start - 1];
  }
  const float* link_row(int32_t c) const { return links.data() + size_t(c) * size_t(K + 1); }
};

WalkInput prepare(const WorkingState& state) {
  const WalkTables& w = state.walk;
  WalkInput in;
  in.n = w.working_list_length;
  in.k = w.k;
  if (in.n < 0 || in.n >= cap::kWorkingEntries || in.k < 0) {
    throw std::logic_error("window_pair_walk: list length or k out of range");
  }
  in.N = in.n - 2 * in.k;
  in.code = w.working_list_codes.data();
  for (int32_t p = 1; p <= in.n; ++p) {
    const int32_t c = in.code[p];
    if (c == 0 || c < -1 || c > cap::kWorkingDistinct) {
      throw std::logic_error("window_pair_walk: name code out of range at position " +
                             std::to_string(p));
    }
    in.K = std::max(in.K, c);
  }
  if (in.N < 1) return in;

  // Occurrence chains; separators (-1) chain among themselves, harmlessly.
  in.prev.assign(in.n + 2, 0);
  in.next.assign(in.n + 2, in.n + 1);
  std::vector<int32_t> last(in.K + 2, 0);  // index code + 1
  for (int32_t p = 1; p <= in.n; ++p) {
    int32_t& l = last[in.code[p] + 1];
    in.prev[p] = l;
    if (l > 0) in.next[l] = p;
    l = p;
  }
  in.separators_upto.assign(in.n + 1, 0);
  for (int32_t p = 1; p <= in.n; ++p) {
    in.separators_upto[p] = in.separators_upto[p - 1] + (in.code[p] == -1 ? 1 : 0);
  }

  // The link table holds each unordered pair once, smaller code first; a
  // full square copy makes every code's links one contiguous row.
  const int32_t K = in.K;
  in.links.assign(size_t(K + 1) * size_t(K + 1), 0.0f);
  const auto& nl = state.links.name_links;
  for (int32_t u = 1; u <= K; ++u) {
    float* row_u = in.links.data() + size_t(u) * size_t(K + 1);
    for (int32_t c = u; c <= K; ++c) {
      const float v = nl[u][c];
      row_u[c] = v;
      in.links[size_t(c) * size_t(K + 1) + u] = v;
    }
  }
  return in;
}

// One row's results: the pairs (i, i..N) and any attribute-check failures.
struct RowSlot {
  std::vector<WindowPair> pairs;
  int32_t count = 0;
  std::vector<JprViolation> violations;
  int32_t ready_row = 0;  // the row whose results the slot holds
};

// Working storage of one worker, sized once per walk.
class RowWorker {
 public:
  explicit RowWorker(const WalkInput& in)
      : in_(in),
        count_in_first_(in.K + 1, 0),
        link_sum_of_code_(in.K + 1, 0.0f),
        link_sum_(in.n + 2 * in.k + kLanes + 2, 0.0f),
        new_key_(in.n + 2 * in.k + kLanes + 2, kNever),
        coincidence_(in.n + 2, 0),
        jpr_(in.n + 2, 0) {
    first_.reserve(2 * in.k + 1);
  }

  void compute(int32_t i, RowSlot& slot) {
    slot.count = 0;
    slot.violations.clear();
    if (!in_.window_clear(i)) {
      // Every second window pairs with a separator: the whole row is invalid.
      for (int32_t j = i; j <= in_.N; ++j) slot.pairs[slot.count++] = WindowPair{i, j, false, 0, 0, 0.0f, 0};
      return;
    }
    build_first_window(i);
    compute_link_sums();
    prepare_positions(i);
    walk_second_window(i, slot);
    for (int32_t u : first_) count_in_first_[u] = 0;
  }

 private:
  // U: the window's distinct codes in the order of their first positions.
  void build_first_window(int32_t i) {
    first_.clear();
    for (int32_t p = i; p <= i + 2 * in_.k; ++p) {
      const int32_t c = in_.code[p];
      if (count_in_first_[c]++ == 0) first_.push_back(c);
    }
  }

  // E(c) for every code: the links of c with the codes of U, added in U's
  // order. Each code's sum is its own sequence of additions, so all codes
  // are accumulated at once, one code of U at a time.
  void compute_link_sums() {
    float* e = link_sum_of_code_.data();
    const int32_t K = in_.K;
    std::fill(e, e + K + 1, 0.0f);
    for (int32_t u : first_) {
      const float* row = in_.link_row(u);
      for (int32_t c = 1; c <= K; ++c) e[c] += row[c];
    }
  }

  // Per list position from i on: the E and F it takes when it enters the
  // second window, and the key that decides whether it has JPR 0 in the
  // window at j (the code's previous position, JPR 0 when that is below j),
  // or kNever for a code of U or a separator, which never has JPR 0 in a
  // counted sum.
  void prepare_positions(int32_t i) {
    const int32_t n = in_.n;
    for (int32_t p = i; p <= n; ++p) {
      const int32_t c = in_.code[p];
      if (c == -1) {
        link_sum_[p] = 0.0f;
        new_key_[p] = kNever;
        coincidence_[p] = 0;
      } else if (count_in_first_[c] > 0) {
        link_sum_[p] = 0.0f;
        new_key_[p] = kNever;
        coincidence_[p] = count_in_first_[c];
      } else {
        link_sum_[p] = link_sum_of_code_[c];
        new_key_[p] = in_.prev[p];
        coincidence_[p] = 0;
      }
    }
    // Lanes past N read a little beyond the list.
    for (int32_t p = n + 1; p < int32_t(new_key_.size()); ++p) {
      link_sum_[p] = 0.0f;
      new_key_[p] = kNever;
    }
  }

  void walk_second_window(int32_t i, RowSlot& slot) {
    const int32_t k2 = 2 * in_.k;
    const int32_t N = in_.N;
    const int32_t t1 = int32_t(first_.size());

    // j = i: the second window equals the first; every position is in U.
    int32_t t2 = 0;
    int32_t cc = 0;
    for (int32_t p = i; p <= i + k2; ++p) {
      jpr_[p] = int8_t((in_.prev[p] >= i ? 1 : 0) + 2);
      cc += coincidence_[p];
    }

    for (int32_t j0 = i; j0 <= N; j0 += kLanes) {
      float s[kLanes];
      lane_sums(j0, s);
      const int32_t lanes = std::min(kLanes, N - j0 + 1);
      for (int l = 0; l < lanes; ++l) {
        const int32_t j = j0 + l;
        if (j > i) slide(j, t2, cc, slot);
        const bool valid = in_.window_clear(j);
        slot.pairs[slot.count++] =
            valid ? WindowPair{i, j, true, t1, t2, s[l], cc} : WindowPair{i, j, false, 0, 0, 0.0f, 0};
      }
    }
  }

  // One step of the second window from j-1 to j: the leaving position j-1,
  // the first remaining position of its code (whose JPR loses its 1), and
  // the entering position j+2k.
  void slide(int32_t j, int32_t& t2, int32_t& cc, RowSlot& slot) {
    const int32_t k2 = 2 * in_.k;
    const int32_t leaving = j - 1;
    if (jpr_[leaving] == 0) --t2;
    cc -= coincidence_[leaving];
    const int32_t q = in_.next[leaving];
    if (q <= leaving + k2) {
      if (jpr_[q] == 0) --t2;
      const int32_t v = jpr_[q] - 1;
      jpr_[q] = int8_t(v);
      if (v == 0) ++t2;
      if (v != 0 && v != 2) report_violation(j, q, leaving, slot);
    }
    const int32_t p = j + k2;
    const int32_t c = in_.code[p];
    const bool in_u = c != -1 && count_in_first_[c] > 0;
    jpr_[p] = int8_t((in_.prev[p] >= j ? 1 : 0) + (in_u ? 2 : 0));
    if (jpr_[p] == 0) ++t2;
    cc += coincidence_[p];
  }

  void report_violation(int32_t j, int32_t q, int32_t leaving, RowSlot& slot) {
    JprViolation v;
    v.jk = q - j + 1;
    v.jpr = jpr_[q];
    v.leaving_code = in_.code[leaving];
    for (int32_t p = j; p <= q + 1; ++p) {
      v.codes.push_back(in_.code[p]);
      v.jprs.push_back(jpr_[p]);
    }
    slot.violations.push_back(std::move(v));
  }

  // S of the second windows j0 .. j0+7: lane l adds, in position order, the
  // E of every position p of its window j0+l whose key is below j0+l.
  void lane_sums(int32_t j0, float (&s)[kLanes]) const {
    const int32_t k2 = 2 * in_.k;
    const float* e = link_sum_.data();
    const int32_t* key = new_key_.data();
    for (int l = 0; l < kLanes; ++l) s[l] = 0.0f;
    const int32_t last = j0 + kLanes - 1 + k2;
    auto edge = [&](int32_t p) {
      for (int l = 0; l < kLanes; ++l) {
        const int32_t j = j0 + l;
        const bool counts = p >= j && p <= j + k2 && key[p] < j;
        s[l] += counts ? e[p] : 0.0f;
      }
    };
    if (k2 < kLanes - 1) {
      for (int32_t p = j0; p <= last; ++p) edge(p);
      return;
    }
    // Positions j0+7 .. j0+2k lie in all eight windows.
    for (int32_t p = j0; p < j0 + kLanes - 1; ++p) edge(p);
    for (int32_t p = j0 + kLanes - 1; p <= j0 + k2; ++p) {
      const float v = e[p];
      const int32_t kp = key[p];
      for (int l = 0; l < kLanes; ++l) s[l] += kp < j0 + l ? v : 0.0f;
    }
    for (int32_t p = j0 + k2 + 1; p <= last; ++p) edge(p);
  }

  const WalkInput& in_;
  std::vector<int32_t> count_in_first_;  // multiplicity of each code in the first window
  std::vector<int32_t> first_;           // U
  std::vector<float> link_sum_of_code_;  // E per code
  std::vector<float> link_sum_;          // E per position
  std::vector<int32_t> new_key_;
  std::vector<int32_t> coincidence_;     // F per position
  std::vector<int8_t> jpr_;              // JPR per position, for the current window
};

void deliver(Io& io, const WalkActions& actions, int32_t i, const RowSlot& slot) {
  if (i % 10 == 0) io.out.rec({"i = ", i});
  if (actions.on_jpr_violation) {
    for (const JprViolation& v : slot.violations) actions.on_jpr_violation(v);
  }
  if (actions.on_row) actions.on_row(i, std::span<const WindowPair>(slot.pairs.data(), slot.count));
}

// Rows computed ahead by the workers, at most slots.size() rows past the last
// one delivered; the calling thread delivers them in order.
class RowPipeline {
 public:
  RowPipeline(const WalkInput& in, int threads) : in_(in), slots_(size_t(4) * threads) {
    for (RowSlot& s : slots_) s.pairs.resize(in.N);
    for (int t = 0; t < threads; ++t) workers_.emplace_back([this] { work(); });
  }
  ~RowPipeline() { stop_and_join(); }

  void run(Io& io, const WalkActions& actions) {
    for (int32_t i = 1; i <= in_.N; ++i) {
      RowSlot& slot = slot_of(i);
      {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return slot.ready_row == i || error_; });
        if (slot.ready_row != i) break;
      }
      deliver(io, actions, i, slot);
      {
        std::lock_guard lock(mutex_);
        delivered_ = i;
      }
      space_.notify_all();
    }
    stop_and_join();
    if (error_) std::rethrow_exception(error_);
  }

 private:
  RowSlot& slot_of(int32_t i) { return slots_[size_t(i) % slots_.size()]; }

  void work() {
    try {
      RowWorker worker(in_);
      for (;;) {
        int32_t i;
        {
          std::unique_lock lock(mutex_);
          space_.wait(lock, [&] {
            return stop_ || next_row_ > in_.N || next_row_ <= delivered_ + int32_t(slots_.size());
          });
          if (stop_ || next_row_ > in_.N) return;
          i = next_row_++;
        }
        RowSlot& slot = slot_of(i);
        worker.compute(i, slot);
        {
          std::lock_guard lock(mutex_);
          slot.ready_row = i;
        }
        ready_.notify_all();
      }
    } catch (...) {
      {
        std::lock_guard lock(mutex_);
        if (!error_) error_ = std::current_exception();
        stop_ = true;
      }
      ready_.notify_all();
      space_.notify_all();
    }
  }

  void stop_and_join() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    space_.notify_all();
    for (std::thread& t : workers_) {
      if (t.joinable()) t.join();
    }
  }

  const WalkInput& in_;
  std::vector<RowSlot> slots_;
  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable ready_, space_;
  int32_t next_row_ = 1;
  int32_t delivered_ = 0;
  bool stop_ = false;
  std::exception_ptr error_;
};

}  // namespace

void window_pair_walk(const WorkingState& state, Io& io, const WalkActions& actions) {
  window_pair_walk(state, io, actions, thread_count());
}

void window_pair_walk(const WorkingState& state, Io& io, const WalkActions& actions,
                      int thread_limit) {
  const WalkInput in = prepare(state);
  if (in.N < 1) return;
  const int threads = std::min(thread_limit, in.N);
  if (threads <= 1) {
    RowWorker worker(in);
    RowSlot slot;
    slot.pairs.resize(in.N);
    for (int32_t i = 1; i <= in.N; ++i) {
      worker.compute(i, slot);
      deliver(io, actions, i, slot);
    }
    return;
  }
  RowPipeline pipeline(in, threads);
  pipeline.run(io, actions);
}

}  // namespace nl
