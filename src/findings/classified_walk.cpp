#include "findings/classified_walk.hpp"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "histogram/pair_quantities.hpp"
#include "io/console.hpp"
#include "matrix/51_sviazi.hpp"

namespace nl {
namespace {

// The walk's progress records go nowhere.
std::unique_ptr<Io> quiet_io() {
  return std::make_unique<Io>(OutFile::discard("console"), InFile::memory("", "console"), ConsoleAlphabets{});
}

// The counts by class, made on the workers of a walk. A pair's classes
// depend only on its coincidence class and its link, so the workers count
// the pairs by those two (row 21: a coincidence class out of range, class 0
// whatever the link) and the classes are given to the counts afterwards; a
// link from `top_` on (above every bound, or too large for the table) is
// rare and classified there and then.
class PairCounter {
 public:
  PairCounter(const WalkTables& w, std::span<const std::array<int32_t, 21>> threshold_sets)
      : w_(w), sets_(threshold_sets.size()), bands_(sets_), coincidence_classes_(w.ismax) {
    int64_t largest_bound = 0;
    for (size_t s = 0; s < sets_; ++s) {
      for (int c = 0; c <= 20; ++c) {
        const ThresholdBand b = threshold_band(w.istep, threshold_sets[s][size_t(c)]);
        bands_[s][size_t(c)] = b;
        largest_bound = std::max({largest_bound, b.lower, b.threshold, b.upper});
      }
    }
    top_ = std::clamp<int64_t>(largest_bound + 1, 201, int64_t(1) << 16);
    width_ = size_t(top_);
  }

  void start(int workers) {
    parts_.resize(size_t(workers));
    for (Part& p : parts_) {
      p.counts.assign(22 * width_, 0);
      p.large.by_link_class.assign(sets_, LinkClassCounts{});
      p.links = std::make_unique<RowLinks>(w_.XNORMA, w_.k);
    }
  }

  void count(int worker, const PairRow& row) {
    Part& part = parts_[size_t(worker)];
    int64_t* const counts = part.counts.data();
    if (w_.ismax <= 0) {
      // No pair has a class: every valid one counts at class 0, link 0.
      for (int32_t n = 0; n < row.count; ++n) counts[0] += row.valid[n];
      return;
    }
    RowLinks& links = *part.links;
    links.begin_row(row.t1);
    for (int32_t n = 0; n < row.count; ++n) {
      if (!row.valid[n]) continue;
      const int32_t link = links(row.t2[n], row.S[n]);
      const int32_t cc = coincidence_classes_(row.coincidence_count[n]);
      const bool in_range = cc >= 0 && cc <= 20;
      if (link < top_) {
        ++counts[(in_range ? size_t(cc) : 21) * width_ + size_t(link)];
        continue;
      }
      const size_t c = in_range ? size_t(cc) : 0;
      ++part.large.by_link[c][200];
      for (size_t s = 0; s < sets_; ++s) {
        ++part.large.by_link_class[s][c][size_t(in_range ? link_class(link, bands_[s][c]) : 0)];
      }
    }
  }

  PairClassCounts total() const {
    PairClassCounts total;
    total.by_link_class.assign(sets_, LinkClassCounts{});
    for (const Part& p : parts_) {
      for (size_t s = 0; s < sets_; ++s)
        for (size_t c = 0; c < 21; ++c)
          for (size_t l = 0; l < 4; ++l) total.by_link_class[s][c][l] += p.large.by_link_class[s][c][l];
      for (size_t c = 0; c < 21; ++c) total.by_link[c][200] += p.large.by_link[c][200];
    }
    for (size_t c = 0; c < 22; ++c) {
      for (size_t v = 0; v < width_; ++v) {
        int64_t n = 0;
        for (const Part& p : parts_) n += p.counts[c * width_ + v];
        if (n == 0) continue;
        const size_t shown = c < 21 ? c : 0;
        total.by_link[shown][std::min<size_t>(v, 200)] += n;
        for (size_t s = 0; s < sets_; ++s) {
          total.by_link_class[s][shown][size_t(c < 21 ? link_class(int64_t(v), bands_[s][c]) : 0)] += n;
        }
      }
    }
    return total;
  }

 private:
  struct Part {
    std::vector<int64_t> counts;  // [22][width_]
    PairClassCounts large;        // the pairs of links from top_ on
    std::unique_ptr<RowLinks> links;
  };
  const WalkTables& w_;
  size_t sets_;
  std::vector<std::array<ThresholdBand, 21>> bands_;
  CoincidenceClasses coincidence_classes_;
  int64_t top_ = 0;
  size_t width_ = 0;
  std::vector<Part> parts_;
};

}  // namespace

void walk_classified(WorkingState& state, const std::array<int32_t, 21>& thresholds, const ClassifiedRow& on_row) {
  const WalkTables& w = state.walk;
  std::array<ThresholdBand, 21> bands;
  for (int c = 0; c <= 20; ++c) bands[c] = threshold_band(w.istep, thresholds[c]);
  // The figures of each pair are made on the worker that computed its row
  // (two numbers a pair in the row's note: the link, and the coincidence
  // class with the link class), and put beside the pairs on the calling
  // thread.
  std::vector<RowClassifier> classifier_of_worker;
  const CoincidenceClasses coincidence_classes(w.ismax);
  std::vector<PairValue> values;
  std::span<const WindowPair> pairs;
  WalkActions actions;
  actions.on_start = [&](int workers) {
    classifier_of_worker.assign(size_t(workers), RowClassifier(w.XNORMA, w.k, bands));
  };
  actions.on_row_computed = [&](int worker, const PairRow& row, RowNote& note) {
    note.numbers.resize(2 * size_t(row.count));
    int32_t* out = note.numbers.data();
    if (w.ismax <= 0) {
      std::fill(out, out + 2 * size_t(row.count), 0);
      return;
    }
    RowClassifier& classifier = classifier_of_worker[size_t(worker)];
    classifier.begin_row(row.t1);
    for (int32_t n = 0; n < row.count; ++n) {
      int32_t link = 0, classes = 0;
      if (row.valid[n]) {
        // As the links table sorts a pair (a class above 20 cannot occur
        // while ismax comes from the same pairs; it would stay class 0).
        link = classifier.link(row.t1, row.t2[n], row.S[n]);
        const int32_t cc = coincidence_classes(row.coincidence_count[n]);
        if (cc >= 0 && cc <= 20) classes = cc << 2 | classifier.link_class(link, cc);
      }
      out[2 * n] = link;
      out[2 * n + 1] = classes;
    }
  };
  actions.on_row = [&](int32_t, std::span<const WindowPair> row) { pairs = row; };
  actions.on_row_note = [&](int32_t i, const RowNote& note) {
    values.resize(pairs.size());
    const int32_t* in = note.numbers.data();
    for (size_t m = 0; m < pairs.size(); ++m) {
      PairValue& v = values[m];
      v.pair = pairs[m];
      v.normalised_link = in[2 * m];
      v.coincidence_class = in[2 * m + 1] >> 2;
      v.link_class = in[2 * m + 1] & 3;
    }
    on_row(i, std::span<const PairValue>(values.data(), values.size()));
  };
  window_pair_walk(state, *quiet_io(), actions);
}

void walk_strong(WorkingState& state, const std::array<int32_t, 21>& thresholds,
                 const std::function<void(const StrongRow& row)>& on_row,
                 std::span<const std::array<int32_t, 21>> count_sets, PairClassCounts* counts) {
  const WalkTables& w = state.walk;
  const int32_t n = w.working_list_length;
  const size_t bit_bytes = (size_t(std::max(n, 0)) + 7) / 8;
  std::array<ThresholdBand, 21> bands;
  for (int c = 0; c <= 20; ++c) bands[c] = threshold_band(w.istep, thresholds[c]);
  // In the row's note: text = the image row's bytes, then one class byte a
  // pair; numbers = the row's t1, then seven a strong pair (j, t2, S's bits,
  // coincidence count, coincidence class, link, link class).
  constexpr size_t kStrongInts = 7;
  std::vector<RowClassifier> classifier_of_worker;
  const CoincidenceClasses coincidence_classes(w.ismax);
  WalkActions actions;
  std::optional<PairCounter> counter;
  if (counts) counter.emplace(w, count_sets);
  actions.on_start = [&](int workers) {
    classifier_of_worker.assign(size_t(workers), RowClassifier(w.XNORMA, w.k, bands));
    if (counter) counter->start(workers);
  };
  actions.on_row_computed = [&](int worker, const PairRow& row, RowNote& note) {
    if (counter) counter->count(worker, row);
    note.text.assign(bit_bytes + size_t(row.count), '\0');
    uint8_t* bits = reinterpret_cast<uint8_t*>(note.text.data());
    uint8_t* classes = bits + bit_bytes;
    note.numbers.assign(1, row.t1);
    if (w.ismax <= 0) return;
    RowClassifier& classifier = classifier_of_worker[size_t(worker)];
    classifier.begin_row(row.t1);
    for (int32_t m = 0; m < row.count; ++m) {
      if (!row.valid[m]) continue;
      const int32_t link = classifier.link(row.t1, row.t2[m], row.S[m]);
      const int32_t cc = coincidence_classes(row.coincidence_count[m]);
      if (cc < 0 || cc > 20) continue;
      const int32_t cls = classifier.link_class(link, cc);
      classes[m] = uint8_t(cls);
      if (cls < 2) continue;
      const size_t q = size_t(row.i + m - 1);
      bits[q / 8] = uint8_t(bits[q / 8] | (0x80 >> (q % 8)));
      int32_t S_bits;
      std::memcpy(&S_bits, &row.S[m], sizeof S_bits);
      note.numbers.insert(note.numbers.end(),
                          {row.i + m, row.t2[m], S_bits, row.coincidence_count[m], cc, link, cls});
    }
  };
  std::vector<PairValue> strong;
  actions.on_row_note = [&](int32_t i, const RowNote& note) {
    const uint8_t* bits = reinterpret_cast<const uint8_t*>(note.text.data());
    const int32_t t1 = note.numbers.empty() ? 0 : note.numbers[0];
    strong.resize(note.numbers.empty() ? 0 : (note.numbers.size() - 1) / kStrongInts);
    for (size_t s = 0; s < strong.size(); ++s) {
      const int32_t* x = note.numbers.data() + 1 + s * kStrongInts;
      float S;
      std::memcpy(&S, &x[2], sizeof S);
      strong[s] = PairValue{WindowPair{i, x[0], true, t1, x[1], S, x[3]}, x[4], x[5], x[6]};
    }
    StrongRow row;
    row.i = i;
    row.black_bits = std::span<const uint8_t>(bits, bit_bytes);
    row.classes = std::span<const uint8_t>(bits + bit_bytes, note.text.size() - bit_bytes);
    row.strong = strong;
    on_row(row);
  };
  window_pair_walk(state, *quiet_io(), actions);
  if (counts) *counts = counter->total();
}

PairClassCounts count_pair_classes(WorkingState& state, std::span<const std::array<int32_t, 21>> threshold_sets) {
  PairCounter counter(state.walk, threshold_sets);
  WalkActions actions;
  actions.on_start = [&](int workers) { counter.start(workers); };
  actions.on_row_computed = [&](int worker, const PairRow& row, RowNote&) { counter.count(worker, row); };
  window_pair_walk(state, *quiet_io(), actions);
  return counter.total();
}

}  // namespace nl
