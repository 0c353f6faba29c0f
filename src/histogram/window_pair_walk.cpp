// The window-pair walk.
//
// Row i of the walk is the first window at i with every second window
// j = i..N. A row depends only on the coded list and the link table, so rows
// are computed independently on the workers, where the stage's per-pair
// action runs too, and handed to the caller strictly in i order on the
// calling thread.
//
// Within a row the first window is fixed, and with it U and the link sum E of
// every code that is not in U: E(c) is the sum of link(u, c) over u in U's
// order, whatever position c enters at. A position of the second window has
// the attribute JPR (1 when its code occurs at an earlier position of the
// window, plus 2 when it is in U); t2 counts the positions whose JPR is 0.
// Position p of the list has JPR 0 in the window at j exactly when its code
// is not in U and the previous occurrence of the code lies before j, so the
// attributes follow from the occurrence chains of the list and need not be
// carried from window to window. That lets the link sums S of sixteen (for
// wide windows thirty-two) consecutive windows, and for narrow windows t2,
// be accumulated side by side, each S strictly in position order as a
// sequence of single-precision additions (a position that does not count
// adds +0, which never changes a sum that starts at +0), so the result is
// bit for bit the sum over the JPR-0 positions of each window. The coincidences F of a window are the multiplicities in U of its
// positions' codes, a difference of running totals.
//
// An invalid pair (a separator in either window) is handed over with i, j
// and valid = false only; its other fields are 0.
#include "histogram/window_pair_walk.hpp"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

#include "histogram/walk_lanes.hpp"
#include "histogram/walk_threads.hpp"
#include "parallel/ordered_blocks.hpp"
#include "parallel/threads.hpp"

namespace nl {
namespace {

using walk_lanes::Counted;
using walk_lanes::kLanes;
using walk_lanes::kNever;
using walk_lanes::kOffsetForm;
using walk_lanes::kWideLanes;
using walk_lanes::LaneInput;
using walk_lanes::LaneKernels;

// Rows of the square link table are padded to a multiple of sixteen codes.
constexpr int32_t kCodeGroup = 16;
inline int32_t padded(int32_t n) { return (n + kCodeGroup - 1) / kCodeGroup * kCodeGroup; }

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
  // Per group of kCodeGroup codes (codes 16g .. 16g+15): the last position
  // holding one of them, 0 if none.
  std::vector<int32_t> group_last;
  int32_t stride = 0;             // row length of the link sums of a block, a multiple of kCodeGroup
  const LinkTables* links = nullptr;  // name_links, both halves filled

  std::vector<uint8_t> clear;       // window_clear(j) for j = 0..N (0 unused)
  std::vector<int32_t> clear_mask;  // the same as all ones or 0, and 0 up to kWideLanes past N
  std::vector<uint8_t> none_clear;  // 0 for j = 0..N

  bool window_clear(int32_t start) const {
    return separators_upto[start + 2 * k] == separators_upto[start - 1];
  }
  // link(c, u) for u = 0..K.
  const float* link_row(int32_t c) const { return links->name_links[c].data(); }
};

// The link table holds each unordered pair once, smaller code first; the
// other half of the square is filled with the same values, so that every
// code's links are one contiguous row. Cells are copied on the workers, in
// tiles so that the half read across the table's rows stays in cache; every
// cell is written by exactly one worker.
void mirror_links(LinkTables& links, int32_t K) {
  constexpr int32_t kTile = 64;
  auto& nl = links.name_links;
  parallel_chunks(1, K + 1, kTile, [&](int32_t u0, int32_t u1, int32_t) {
    for (int32_t c0 = 1; c0 < u1; c0 += kTile) {
      const int32_t c1 = std::min(c0 + kTile, u1);
      for (int32_t u = u0; u < u1; ++u) {
        for (int32_t c = c0; c < std::min(c1, u); ++c) nl[u][c] = nl[c][u];
      }
    }
  });
}

WalkInput prepare(WorkingState& state) {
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
  in.group_last.assign(size_t(in.K / kCodeGroup) + 1, 0);
  for (int32_t p = 1; p <= in.n; ++p) {
    if (in.code[p] > 0) in.group_last[size_t(in.code[p] / kCodeGroup)] = p;
  }
  in.separators_upto.assign(in.n + 1, 0);
  for (int32_t p = 1; p <= in.n; ++p) {
    in.separators_upto[p] = in.separators_upto[p - 1] + (in.code[p] == -1 ? 1 : 0);
  }

  in.clear.assign(size_t(in.N) + 1, 0);
  in.clear_mask.assign(size_t(in.N) + 1 + kWideLanes, 0);
  in.none_clear.assign(size_t(in.N) + 1, 0);
  for (int32_t j = 1; j <= in.N; ++j) {
    in.clear[size_t(j)] = in.window_clear(j) ? 1 : 0;
    in.clear_mask[size_t(j)] = in.window_clear(j) ? -1 : 0;
  }

  mirror_links(state.links, in.K);
  in.links = &state.links;
  in.stride = padded(in.K + 1);
  return in;
}

// One row's results for the calling thread: the pairs (i, i..N), kept only
// when the calling thread wants them, and the row's note.
struct RowSlot {
  std::vector<WindowPair> pairs;
  int32_t count = 0;
  RowNote note;
};

// Rows are computed in blocks of consecutive first-window positions, whose
// U overlap almost entirely: their link sums are accumulated together, a
// group of codes at a time, so the rows of the link table that U needs are
// read from memory once per block instead of once per row.
constexpr int32_t kBlockRows = 8;

// Working storage of one worker, sized once per walk.
class RowWorker {
 public:
  RowWorker(const WalkInput& in, KernelPath path)
      : in_(in),
        kernels_(walk_lanes::lane_kernels(path)),
        count_in_first_(in.K + 1, 0),
        firsts_(kBlockRows),
        link_sums_of_code_(size_t(kBlockRows) * size_t(in.stride), 0.0f),
        link_sum_(in.n + 2 * in.k + kWideLanes + 2, 0.0f),
        new_key_(in.n + 2 * in.k + kWideLanes + 2, kNever),
        coincidence_(in.n + 2, 0),
        coincidences_upto_(in.n + kWideLanes + 2, 0),
        counted_position_(in.n + 2, 0),
        counted_key_(in.n + 2, 0),
        counted_e_(in.n + 2, 0.0f),
        counted_rank_(in.n + 2 * in.k + kWideLanes + 2, 0),
        t2_(row_room(in), 0),
        S_(row_room(in), 0.0f),
        cc_(row_room(in), 0) {
    for (auto& f : firsts_) f.reserve(2 * in.k + 1);
  }

  // Rows i0 .. i0+count-1 (count <= kBlockRows), calling after_row(r, row)
  // once row i0+r is computed; the row's arrays are the worker's own, valid
  // until the next row.
  template <class AfterRow>
  void compute_block(int32_t i0, int32_t count, const AfterRow& after_row) {
    for (int32_t r = 0; r < count; ++r) {
      firsts_[r].clear();
      if (in_.window_clear(i0 + r)) build_first_window(i0 + r, firsts_[r]);
    }
    compute_link_sums(i0, count);
    for (int32_t r = 0; r < count; ++r) after_row(r, compute_row(i0 + r, r));
  }

 private:
  // The lanes of the last group of second windows reach up to kWideLanes - 1
  // past N.
  static size_t row_room(const WalkInput& in) { return size_t(std::max(in.N, 0)) + kWideLanes; }

  bool clear_row(int32_t r) const { return !firsts_[r].empty(); }

  PairRow compute_row(int32_t i, int32_t r) {
    PairRow row;
    row.i = i;
    row.count = in_.N - i + 1;
    row.t2 = t2_.data();
    row.S = S_.data();
    row.coincidence_count = cc_.data();
    if (!clear_row(r)) {
      // The first window holds a separator: every pair of the row is invalid.
      const size_t count = size_t(row.count);
      row.valid = in_.none_clear.data() + i;
      std::fill_n(t2_.begin(), count, 0);
      std::fill_n(S_.begin(), count, 0.0f);
      std::fill_n(cc_.begin(), count, 0);
      return row;
    }
    row.t1 = int32_t(firsts_[r].size());
    row.valid = in_.clear.data() + i;
    for (int32_t p = i; p <= i + 2 * in_.k; ++p) ++count_in_first_[in_.code[p]];
    prepare_positions(i, link_sums_of_code_.data() + size_t(r) * size_t(in_.stride));
    walk_second_window(i);
    for (int32_t u : firsts_[r]) count_in_first_[u] = 0;
    return row;
  }

  // U: the window's distinct codes in the order of their first positions.
  void build_first_window(int32_t i, std::vector<int32_t>& first) {
    for (int32_t p = i; p <= i + 2 * in_.k; ++p) {
      const int32_t c = in_.code[p];
      if (count_in_first_[c]++ == 0) first.push_back(c);
    }
    for (int32_t u : first) count_in_first_[u] = 0;
  }

  // E(c) for every code and every row of the block: the links of c with the
  // codes of the row's U, added in U's order. Each (row, code) sum is its
  // own sequence of additions, so codes are accumulated side by side, one
  // code of U at a time. Only the codes of the positions from i0 on are
  // read: a group none of whose codes occurs there is left out.
  void compute_link_sums(int32_t i0, int32_t count) {
    const int32_t width = in_.stride;
    const int32_t codes = in_.K + 1;  // a link row holds codes 0..K, maybe not a whole group more
    int32_t c = 0;
    for (; c + kCodeGroup <= codes; c += kCodeGroup) {
      if (in_.group_last[size_t(c / kCodeGroup)] < i0) continue;
      for (int32_t r = 0; r < count; ++r) {
        if (!clear_row(r)) continue;
        kernels_.link_sums(*in_.links, firsts_[r],
                           c, link_sums_of_code_.data() + size_t(r) * size_t(width) + c);
      }
    }
    for (int32_t r = 0; r < count && c < codes; ++r) {
      if (!clear_row(r)) continue;
      float* e = link_sums_of_code_.data() + size_t(r) * size_t(width);
      for (int32_t x = c; x < codes; ++x) {
        float sum = 0.0f;
        for (int32_t u : firsts_[r]) sum += in_.link_row(u)[x];
        e[x] = sum;
      }
    }
  }

  // Per list position from i on: the E and F it takes when it enters the
  // second window, the key that decides whether it has JPR 0 in the window
  // at j (the code's previous position, JPR 0 when that is below j), or
  // kNever for a code of U or a separator, which never has JPR 0 in a
  // counted sum; and the running total of F from i on.
  void prepare_positions(int32_t i, const float* link_sum_of_code) {
    // Without branches: a separator reads the entries of code 0, which no
    // list holds (its count in U stays 0), and its values are then replaced
    // as a code of U's are.
    const int32_t n = in_.n;
    const int32_t* const code = in_.code;
    const int32_t* const prev = in_.prev.data();
    const int32_t* const count = count_in_first_.data();
    float* const link_sum = link_sum_.data();
    int32_t* const key = new_key_.data();
    int32_t* const coincidence = coincidence_.data();
    uint32_t* const upto = coincidences_upto_.data();
    uint32_t total = 0;
    upto[i - 1] = 0;
    // The selections are masks: a code's count in U is guessed badly.
    for (int32_t p = i; p <= n; ++p) {
      const int32_t c = std::max(code[p], 0);
      const int32_t in_u = count[c];
      const uint32_t taken = 0u - uint32_t((c != 0) & (in_u == 0));  // all ones when counted
      uint32_t e;
      std::memcpy(&e, link_sum_of_code + c, sizeof e);
      e &= taken;
      std::memcpy(link_sum + p, &e, sizeof e);
      key[p] = int32_t((uint32_t(prev[p]) & taken) | (uint32_t(kNever) & ~taken));
      coincidence[p] = in_u;
      total += uint32_t(in_u);
      upto[p] = total;
    }
    // Lanes past N read a little beyond the list.
    for (int32_t p = n + 1; p < int32_t(new_key_.size()); ++p) {
      link_sum_[p] = 0.0f;
      new_key_[p] = kNever;
    }
    if (2 * in_.k < kOffsetForm) return;
    // The counted positions for the position form, without branches: each
    // position is written at the end of the list, which grows when it counts.
    int32_t* const position = counted_position_.data();
    int32_t* const counted_key = counted_key_.data();
    float* const counted_e = counted_e_.data();
    int32_t* const rank = counted_rank_.data();
    int32_t m = 0;
    for (int32_t p = i; p <= n; ++p) {
      rank[p] = m;
      position[m] = p;
      counted_key[m] = key[p];
      counted_e[m] = link_sum[p];
      m += key[p] != kNever ? 1 : 0;
    }
    for (int32_t p = n + 1; p < int32_t(counted_rank_.size()); ++p) rank[p] = m;
  }

  // The pairs (i, j), j = i..N, into the row's arrays. In the window at j a
  // position of a valid pair has JPR 0 exactly when its key is below j: t2
  // counts those positions and S adds their E, sixteen (wide windows:
  // thirty-two) second windows at a time. The coincidences are the F of the window's positions, a
  // difference of running totals.
  void walk_second_window(int32_t i) {
    const int32_t k2 = 2 * in_.k;
    const int32_t N = in_.N;
    float* const S = S_.data();
    int32_t* const t2 = t2_.data();
    const LaneInput lane_input{link_sum_.data(), new_key_.data(),
                               Counted{counted_position_.data(), counted_key_.data(),
                                       counted_e_.data(), counted_rank_.data()}};
    const int32_t step = k2 < kOffsetForm ? kLanes : kWideLanes;
    for (int32_t j0 = i; j0 <= N; j0 += step) {
      kernels_.lane_sums(lane_input, j0, k2, S + (j0 - i), t2 + (j0 - i));
    }
    if (k2 >= kOffsetForm) count_new_names(i, t2);
    kernels_.finish_row(in_.clear_mask.data(), coincidences_upto_.data(), i, N - i + 1, k2, S, t2,
                        cc_.data());
  }

  // t2 of the windows j = i..N from one window to the next, for the
  // position form, whose lanes do not count: from j-1 to j the leaving
  // position j-1 and the entering one j+2k change the count by their own
  // keys, and of the positions in both windows only the next occurrence q of
  // the leaving code can change, when its key is j-1 (it then has JPR 0 from
  // j on). The window at i is the first window: no position has JPR 0.
  void count_new_names(int32_t i, int32_t* t2) const {
    const int32_t k2 = 2 * in_.k;
    const int32_t* const key = new_key_.data();
    const int32_t* const next = in_.next.data();
    int32_t count = 0;
    t2[0] = 0;
    for (int32_t j = i + 1; j <= in_.N; ++j) {
      const int32_t q = next[j - 1];
      count += int32_t(key[j + k2] < j) - int32_t(key[j - 1] < j - 1) +
               int32_t(q < j + k2 && key[q] == j - 1);
      t2[j - i] = count;
    }
  }

  const WalkInput& in_;
  const LaneKernels kernels_;
  std::vector<int32_t> count_in_first_;  // multiplicity of each code in the first window
  std::vector<std::vector<int32_t>> firsts_;  // U of each row of the block
  std::vector<float> link_sums_of_code_;      // E per code, for each row of the block
  std::vector<float> link_sum_;          // E per position
  std::vector<int32_t> new_key_;
  std::vector<int32_t> coincidence_;     // F per position
  std::vector<uint32_t> coincidences_upto_;  // F of the positions i..p, at p
  // The positions whose key is not kNever, for the position form.
  std::vector<int32_t> counted_position_;
  std::vector<int32_t> counted_key_;
  std::vector<float> counted_e_;
  std::vector<int32_t> counted_rank_;
  // The current row.
  std::vector<int32_t> t2_;
  std::vector<float> S_;
  std::vector<int32_t> cc_;
};

void deliver(Io& io, const WalkActions& actions, int32_t i, int32_t rows, const RowSlot& slot) {
  if (i % 10 == 0) io.out.progress({"i = ", i}, rows);
  if (actions.on_row) actions.on_row(i, std::span<const WindowPair>(slot.pairs.data(), size_t(slot.count)));
  if (actions.on_row_note) actions.on_row_note(i, slot.note);
}

}  // namespace

void window_pair_walk(WorkingState& state, Io& io, const WalkActions& actions) {
  window_pair_walk(state, io, actions, thread_count());
}

// Blocks of kBlockRows rows are computed ahead by the workers, each with its
// own working storage, and delivered in order on the calling thread.
void window_pair_walk(WorkingState& state, Io& io, const WalkActions& actions,
                      int thread_limit, KernelPath path) {
  const WalkInput in = prepare(state);
  if (in.N < 1) return;
  const int blocks = (in.N + kBlockRows - 1) / kBlockRows;
  const int workers = std::max(1, std::min(thread_limit, blocks));
  if (actions.on_start) actions.on_start(workers);
  // The workers' storage and the slots' are made here, on the calling
  // thread, and reused by every row: nothing large is allocated on the
  // workers, whose heap arenas would keep it after the walk.
  std::vector<std::unique_ptr<RowWorker>> row_workers(static_cast<size_t>(workers));
  for (auto& w : row_workers) w = std::make_unique<RowWorker>(in, path);
  // A block of rows is short work: each worker may run four blocks ahead.
  const int block_slots = ordered_block_slots(workers, 4);
  std::vector<RowSlot> slots(static_cast<size_t>(block_slots) * kBlockRows);
  // Rows wait in their slots for delivery with their pairs only when the
  // calling thread wants the pairs.
  const bool keep_pairs = bool(actions.on_row);
  for (RowSlot& s : slots) {
    if (keep_pairs) s.pairs.resize(size_t(in.N));
  }
  ordered_blocks(
      1, in.N + 1, kBlockRows, workers, block_slots,
      [&](int worker, int slot, int i0, int i1) {
        RowWorker* const w = row_workers[size_t(worker)].get();
        RowSlot* block[kBlockRows];
        for (int32_t r = 0; r < i1 - i0; ++r) {
          RowSlot& s = slots[size_t(slot) * kBlockRows + size_t(r)];
          s.note.text.clear();
          s.note.values.clear();
          s.note.numbers.clear();
          s.note.stop_j = 0;
          s.note.stop_value = 0;
          block[r] = &s;
        }
        w->compute_block(i0, i1 - i0, [&](int32_t r, const PairRow& row) {
          RowSlot& s = *block[r];
          s.count = row.count;
          if (keep_pairs) {
            for (int32_t n = 0; n < row.count; ++n) s.pairs[size_t(n)] = row.pair(n);
          }
          if (actions.on_row_computed) actions.on_row_computed(worker, row, s.note);
        });
      },
      [&](int slot, int i0, int i1) {
        for (int32_t i = i0; i < i1; ++i) {
          deliver(io, actions, i, in.N, slots[size_t(slot) * kBlockRows + size_t(i - i0)]);
        }
      });
}

}  // namespace nl
