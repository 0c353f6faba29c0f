#include "findings/permutation_test.hpp"

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <thread>

#include "histogram/pair_quantities.hpp"
#include "histogram/walk_threads.hpp"
#include "links/indirect_links.hpp"
#include "links/simple_links.hpp"
#include "matrix/51_sviazi.hpp"
#include "parallel/threads.hpp"

namespace nl::findings {
namespace {

int threads_of(const PermutationOptions& o) { return o.threads > 0 ? o.threads : thread_count(); }

// Runs whose permutations are computed side by side: at most this many
// window starts and working names (a worker's copy of the link table is
// then at most 1500 rows of 6 KB).
constexpr int32_t kSideBySideStarts = 2000;
constexpr int32_t kSideBySideNames = 1500;

Shuffle shuffle_of(const PermutationOptions& o, bool separator_is_zero) {
  if (o.shuffle) return o.shuffle;
  if (separator_is_zero) {
    return [](int32_t* codes, int32_t n, SplitMix64& rng) {
      shuffle_within_segments(codes, n, rng, [](int32_t c) { return c <= 0; });
    };
  }
  return [](int32_t* codes, int32_t n, SplitMix64& rng) {
    shuffle_within_segments(codes, n, rng, [](int32_t c) { return c < 0; });
  };
}

// --- Regions of strong window pairs, scores only ------------------------------

// The strong pairs (i, j_from..j_to) of one row and the sum of their links
// above their thresholds.
struct ScoredRun {
  int32_t j_from, j_to;
  int64_t score;
};

// The 8-connected regions of the strong pairs, fed row by row in ascending
// i, each row's runs ascending: a run touches a run of the row before when
// their j ranges overlap or meet corner to corner. Only the regions' scores
// are kept (a union-find over the runs, the score at each root).
class RegionScores {
 public:
  void row(int32_t i, const std::vector<ScoredRun>& runs) {
    if (i != last_row_ + 1) previous_.clear();
    current_.clear();
    size_t q0 = 0;
    for (const ScoredRun& r : runs) {
      while (q0 < previous_.size() && previous_[q0].j_to < r.j_from - 1) ++q0;
      int32_t id = -1;
      for (size_t q = q0; q < previous_.size() && previous_[q].j_from <= r.j_to + 1; ++q) {
        id = id < 0 ? find(previous_[q].id) : unite(id, previous_[q].id);
      }
      if (id < 0) {
        id = int32_t(parent_.size());
        parent_.push_back(id);
        regions_.push_back(Region{0, i, i, r.j_from, r.j_to});
      }
      Region& g = regions_[size_t(id)];
      g.score += r.score;
      g.i_to = i;
      g.j_from = std::min(g.j_from, r.j_from);
      g.j_to = std::max(g.j_to, r.j_to);
      current_.push_back(Open{r.j_from, r.j_to, id});
    }
    std::swap(previous_, current_);
    last_row_ = i;
  }

  // The best score of the regions `keep` lets through (all when it is
  // empty); each region is offered to it with its stretches, as the table's
  // finder offers it: A from the first windows' starts to the last one's
  // end (+2k), B the same for the second windows.
  int64_t best(int32_t k, const std::function<bool(const StretchPair&)>& keep) {
    std::vector<size_t> roots;
    for (size_t x = 0; x < parent_.size(); ++x) {
      if (parent_[x] == int32_t(x)) roots.push_back(x);
    }
    std::sort(roots.begin(), roots.end(),
              [&](size_t a, size_t b) { return regions_[a].score > regions_[b].score; });
    for (size_t x : roots) {
      const Region& g = regions_[x];
      if (!keep) return g.score;
      StretchPair p;
      p.i_from = g.i_from;
      p.i_to = g.i_to;
      p.j_from = g.j_from;
      p.j_to = g.j_to;
      p.a_from = g.i_from;
      p.a_to = g.i_to + 2 * k;
      p.b_from = g.j_from;
      p.b_to = g.j_to + 2 * k;
      p.score = g.score;
      if (keep(p)) return g.score;
    }
    return 0;
  }

 private:
  struct Open {
    int32_t j_from, j_to, id;
  };
  struct Region {
    int64_t score;
    int32_t i_from, i_to, j_from, j_to;
  };
  int32_t find(int32_t x) {
    while (parent_[size_t(x)] != x) {
      parent_[size_t(x)] = parent_[size_t(parent_[size_t(x)])];
      x = parent_[size_t(x)];
    }
    return x;
  }
  int32_t unite(int32_t a, int32_t b) {
    a = find(a);
    b = find(b);
    if (a == b) return a;
    if (a > b) std::swap(a, b);
    parent_[size_t(b)] = a;
    Region& ga = regions_[size_t(a)];
    const Region& gb = regions_[size_t(b)];
    ga.score += gb.score;
    ga.i_from = std::min(ga.i_from, gb.i_from);
    ga.i_to = std::max(ga.i_to, gb.i_to);
    ga.j_from = std::min(ga.j_from, gb.j_from);
    ga.j_to = std::max(ga.j_to, gb.j_to);
    return a;
  }

  std::vector<int32_t> parent_;
  std::vector<Region> regions_;
  std::vector<Open> previous_, current_;
  int32_t last_row_ = -10;
};

// The largest coincidence count of the valid window pairs of a list: the
// count of pair (i, j) is the sum over the names c of m_i(c) m_j(c)
// (m_x(c): how often c stands in window x), which by Cauchy-Schwarz is at
// most the larger of the counts of (i, i) and (j, j); both windows of a
// valid pair are clear of separators, so the largest count is that of a
// pair (i, i): the largest sum of squared multiplicities of a clear window.
// Known before the walk, it gives each pair its coincidence class while the
// walk runs (and the walk's own largest count is checked against it).
int32_t largest_coincidence_count(const WalkTables& w) {
  const int32_t n = w.working_list_length, width = 2 * w.k + 1, N = n - 2 * w.k;
  if (N < 1) return 0;
  std::vector<int32_t> count(size_t(cap::kWorkingDistinct) + 2, 0);
  int64_t squares = 0;
  int32_t separators = 0, best = 0;
  auto add = [&](int32_t c) {
    if (c <= 0) {
      ++separators;
      return;
    }
    squares += 2 * int64_t(count[size_t(c)]) + 1;
    ++count[size_t(c)];
  };
  auto remove = [&](int32_t c) {
    if (c <= 0) {
      --separators;
      return;
    }
    --count[size_t(c)];
    squares -= 2 * int64_t(count[size_t(c)]) + 1;
  };
  for (int32_t p = 1; p <= width; ++p) add(w.working_list_codes[size_t(p)]);
  for (int32_t i = 1; i <= N; ++i) {
    if (i > 1) {
      remove(w.working_list_codes[size_t(i - 1)]);
      add(w.working_list_codes[size_t(i + width - 1)]);
    }
    if (separators == 0) best = int32_t(std::max<int64_t>(best, squares));
  }
  return best;
}

// One candidate pair kept by the walk: its offset in the row, S, t2 and
// coincidence class.
struct Candidate {
  int32_t n;
  float S;
  int32_t t2;
  int32_t cc;
};

// The best region score of the working list the state holds, with the
// pass's thresholds, computed as the normalisation and the links table
// would compute it on that list: XNORMA = AVL / (the mean of S / (t1 t2)
// over the valid pairs, summed in double precision in walk order), the
// classes from the normalised links, the regions of strong pairs.
//
// One walk instead of two: while the normalisation's sum is made, each
// worker also keeps the pairs that could be strong with an XNORMA up to
// `xnorma_bound` (those whose S / (t1 t2) x xnorma_bound reaches the least
// link above their class's threshold); once XNORMA is known, the kept pairs
// are classified exactly. When XNORMA comes out above the bound, or the kept
// pairs would take too much memory, a second walk classifies every pair:
// the result is the same either way.
class StretchScorer {
 public:
  StretchScorer(WorkingState& state, const std::array<int32_t, 21>& thresholds, int threads,
                std::function<bool(const StretchPair&)> keep = {})
      : state_(state), thresholds_(thresholds), threads_(threads), keep_(std::move(keep)) {
    for (int c = 0; c <= 20; ++c) {
      bands_[size_t(c)] = threshold_band(state.walk.istep, thresholds[size_t(c)]);
      // A link above min(threshold, upper) is class 2 or 3.
      const int64_t least = std::min(bands_[size_t(c)].threshold, bands_[size_t(c)].upper) + 1;
      least_strong_[size_t(c)] = double(least);
    }
  }

  // Returns the best score; xnorma_out the permuted list's XNORMA (0 when
  // the list has no valid pair with a link).
  int64_t best(double xnorma_bound, double* xnorma_out = nullptr) {
    const WalkTables& w = state_.walk;
    const int32_t k2 = 2 * w.k;
    const int32_t ismax = largest_coincidence_count(w);
    const CoincidenceClasses classes(std::max(ismax, 1));
    // The factor of the candidate test, a little above the bound so that
    // the rounding of its double products cannot leave out a strong pair.
    const double bound = xnorma_bound * (1.0 + 1e-9);
    std::vector<int32_t> walk_ismax;
    // The kept pairs, row after row.
    struct KeptRow {
      int32_t i, t1;
      size_t begin, end;
    };
    std::vector<KeptRow> rows;
    std::vector<Candidate> kept;
    // Read by the workers, set by the calling thread: once set, what the
    // workers still keep is thrown away.
    std::atomic<bool> overflow{!(xnorma_bound > 0.0) || ismax <= 0};
    double total = 0.0;
    int64_t count = 0;
    double max_link = 0.0;
    WalkActions actions;
    actions.on_start = [&](int workers) { walk_ismax.assign(size_t(workers), 0); };
    actions.on_row_computed = [&](int worker, const PairRow& row, RowNote& note) {
      // values: the valid pairs' S / (t1 t2) in single precision, in order,
      // as the normalisation sums them; numbers: the row's largest of them
      // and t1, then n, S, t2 and the class of each pair kept.
      note.values.resize(size_t(row.count));
      float* const values = note.values.data();
      int32_t keep = 0, largest = walk_ismax[size_t(worker)];
      float row_max = 0.0f;
      note.numbers.resize(2);
      note.numbers[1] = row.t1;
      const bool keeping = !overflow.load(std::memory_order_relaxed);
      for (int32_t n = 0; n < row.count; ++n) {
        const int32_t t = row.t1 * row.t2[n];
        const float pair_link = row.link(n);
        if (pair_link > row_max) row_max = pair_link;
        values[keep] = pair_link;
        keep += row.valid[n];
        if (row.coincidence_count[n] > largest) largest = row.coincidence_count[n];
        // A pair that may be strong: a first test on the single-precision
        // link (with room for its rounding, far below 1e-5), then the exact
        // one in double.
        if (!keeping || n <= k2 || !row.valid[n] || t <= 0) continue;
        const int32_t cc = classes(row.coincidence_count[n]);
        if (cc < 0 || cc > 20) continue;
        if (double(pair_link) * bound * (1.0 + 1e-5) < least_strong_[size_t(cc)]) continue;
        if (double(row.S[n]) / double(t) * bound < least_strong_[size_t(cc)]) continue;
        note.numbers.push_back(n);
        note.numbers.push_back(std::bit_cast<int32_t>(row.S[n]));
        note.numbers.push_back(row.t2[n]);
        note.numbers.push_back(cc);
      }
      note.values.resize(size_t(keep));
      walk_ismax[size_t(worker)] = largest;
      note.numbers[0] = std::bit_cast<int32_t>(row_max);
    };
    actions.on_row_note = [&](int32_t i, const RowNote& note) {
      for (const float v : note.values) total += v;
      count += int64_t(note.values.size());
      max_link = std::max(max_link, double(std::bit_cast<float>(note.numbers[0])));
      if (overflow.load(std::memory_order_relaxed) || note.numbers.size() <= 2) return;
      if (kept.size() + note.numbers.size() / 4 > kMaxKept) {
        overflow = true;
        std::vector<Candidate>().swap(kept);
        rows.clear();
        return;
      }
      const size_t begin = kept.size();
      for (size_t m = 2; m + 3 < note.numbers.size(); m += 4) {
        kept.push_back(Candidate{note.numbers[m], std::bit_cast<float>(note.numbers[m + 1]), note.numbers[m + 2],
                                 note.numbers[m + 3]});
      }
      rows.push_back(KeptRow{i, note.numbers[1], begin, kept.size()});
    };
    walk(actions);
    int32_t seen_ismax = 0;
    for (int32_t v : walk_ismax) seen_ismax = std::max(seen_ismax, v);
    if (seen_ismax != ismax) {
      throw std::logic_error("permutation test: the largest coincidence count of the walk differs from the "
                             "windows' own");
    }
    if (max_link == 0.0 || count == 0) {
      if (xnorma_out) *xnorma_out = 0.0;
      return 0;  // no link at all: no strong pair, no region
    }
    const double XNORMA = w.AVL / (total / double(count));
    if (xnorma_out) *xnorma_out = XNORMA;
    if (!std::isfinite(XNORMA)) return 0;

    RegionScores regions;
    std::vector<ScoredRun> runs;
    if (!overflow.load() && XNORMA <= xnorma_bound) {
      for (const KeptRow& r : rows) {
        runs.clear();
        int32_t last_n = -2;
        for (size_t m = r.begin; m < r.end; ++m) {
          const Candidate& c = kept[m];
          add_pair(runs, last_n, c.n, r.i, r.t1, c.t2, c.S, c.cc, XNORMA);
        }
        if (!runs.empty()) regions.row(r.i, runs);
      }
      return regions.best(w.k, keep_);
    }

    // The second walk: every pair classified with the XNORMA now known.
    ++second_walks_;
    WalkActions classify;
    classify.on_row_computed = [&](int, const PairRow& row, RowNote& note) {
      note.numbers.clear();
      for (int32_t n = k2 + 1; n < row.count; ++n) {
        if (!row.valid[n]) continue;
        const int32_t cc = classes(row.coincidence_count[n]);
        if (cc < 0 || cc > 20) continue;
        const int32_t link = normalised_link(XNORMA, row.t1, row.t2[n], row.S[n]);
        if (link_class(link, bands_[size_t(cc)]) < 2) continue;
        note.numbers.push_back(n);
        note.numbers.push_back(row.t1);
        note.numbers.push_back(row.t2[n]);
        note.numbers.push_back(std::bit_cast<int32_t>(row.S[n]));
        note.numbers.push_back(cc);
      }
    };
    classify.on_row_note = [&](int32_t i, const RowNote& note) {
      if (note.numbers.empty()) return;
      runs.clear();
      int32_t last_n = -2;
      for (size_t m = 0; m + 4 < note.numbers.size(); m += 5) {
        add_pair(runs, last_n, note.numbers[m], i, note.numbers[m + 1], note.numbers[m + 2],
                 std::bit_cast<float>(note.numbers[m + 3]), note.numbers[m + 4], XNORMA);
      }
      if (!runs.empty()) regions.row(i, runs);
    };
    walk(classify);
    return regions.best(w.k, keep_);
  }

  int32_t second_walks() const { return second_walks_; }

 private:
  // Kept pairs at most (16 bytes each): beyond this the second walk is
  // cheaper than the memory.
  static constexpr size_t kMaxKept = size_t(4) << 20;

  void walk(const WalkActions& actions) {
    Io quiet(OutFile::memory(), InFile::memory(""), ConsoleAlphabets{});
    window_pair_walk(state_, quiet, actions, threads_);
  }

  // A kept pair of row i classified exactly; strong pairs extend the row's
  // runs (consecutive j).
  void add_pair(std::vector<ScoredRun>& runs, int32_t& last_n, int32_t n, int32_t i, int32_t t1, int32_t t2,
                float S, int32_t cc, double XNORMA) const {
    const int32_t link = normalised_link(XNORMA, t1, t2, S);
    if (link_class(link, bands_[size_t(cc)]) < 2) return;
    const int32_t j = i + n;
    const int64_t above = int64_t(link) - thresholds_[size_t(cc)];
    if (!runs.empty() && n == last_n + 1) {
      runs.back().j_to = j;
      runs.back().score += above;
    } else {
      runs.push_back(ScoredRun{j, j, above});
    }
    last_n = n;
  }

  WorkingState& state_;
  std::array<int32_t, 21> thresholds_;
  int threads_;
  std::function<bool(const StretchPair&)> keep_;
  std::array<ThresholdBand, 21> bands_{};
  std::array<double, 21> least_strong_{};
  int32_t second_walks_ = 0;
};

// The simple and indirect links of the working names anew from the linking
// list the state holds, as the link counting stage makes them (without its
// log): closeness_percent must be filled already, pkrat_1 is in column 0
// of name_closeness.
void recount_links(WorkingState& s) {
  const ListTables& lists = s.lists;
  LinkTables& links = s.links;
  const int32_t K1 = lists.koldif_1, K2 = lists.koldif_2;
  SimpleLinkList simple;
  const bool listed = list_simple_links(lists, s.walk.np, simple);
  if (!listed) count_simple_links(lists, s.walk.np, links);
  const SimpleLinkStop stop = listed ? check_simple_link_list(lists, simple, [](int32_t) {})
                                     : check_simple_links(lists, links, [](int32_t) {});
  if (stop.kind != SimpleLinkStop::Kind::none) {
    throw std::runtime_error("permutation test: a permuted linking list stops the link counting");
  }
  std::vector<float> pkrat(size_t(K1) + 1);
  for (int32_t u = 1; u <= K1; ++u) pkrat[size_t(u)] = s.distance.name_closeness[u][0];
  indirect_products(links, listed ? &simple : nullptr, K1, K2, ProductForms{},
                    [&](int32_t u_begin, int32_t u_end, int32_t v_begin, int32_t v_end, const double* t,
                        int32_t ldt) {
                      for (int32_t u = u_begin; u < u_end; ++u) {
                        const double* row = t + size_t(u - u_begin) * size_t(ldt);
                        for (int32_t v = std::max(u, v_begin); v < v_end; ++v) {
                          links.name_links[u][v] = link_value(row[v - v_begin], pkrat[size_t(u)],
                                                              pkrat[size_t(v)], u == v);
                        }
                      }
                    });
}

// Puts a list's codes back when the test ends, also by an exception.
class Restore {
 public:
  explicit Restore(std::function<void()> put_back) : put_back_(std::move(put_back)) {}
  ~Restore() {
    try {
      put_back_();
    } catch (...) {
    }
  }
  Restore(const Restore&) = delete;
  Restore& operator=(const Restore&) = delete;

 private:
  std::function<void()> put_back_;
};

// Runs compute(worker, m) for the permutations m = 0..total-1 on `threads`
// threads (worker 0 the calling thread, which also reports the progress
// after each permutation it computes); each permutation's result is stored
// at its index by compute, so the order in which they are done changes
// nothing. False when the progress callback stopped it.
bool over_permutations(int32_t total, int threads, const std::function<bool(int32_t, int32_t)>& progress,
                       const std::function<void(int worker, int32_t m)>& compute) {
  std::atomic<int32_t> next{0}, done{0};
  std::atomic<bool> stop{false};
  std::mutex failure_mutex;
  std::exception_ptr failure;
  auto body = [&](int worker) {
    for (;;) {
      if (stop.load()) return;
      const int32_t m = next.fetch_add(1);
      if (m >= total) return;
      try {
        compute(worker, m);
      } catch (...) {
        std::lock_guard lock(failure_mutex);
        if (!failure) failure = std::current_exception();
        stop = true;
        return;
      }
      const int32_t d = done.fetch_add(1) + 1;
      if (worker == 0 && progress && !progress(d, total)) stop = true;
    }
  };
  {
    WorkerGroup group;
    group.start(std::max(threads - 1, 0), 1, body);
    body(0);
    // The calling thread's share is done: the progress of the others.
    while (progress && !stop.load() && done.load() < total && group.size() > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (!progress(done.load(), total)) stop = true;
    }
    group.join();
  }
  if (failure) std::rethrow_exception(failure);
  if (stop.load() || done.load() < total) return false;
  return !progress || progress(total, total);
}

}  // namespace

NullSummary PermutationResult::summary() const { return summarise(null_best); }

double max_statistic_p_value(double score, std::span<const double> null_best) {
  int64_t at_least = 0;
  for (double b : null_best) at_least += b >= score ? 1 : 0;
  return double(1 + at_least) / double(null_best.size() + 1);
}

std::vector<double> max_statistic_p_values(std::span<const double> scores, std::span<const double> null_best) {
  std::vector<double> sorted(null_best.begin(), null_best.end());
  std::sort(sorted.begin(), sorted.end());
  std::vector<double> p;
  p.reserve(scores.size());
  for (double s : scores) {
    const size_t at_least = size_t(sorted.end() - std::lower_bound(sorted.begin(), sorted.end(), s));
    p.push_back(double(1 + at_least) / double(sorted.size() + 1));
  }
  return p;
}

NullSummary summarise(std::span<const double> null_best) {
  NullSummary s;
  if (null_best.empty()) return s;
  std::vector<double> v(null_best.begin(), null_best.end());
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  s.median = n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
  const size_t rank = size_t(std::ceil(0.95 * double(n)));  // 1-based
  s.p95 = v[std::clamp<size_t>(rank, 1, n) - 1];
  s.max = v.back();
  return s;
}

int64_t best_stretch_score(WorkingState& state, const std::array<int32_t, 21>& thresholds, int threads,
                           const std::function<bool(const StretchPair&)>& keep) {
  StretchScorer scorer(state, thresholds, threads > 0 ? threads : thread_count(), keep);
  return scorer.best(state.walk.XNORMA > 0 ? state.walk.XNORMA * 1.25 : 0.0);
}

PermutationResult stretch_permutation_test(const StretchTestRun& run, std::span<const double> row_scores,
                                           const PermutationOptions& options) {
  WorkingState& s = run.state;
  PermutationResult result;
  const int32_t total = std::max(options.permutations, 0);
  const bool linking = options.null == NullKind::linking;
  // The observed list, put back at the end.
  WalkTables& w = s.walk;
  const int32_t n = linking ? s.lists.kolnam_2 : w.working_list_length;
  std::vector<int32_t> observed(size_t(n) + 1, 0);
  std::vector<int32_t> work(size_t(n) + 1, 0);
  for (int32_t p = 1; p <= n; ++p) {
    observed[size_t(p)] = linking ? s.lists.linking_positions[size_t(p)].name_code : w.working_list_codes[size_t(p)];
  }
  auto install = [&](const std::vector<int32_t>& codes) {
    for (int32_t p = 1; p <= n; ++p) {
      if (linking) {
        s.lists.linking_positions[size_t(p)].name_code = codes[size_t(p)];
      } else {
        w.working_list_codes[size_t(p)] = codes[size_t(p)];
      }
    }
  };
  const double observed_xnorma = w.XNORMA;
  const int32_t observed_ismax = w.ismax;
  Restore restore([&] {
    install(observed);
    w.XNORMA = observed_xnorma;
    w.ismax = observed_ismax;
    if (linking) recount_links(s);
  });
  const Shuffle shuffle = shuffle_of(options, linking);
  const int threads = threads_of(options);
  // A small run: the permutations side by side, each walked on one thread
  // in a state of its worker's own (the walk tables and the link table of
  // the working names copied); a walk of a few hundred rows is too short
  // for its rows to be shared out. A large run: one permutation after
  // another, each walk on all the threads.
  const int32_t K = std::clamp(s.lists.koldif_1, 0, cap::kWorkingDistinct);
  const bool side_by_side = !linking && threads > 1 && w.working_list_length - 2 * w.k <= kSideBySideStarts &&
                            K <= kSideBySideNames;
  if (side_by_side) {
    result.null_best.assign(size_t(total), 0.0);
    std::vector<uint8_t> unchanged(size_t(total), 0);
    struct Worker {
      WorkingStatePtr state;
      std::unique_ptr<StretchScorer> scorer;
      std::vector<int32_t> codes;
    };
    std::vector<Worker> workers(static_cast<size_t>(threads));
    const bool complete = over_permutations(total, threads, options.progress, [&](int worker, int32_t m) {
      Worker& x = workers[size_t(worker)];
      if (!x.state) {
        x.state = make_working_state();
        x.state->walk = w;
        for (int32_t u = 0; u <= K; ++u) {
          std::copy_n(s.links.name_links[size_t(u)].begin(), size_t(K) + 1, x.state->links.name_links[size_t(u)].begin());
        }
        x.scorer = std::make_unique<StretchScorer>(*x.state, run.thresholds, 1, run.keep);
      }
      x.codes = observed;
      SplitMix64 rng = SplitMix64::for_permutation(options.seed, uint64_t(m));
      shuffle(x.codes.data(), n, rng);
      unchanged[size_t(m)] = x.codes == observed ? 1 : 0;
      std::copy(x.codes.begin(), x.codes.end(), x.state->walk.working_list_codes.begin());
      const double bound = observed_xnorma > 0 ? observed_xnorma * 1.25 : 0.0;
      result.null_best[size_t(m)] = double(x.scorer->best(bound));
    });
    if (!complete) return result;
    result.unchanged = int32_t(std::count(unchanged.begin(), unchanged.end(), uint8_t(1)));
    result.complete = true;
    result.p_values = max_statistic_p_values(row_scores, result.null_best);
    return result;
  }
  StretchScorer scorer(s, run.thresholds, threads, run.keep);
  // The bound of the one-walk scheme: above every XNORMA seen so far, with
  // room (the permuted lists' XNORMA lie close together).
  double largest_ratio = 1.0;
  for (int32_t m = 0; m < total; ++m) {
    work = observed;
    SplitMix64 rng = SplitMix64::for_permutation(options.seed, uint64_t(m));
    shuffle(work.data(), n, rng);
    if (work == observed) ++result.unchanged;
    install(work);
    if (linking) recount_links(s);
    double xnorma = 0.0;
    const double bound = observed_xnorma > 0 ? observed_xnorma * largest_ratio * 1.1 : 0.0;
    const int64_t best = scorer.best(bound, &xnorma);
    if (observed_xnorma > 0 && xnorma > 0) largest_ratio = std::max(largest_ratio, xnorma / observed_xnorma);
    result.null_best.push_back(double(best));
    if (options.progress && !options.progress(m + 1, total)) return result;
  }
  result.complete = true;
  result.p_values = max_statistic_p_values(row_scores, result.null_best);
  return result;
}

double best_repeat_score(const WalkTables& walk, int32_t k, const RepeatOptions& options) {
  RepeatOptions o = options;
  o.top = 1;
  const std::vector<RepeatedStretch> rows = find_repeats(walk, k, o);
  return rows.empty() ? 0.0 : rows.front().score;
}

PermutationResult repeat_permutation_test(const WalkTables& walk, int32_t k, const RepeatOptions& repeat_options,
                                          std::span<const double> row_scores, const PermutationOptions& options) {
  PermutationResult result;
  const int32_t total = std::max(options.permutations, 0);
  const int32_t n = std::clamp(walk.working_list_length, 0, int32_t(walk.working_list_codes.size()) - 1);
  const std::vector<int32_t> observed(walk.working_list_codes.begin(), walk.working_list_codes.begin() + n + 1);
  const Shuffle shuffle = shuffle_of(options, false);
  result.null_best.assign(size_t(total), 0.0);
  std::vector<uint8_t> unchanged(size_t(total), 0);
  // Each worker permutes its own copy of the walk tables (the permuted list
  // in the observed one's place, every other field as it is).
  const int threads = threads_of(options);
  struct Worker {
    std::unique_ptr<WalkTables> tables;
    std::vector<int32_t> codes;
  };
  std::vector<Worker> workers(static_cast<size_t>(threads));
  const bool complete = over_permutations(total, threads, options.progress, [&](int worker, int32_t m) {
    Worker& x = workers[size_t(worker)];
    if (!x.tables) x.tables = std::make_unique<WalkTables>(walk);
    x.codes = observed;
    SplitMix64 rng = SplitMix64::for_permutation(options.seed, uint64_t(m));
    shuffle(x.codes.data(), n, rng);
    unchanged[size_t(m)] = x.codes == observed ? 1 : 0;
    std::copy(x.codes.begin(), x.codes.end(), x.tables->working_list_codes.begin());
    result.null_best[size_t(m)] = best_repeat_score(*x.tables, k, repeat_options);
  });
  if (!complete) return result;
  result.unchanged = int32_t(std::count(unchanged.begin(), unchanged.end(), uint8_t(1)));
  result.complete = true;
  result.p_values = max_statistic_p_values(row_scores, result.null_best);
  return result;
}

}  // namespace nl::findings
