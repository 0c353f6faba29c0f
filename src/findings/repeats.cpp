/*
 * Scores the list against itself one offset at a time with a running sum and passes the runs that
 * reach the minimum to a greedy choice, which returns them best first. The filter and the row
 * limit come after that choice, so a repeat the filter refuses has already pushed out the weaker
 * ones it overlaps.
 */
#include "findings/repeats.hpp"

#include <algorithm>

namespace nl {
namespace {

// Two different candidates never tie, since length, a_from and offset fix a repeat, so the
// unstable std::sort still gives one definite order.
bool ranks_before(const RepeatedStretch& x, const RepeatedStretch& y) {
  if (x.score != y.score) return x.score > y.score;
  const int32_t lx = x.a_to - x.a_from, ly = y.a_to - y.a_from;
  if (lx != ly) return lx > ly;
  if (x.a_from != y.a_from) return x.a_from < y.a_from;
  return x.offset < y.offset;
}

// Greedy choice, best first, of repeats whose stretch pairs do not overlap
// those already chosen. The chosen rectangles (A x B) are disjoint, so a
// grid of 64 x 64 positions indexes them compactly.
class Chooser {
 public:
  // Positions run up to n inclusive: n = 100 gives side 3, and position 100 falls in cell 1.
  explicit Chooser(int32_t n) : side_((n + kCell) / kCell + 1), cells_(size_t(side_) * size_t(side_)) {}

  std::vector<RepeatedStretch> choose(std::vector<RepeatedStretch>& candidates) {
    std::sort(candidates.begin(), candidates.end(), ranks_before);
    for (const RepeatedStretch& c : candidates) {
      if (!overlaps_chosen(c)) add(c);
    }
    return chosen_;
  }

 private:
  static constexpr int32_t kCell = 64;

  template <class F>
  void for_cells(const RepeatedStretch& r, F f) const {
    for (int32_t x = r.a_from / kCell; x <= r.a_to / kCell; ++x) {
      for (int32_t y = r.b_from / kCell; y <= r.b_to / kCell; ++y) {
        if (f(size_t(x) * size_t(side_) + size_t(y))) return;
      }
    }
  }
  static bool overlap(const RepeatedStretch& p, const RepeatedStretch& q) {
    return p.a_from <= q.a_to && q.a_from <= p.a_to && p.b_from <= q.b_to && q.b_from <= p.b_to;
  }
  bool overlaps_chosen(const RepeatedStretch& c) const {
    bool hit = false;
    // Overlapping rectangles share a position pair and so a cell, which is why looking in the
    // cells of c alone finds every clash; returning true ends the walk early.
    for_cells(c, [&](size_t cell) {
      for (int32_t id : cells_[cell]) {
        if (overlap(c, chosen_[size_t(id)])) return hit = true;
      }
      return false;
    });
    return hit;
  }
  void add(const RepeatedStretch& c) {
    const int32_t id = int32_t(chosen_.size());
    chosen_.push_back(c);
    for_cells(c, [&](size_t cell) {
      cells_[cell].push_back(id);
      return false;
    });
  }

  int32_t side_;
  std::vector<std::vector<int32_t>> cells_;
  std::vector<RepeatedStretch> chosen_;
};

}  // namespace

std::vector<RepeatedStretch> find_repeats(const WalkTables& w, int32_t k, const RepeatOptions& options) {
  const int32_t n = std::clamp(w.working_list_length, 0, int32_t(w.working_list_codes.size()) - 1);
  const int32_t* code = w.working_list_codes.data();
  std::vector<RepeatedStretch> candidates;
  // Candidates are thinned to the chosen ones when they pile up, so that no
  // list can make them fill the memory.
  constexpr size_t kCompactAt = size_t(1) << 21;

  auto emit = [&](int32_t from, int32_t to, int32_t d, double score) {
    // best_to = 0 marks that no run is open, so to < from drops it even when the minimum score is
    // 0.
    if (score < options.min_score || to < from) return;
    int32_t same = 0;
    for (int32_t p = from; p <= to; ++p) same += code[p] == code[p + d];
    candidates.push_back(RepeatedStretch{from, to, from + d, to + d, d, score, same, std::nullopt});
    if (candidates.size() >= kCompactAt) candidates = Chooser(n).choose(candidates);
  };
  for (int32_t d = std::max(2 * k + 1, 1); d < n; ++d) {
    double sum = 0.0, best = 0.0;
    int32_t start = 1, best_from = 1, best_to = 0;
    for (int32_t p = 1; p + d <= n; ++p) {
      const int32_t a = code[p], b = code[p + d];
      if (a <= 0 || b <= 0) {  // a separator ends the run
        emit(best_from, best_to, d, best);
        sum = best = 0.0;
        start = p + 1;
        best_to = 0;
        continue;
      }
      sum += a == b ? 1.0 : -options.mismatch;
      // Only a strict gain moves the end, so trailing mismatches are left off and ties keep the
      // shorter run: at mismatch 0.5, same, same, different, different, same sums to 1, 2, 1.5, 1,
      // 2 and the run stays two positions long.
      if (sum > best) {
        best = sum;
        best_from = start;
        best_to = p;
      }
      if (sum <= 0.0) {
        emit(best_from, best_to, d, best);
        sum = best = 0.0;
        start = p + 1;
        best_to = 0;
      }
    }
    // A run still open at the end of the list has not been emitted yet.
    emit(best_from, best_to, d, best);
  }
  std::vector<RepeatedStretch> chosen = Chooser(n).choose(candidates);
  if (options.keep) std::erase_if(chosen, [&](const RepeatedStretch& r) { return !options.keep(r); });
  if (options.top > 0 && chosen.size() > size_t(options.top)) chosen.resize(size_t(options.top));
  return chosen;
}

}  // namespace nl
