#include "findings/stretches.hpp"

#include <algorithm>
#include <map>
#include <utility>

#include "histogram/pair_quantities.hpp"
#include "histogram/window_pair_terms.hpp"

namespace nl {
namespace {

// Ranking: score, then size, then the earlier stretches.
bool ranks_before(const StretchPair& x, const StretchPair& y) {
  if (x.score != y.score) return x.score > y.score;
  if (x.pairs != y.pairs) return x.pairs > y.pairs;
  if (x.a_from != y.a_from) return x.a_from < y.a_from;
  return x.b_from < y.b_from;
}

// One region while the rows are streamed: a union-find node with the
// region's figures at its root.
struct Component {
  int32_t parent = 0;
  StretchPair figures;
};

struct RowRun {
  int32_t j_from, j_to, id;
};

}  // namespace

struct StretchFinder::Impl {
  const WorkingState& state;
  std::array<int32_t, 21> thresholds;
  int64_t min_score;
  int32_t top;
  int32_t k;
  std::function<bool(const StretchPair&)> keep;

  std::vector<Component> nodes;
  std::vector<int32_t> free_ids;
  std::vector<int32_t> live_stamp, seen_stamp;
  std::vector<RowRun> previous, current;
  std::vector<PairValue> strong_;
  std::vector<int32_t> touched;
  std::vector<StretchPair> results;
  LeftOut left_out;
  std::vector<int32_t> a_index_, b_index_, in_first_, in_second_;
  std::vector<double> entry_, B_;

  Impl(const WorkingState& s, const std::array<int32_t, 21>& t, int64_t m, int32_t n,
       std::function<bool(const StretchPair&)> f)
      : state(s), thresholds(t), min_score(m), top(n), k(s.walk.k), keep(std::move(f)) {}

  int32_t find(int32_t x) {
    while (nodes[size_t(x)].parent != x) {
      int32_t& p = nodes[size_t(x)].parent;
      p = nodes[size_t(p)].parent;
      x = p;
    }
    return x;
  }

  int32_t make_node() {
    int32_t id;
    if (!free_ids.empty()) {
      id = free_ids.back();
      free_ids.pop_back();
    } else {
      id = int32_t(nodes.size());
      nodes.emplace_back();
      live_stamp.push_back(0);
      seen_stamp.push_back(0);
    }
    Component& c = nodes[size_t(id)];
    c.parent = id;
    c.figures = StretchPair{};
    c.figures.i_from = c.figures.j_from = INT32_MAX;
    c.figures.i_to = c.figures.j_to = INT32_MIN;
    return id;
  }

  // Merges the region of b into that of a; returns the root.
  int32_t unite(int32_t a, int32_t b) {
    a = find(a);
    b = find(b);
    if (a == b) return a;
    StretchPair* fa = &nodes[size_t(a)].figures;
    StretchPair* fb = &nodes[size_t(b)].figures;
    if (fa->runs.size() < fb->runs.size()) {
      std::swap(a, b);
      std::swap(fa, fb);
    }
    fa->runs.insert(fa->runs.end(), fb->runs.begin(), fb->runs.end());
    std::vector<StretchRun>().swap(fb->runs);
    fa->pairs += fb->pairs;
    fa->class3_pairs += fb->class3_pairs;
    fa->mean_link += fb->mean_link;  // the sum of links until the region ends
    fa->max_link = std::max(fa->max_link, fb->max_link);
    fa->score += fb->score;
    fa->exact_link += fb->exact_link;
    fa->i_from = std::min(fa->i_from, fb->i_from);
    fa->i_to = std::max(fa->i_to, fb->i_to);
    fa->j_from = std::min(fa->j_from, fb->j_from);
    fa->j_to = std::max(fa->j_to, fb->j_to);
    nodes[size_t(b)].parent = a;
    return a;
  }

  void finalise(int32_t id) {
    StretchPair& f = nodes[size_t(id)].figures;
    if (f.pairs > 0) {
      f.a_from = f.i_from;
      f.a_to = f.i_to + 2 * k;
      f.b_from = f.j_from;
      f.b_to = f.j_to + 2 * k;
    }
    if (f.pairs == 0 || (keep && !keep(f))) {
      std::vector<StretchRun>().swap(f.runs);
      return;
    }
    if (f.score < min_score) {
      if (left_out.regions == 0 || f.score > left_out.best_score) left_out.best_score = f.score;
      ++left_out.regions;
      std::vector<StretchRun>().swap(f.runs);
      return;
    }
    f.mean_link /= double(f.pairs);
    results.push_back(std::move(f));
    f = StretchPair{};
    // Only the best need keeping: the top asked for, and never more than
    // kMaxStretchRows (a list of scattered strong pairs could make millions).
    const size_t kept = top > 0 ? std::min(size_t(top), size_t(kMaxStretchRows)) : size_t(kMaxStretchRows);
    if (results.size() >= kept * 2 + 64) {
      std::nth_element(results.begin(), results.begin() + kept, results.end(), ranks_before);
      results.resize(kept);
    }
  }

  void row(int32_t i, std::span<const PairValue> row) {
    strong_.clear();
    for (size_t m = size_t(2 * k + 1); m < row.size(); ++m) {
      if (row[m].link_class >= 2) strong_.push_back(row[m]);
    }
    strong_row(i, strong_);
  }

  void strong_row(int32_t i, std::span<const PairValue> row) {
    const double XNORMA = state.walk.XNORMA;
    current.clear();
    // Strong pairs of the row whose windows do not overlap: j >= i + 2k + 1;
    // a run is a stretch of consecutive j.
    size_t m = 0;
    while (m < row.size() && row[m].pair.j < i + 2 * k + 1) ++m;
    size_t pi = 0;  // first run of the previous row that may touch
    while (m < row.size()) {
      size_t end = m;
      while (end + 1 < row.size() && row[end + 1].pair.j == row[end].pair.j + 1) ++end;
      const int32_t j_from = row[m].pair.j, j_to = row[end].pair.j;
      while (pi < previous.size() && previous[pi].j_to < j_from - 1) ++pi;
      int32_t id = -1;
      for (size_t q = pi; q < previous.size() && previous[q].j_from <= j_to + 1; ++q) {
        id = id < 0 ? find(previous[q].id) : unite(id, previous[q].id);
      }
      if (id < 0) {
        id = make_node();
        touched.push_back(id);
      }
      StretchPair& f = nodes[size_t(id)].figures;
      for (size_t c = m; c <= end; ++c) {
        const PairValue& v = row[c];
        ++f.pairs;
        if (v.link_class == 3) ++f.class3_pairs;
        f.mean_link += v.normalised_link;
        f.max_link = std::max(f.max_link, v.normalised_link);
        f.score += int64_t(v.normalised_link) - thresholds[size_t(v.coincidence_class)];
        f.exact_link += normalised_link_untruncated(XNORMA, v.pair.t1, v.pair.t2, v.pair.S);
      }
      f.runs.push_back(StretchRun{i, j_from, j_to});
      f.i_from = std::min(f.i_from, i);
      f.i_to = std::max(f.i_to, i);
      f.j_from = std::min(f.j_from, j_from);
      f.j_to = std::max(f.j_to, j_to);
      current.push_back(RowRun{j_from, j_to, id});
      m = end + 1;
    }
    close_row(i);
  }

  // After a row: runs take their roots; every region that no run of this
  // row continues has ended.
  void close_row(int32_t i) {
    const int32_t stamp = i + 1;  // never 0, the stamp of fresh nodes
    for (RowRun& r : current) {
      r.id = find(r.id);
      live_stamp[size_t(r.id)] = stamp;
    }
    for (const RowRun& r : previous) touched.push_back(r.id);
    for (int32_t id : touched) {
      if (live_stamp[size_t(id)] == stamp || seen_stamp[size_t(id)] == stamp) continue;
      seen_stamp[size_t(id)] = stamp;
      if (nodes[size_t(id)].parent == id) finalise(id);
      free_ids.push_back(id);
    }
    touched.clear();
    std::swap(previous, current);
  }

  std::vector<StretchPair> finish() {
    current.clear();
    close_row(-2);  // no run continues: every open region ends
    std::sort(results.begin(), results.end(), ranks_before);
    const size_t keep = top > 0 ? std::min(size_t(top), size_t(kMaxStretchRows)) : size_t(kMaxStretchRows);
    if (results.size() > keep) results.resize(keep);
    for (StretchPair& r : results) {
      std::sort(r.runs.begin(), r.runs.end(), [](const StretchRun& x, const StretchRun& y) {
        return x.i != y.i ? x.i < y.i : x.j_from < y.j_from;
      });
      names_behind(r);
    }
    return std::move(results);
  }

  // The contribution of every name pair, summed over the region without
  // visiting each pair's terms: per row i, B(b) = the sum of the weights
  // XNORMA / (t1 t2) of the region's pairs (i, j) whose second window holds
  // the name b new (b in window j, not in window i), found by sliding the
  // second window once along the row; then C(a, b) = the sum of B(b) over
  // the rows whose first window holds a, formed from the running total Q of
  // B over the rows by differences: Q is subtracted when a enters the first
  // window and added when it leaves.
  void names_behind(StretchPair& r) {
    const WorkingState& s = state;
    const WalkTables& w = s.walk;
    const int32_t* code = w.working_list_codes.data();
    const int32_t K = s.lists.koldif_1;
    // Tables by name code, made once for all regions and left as they were
    // found after each one (a run may list many small regions).
    if (a_index_.size() != size_t(K) + 1) {
      a_index_.assign(size_t(K) + 1, -1);
      b_index_.assign(size_t(K) + 1, -1);
      in_first_.assign(size_t(K) + 1, 0);
      in_second_.assign(size_t(K) + 1, 0);
      entry_.assign(size_t(K) + 1, 0.0);
      B_.assign(size_t(K) + 1, 0.0);
    }
    std::vector<int32_t>& a_index = a_index_;
    std::vector<int32_t>& b_index = b_index_;
    std::vector<int32_t>& in_first = in_first_;
    std::vector<int32_t>& in_second = in_second_;
    std::vector<double>& entry = entry_;
    std::vector<double>& B = B_;
    std::vector<int32_t> a_codes, b_codes;
    for (int32_t p = r.a_from; p <= r.a_to; ++p) {
      if (code[p] > 0 && a_index[size_t(code[p])] < 0) {
        a_index[size_t(code[p])] = int32_t(a_codes.size());
        a_codes.push_back(code[p]);
      }
    }
    for (int32_t p = r.b_from; p <= r.b_to; ++p) {
      if (code[p] > 0 && b_index[size_t(code[p])] < 0) {
        b_index[size_t(code[p])] = int32_t(b_codes.size());
        b_codes.push_back(code[p]);
      }
    }
    for (int32_t c : a_codes) {
      if (b_index[size_t(c)] >= 0) r.shared_names.push_back(c);
    }
    const size_t nb = b_codes.size();
    std::vector<double> C(a_codes.size() * nb, 0.0), Q(nb, 0.0);
    std::vector<int32_t> row_codes;
    int32_t t1 = 0;
    auto first_add = [&](int32_t c) {
      if (c <= 0 || in_first[size_t(c)]++ > 0) return;
      ++t1;
      double* row = C.data() + size_t(a_index[size_t(c)]) * nb;
      for (size_t b = 0; b < nb; ++b) row[b] -= Q[b];
    };
    auto first_remove = [&](int32_t c) {
      if (c <= 0 || --in_first[size_t(c)] > 0) return;
      --t1;
      double* row = C.data() + size_t(a_index[size_t(c)]) * nb;
      for (size_t b = 0; b < nb; ++b) row[b] += Q[b];
    };
    const int32_t k2 = 2 * k;
    size_t next_run = 0;
    for (int32_t i = r.i_from; i <= r.i_to; ++i) {
      if (i == r.i_from) {
        for (int32_t p = i; p <= i + k2; ++p) first_add(code[p]);
      } else {
        first_add(code[i + k2]);
        first_remove(code[i - 1]);
      }
      const size_t run_begin = next_run;
      while (next_run < r.runs.size() && r.runs[next_run].i == i) ++next_run;
      if (run_begin == next_run) continue;
      // The second window slides from the row's first strong pair to its last.
      const int32_t j_lo = r.runs[run_begin].j_from, j_hi = r.runs[next_run - 1].j_to;
      double W = 0.0;
      int32_t t2 = 0;
      auto second_add = [&](int32_t c) {
        if (c <= 0 || in_first[size_t(c)] > 0 || in_second[size_t(c)]++ > 0) return;
        ++t2;
        entry[size_t(c)] = W;
        row_codes.push_back(c);
      };
      auto second_remove = [&](int32_t c) {
        if (c <= 0 || in_first[size_t(c)] > 0 || --in_second[size_t(c)] > 0) return;
        --t2;
        B[size_t(c)] += W - entry[size_t(c)];
      };
      for (int32_t p = j_lo; p <= j_lo + k2; ++p) second_add(code[p]);
      size_t run = run_begin;
      for (int32_t j = j_lo; j <= j_hi; ++j) {
        while (run < next_run && r.runs[run].j_to < j) ++run;
        const bool strong = run < next_run && r.runs[run].j_from <= j;
        if (strong && t1 * t2 > 0) W += w.XNORMA / double(t1 * t2);
        if (j < j_hi) {
          second_add(code[j + 1 + k2]);
          second_remove(code[j]);
        }
      }
      for (int32_t c : row_codes) {
        if (in_second[size_t(c)] > 0) {
          B[size_t(c)] += W - entry[size_t(c)];
          in_second[size_t(c)] = 0;
        }
        if (B[size_t(c)] != 0.0) Q[size_t(b_index[size_t(c)])] += B[size_t(c)];
        B[size_t(c)] = 0.0;
      }
      row_codes.clear();
    }
    for (int32_t c : a_codes) {
      if (in_first[size_t(c)] > 0) {
        in_first[size_t(c)] = 1;
        first_remove(c);
      }
    }

    struct Contribution {
      double value;
      int32_t a, b;
    };
    auto larger = [](const Contribution& x, const Contribution& y) {
      if (x.value != y.value) return x.value > y.value;
      return x.a != y.a ? x.a < y.a : x.b < y.b;
    };
    // The largest contributions, kept in a heap whose top is the least of
    // them (a region over the whole list has millions of name pairs).
    std::vector<Contribution> best;
    // Differences of running totals leave rounding noise where a name pair
    // has no terms at all.
    const double noise = 1e-12 * (Q.empty() ? 0.0 : *std::max_element(Q.begin(), Q.end()));
    const auto& links = s.links.name_links;
    for (size_t a = 0; a < a_codes.size(); ++a) {
      for (size_t b = 0; b < nb; ++b) {
        const double weight = C[a * nb + b];
        if (weight <= noise) continue;
        const int32_t u = a_codes[a], c = b_codes[b];
        const float link = u <= c ? links[u][c] : links[c][u];
        if (link <= 0.0f) continue;
        const Contribution x{weight * double(link), u, c};
        if (best.size() < size_t(kTopNamePairs)) {
          best.push_back(x);
          std::push_heap(best.begin(), best.end(), larger);
        } else if (larger(x, best.front())) {
          std::pop_heap(best.begin(), best.end(), larger);
          best.back() = x;
          std::push_heap(best.begin(), best.end(), larger);
        }
      }
    }
    std::sort(best.begin(), best.end(), larger);
    for (int32_t c : a_codes) a_index[size_t(c)] = -1;
    for (int32_t c : b_codes) b_index[size_t(c)] = -1;
    for (const Contribution& x : best) {
      r.top_names.push_back(NamePairShare{x.a, x.b, r.exact_link > 0 ? x.value / r.exact_link : 0.0});
    }
  }
};

StretchFinder::StretchFinder(const WorkingState& state, const std::array<int32_t, 21>& thresholds,
                             int64_t min_score, int32_t top, std::function<bool(const StretchPair&)> keep)
    : impl_(new Impl(state, thresholds, min_score, top, std::move(keep))) {}
StretchFinder::~StretchFinder() { delete impl_; }
void StretchFinder::row(int32_t i, std::span<const PairValue> row) { impl_->row(i, row); }
void StretchFinder::strong_row(int32_t i, std::span<const PairValue> strong) { impl_->strong_row(i, strong); }
std::vector<StretchPair> StretchFinder::finish() { return impl_->finish(); }
StretchFinder::LeftOut StretchFinder::left_out() const { return impl_->left_out; }

std::vector<NamePairShare> name_shares_pair_by_pair(const WorkingState& s, const StretchPair& region) {
  std::map<std::pair<int32_t, int32_t>, double> sum;
  double total = 0.0;
  for (const StretchRun& r : region.runs) {
    for (int32_t j = r.j_from; j <= r.j_to; ++j) {
      const WindowPairTerms t = window_pair_terms(s, r.i, j);
      const int32_t product = int32_t(t.U.size() * t.new_names.size());
      if (product == 0) continue;
      const double weight = s.walk.XNORMA / double(product);
      total += normalised_link_untruncated(s.walk.XNORMA, int32_t(t.U.size()), int32_t(t.new_names.size()), t.S());
      for (size_t m = 0; m < t.new_names.size(); ++m) {
        for (size_t u = 0; u < t.U.size(); ++u) {
          if (t.link(m, u) > 0.0f) sum[{t.U[u], t.new_names[m]}] += weight * double(t.link(m, u));
        }
      }
    }
  }
  std::vector<NamePairShare> shares;
  for (const auto& [names, value] : sum) shares.push_back(NamePairShare{names.first, names.second, value / total});
  std::sort(shares.begin(), shares.end(), [](const NamePairShare& x, const NamePairShare& y) {
    if (x.share != y.share) return x.share > y.share;
    return x.a != y.a ? x.a < y.a : x.b < y.b;
  });
  return shares;
}

}  // namespace nl
