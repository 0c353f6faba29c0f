#include "matrix/53_m_vrem.hpp"
#include "io/stop.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "io/record_io.hpp"
#include "histogram/result_file_stem.hpp"
#include "matrix/60_glyphs.hpp"
#include "matrix/cell_rows.hpp"
#include "matrix/links_table_reader.hpp"

namespace nl {

namespace {

constexpr int32_t kSide = cap::kTimeSide;
constexpr int32_t kRing = cap::kBucketStarts;

// The rows of the current bucket, streamed once from the links table. Each
// bucket s uses exactly its own rows na(s)..nb(s): rows it shares with the
// previous bucket stay in the ring, rows that lie between two buckets are
// read and dropped. The per-column counts of the bucket's rows at each class
// level are kept up to date as rows enter and leave, so a bucket pair is
// answered from the columns of the second bucket alone.
class BucketWindow {
 public:
  BucketWindow(TimeMatrixTables& t, LinksTableReader& reader, int32_t n)
      : t_(t), reader_(reader), n_(n) {
    t_.window_row_of_slot.fill(0);
    std::fill_n(t_.window_column_counts.begin(), n_ + 1, uint64_t{0});
  }

  int32_t rows_read() const { return rows_read_; }

  // Makes rows a..b (1 <= a <= b, b - a < N_LG) the counted rows.
  void move_to(int32_t a, int32_t b) {
    const bool incremental = counted_lo_ <= counted_hi_ && a >= counted_lo_ &&
                             b >= counted_hi_ && a <= counted_hi_ + 1 && all_held(counted_lo_, a - 1);
    if (incremental) {
      for (int32_t p = counted_lo_; p < a; ++p) count_row(p, -1);
    } else {
      std::fill_n(t_.window_column_counts.begin(), n_ + 1, uint64_t{0});
      nonzero_rows_ = 0;
    }
    while (rows_read_ < b) read_row(rows_read_ + 1);
    const int32_t first_new = incremental ? std::max(counted_hi_ + 1, a) : a;
    for (int32_t p = first_new; p <= b; ++p) {
      // A row the stream has passed beyond the ring (only for buckets that
      // start before an earlier one, which the time axis never builds)
      // counts as empty.
      if (held(p)) count_row(p, +1);
    }
    counted_lo_ = a;
    counted_hi_ = b;
    if (nonzero_rows_ > 0) build_last_columns();
  }

  // Whether a cell of class >= level (1..3) lies in columns a..b of the
  // counted rows.
  bool any(int level, int32_t a, int32_t b) const {
    if (nonzero_rows_ == 0) return false;
    a = std::max(a, int32_t{1});
    b = std::min(b, n_);
    if (a > b) return false;
    return t_.window_last_column[level - 1][b] >= a;
  }

 private:
  static int32_t slot(int32_t p) { return p % kRing; }
  bool held(int32_t p) const { return t_.window_row_of_slot[slot(p)] == p; }
  bool all_held(int32_t lo, int32_t hi) const {
    for (int32_t p = lo; p <= hi; ++p) {
      if (!held(p)) return false;
    }
    return true;
  }

  void read_row(int32_t p) {
    const int32_t s = slot(p);
    uint8_t* cells = t_.window_rows[s].data();
    reader_.next_cells(cells + 1, n_);
    const int32_t first = first_nonzero_cell(cells, 1, n_);
    const int32_t last = first > n_ ? n_ : last_nonzero_cell(cells, first, n_);
    t_.window_row_of_slot[s] = p;
    t_.window_first_nonzero[s] = first;
    t_.window_last_nonzero[s] = last;
    ++rows_read_;
  }

  void count_row(int32_t p, int delta) {
    const int32_t s = slot(p);
    const int32_t first = t_.window_first_nonzero[s];
    const int32_t last = t_.window_last_nonzero[s];
    if (first > last) return;
    nonzero_rows_ += delta;
    // The counter steps of a cell of class 0..3 at the three levels.
    static constexpr uint64_t kStep[4] = {0, 1, 1 | (uint64_t{1} << 16),
                                          1 | (uint64_t{1} << 16) | (uint64_t{1} << 32)};
    const uint8_t* cells = t_.window_rows[s].data();
    uint64_t* counts = t_.window_column_counts.data();
    if (delta > 0) {
      for (int32_t j = first; j <= last; ++j) counts[j] += kStep[cells[j]];
    } else {
      for (int32_t j = first; j <= last; ++j) counts[j] -= kStep[cells[j]];
    }
  }

  void build_last_columns() {
    const uint64_t* counts = t_.window_column_counts.data();
    for (int level = 0; level < 3; ++level) {
      const int shift = 16 * level;
      int32_t* last = t_.window_last_column[level].data();
      last[0] = 0;
      for (int32_t j = 1; j <= n_; ++j) last[j] = ((counts[j] >> shift) & 0xFFFF) != 0 ? j : last[j - 1];
    }
  }

  TimeMatrixTables& t_;
  LinksTableReader& reader_;
  int32_t n_;
  int32_t rows_read_ = 0;
  int32_t counted_lo_ = 1, counted_hi_ = 0;
  int32_t nonzero_rows_ = 0;
};

// The free-form record of one integer, formatted once per value.
class IntegerLines {
 public:
  void write(OutFile& out, int32_t v) {
    if (v < 0 || v > 255) {
      out.rec({v});
      return;
    }
    std::string& s = lines_[static_cast<size_t>(v)];
    if (s.empty()) {
      s = " ";
      append_free_int(s, v);
    }
    out.line(s);
  }

 private:
  std::array<std::string, 256> lines_;
};

}  // namespace

void unit_53_m_vrem(WorkingState& state, Io& io) {
  const WalkTables& walk = state.walk;
  MatrixTables& mx = state.matrix;
  TimeMatrixTables& img = state.images;
  TimeGrid& tm = img.time_matrix;
  TimeGrid& flags = img.strong_link_flags;

  // The stem with the first six thresholds, through the scratch file.
  const StemFields fields = stem_fields(state, walk.k, walk.np);
  const std::string stem = stem_through_scratch(
      io.files, "temp53.txt", result_file_stem_with_thresholds(fields, mx.threshold_table));
  const std::string copy_name = "$gist_m_y" + std::string(rtrim(stem)) + ".txt";

  // The links table in, the log and the three results out.
  IntegerRecordFile links = io.files.open_integers("sviazi.txt");
  io.files.check_can_replace({"m_vrem.txt", "gist_m_y.txt", copy_name}, {"temp-53m.txt"});
  OutFile log = io.files.log("temp-53m.txt");
  OutFile m_vrem = io.files.result("m_vrem.txt");
  OutFile gist = io.files.result("gist_m_y.txt");
  OutFile gist_copy = io.files.result(copy_name);
  io.out.rec({"53_m_vrem STARTED"});
  log.rec({"SUBROUTINE 53_m_vrem STARTED"});

  // An empty matrix. The time axis always has 620 buckets; the bound keeps
  // the tables safe.
  const int32_t n = walk.working_list_length;
  const int32_t L = std::clamp(mx.Ldimm, int32_t{0}, cap::kBuckets);
  for (auto& row : tm) row.fill(255);
  for (auto& row : flags) row.fill(0);
  mx.nb[0] = 0;

  // The strongest class of every bucket pair, bucket by bucket.
  LinksTableReader reader(links);
  BucketWindow window(img, reader, n);
  for (int32_t s = 1; s <= L; ++s) {
    const int32_t len_s = mx.nb[s] - mx.na[s] + 1;
    if (len_s >= 1) {
      if (len_s > kRing) {
        throw stop_because("53_m_vrem: a time bucket holds more than N_LG window starts",
                           finding("matrix.bucket", "rv-spsk-1.TXT", {std::to_string(len_s)}));
      }
      window.move_to(std::max(mx.na[s], int32_t{1}), mx.nb[s]);
    }
    io.out.progress({s, window.rows_read(), mx.na[s], mx.nb[s]}, L);

    for (int32_t t = s; t <= L; ++t) {
      const int32_t len_t = mx.nb[t] - mx.na[t] + 1;
      if (static_cast<int64_t>(len_s) * len_t < 1) log.rec({"EMPTY TIME CELL!!!", s, t});
      if (len_s < 1 || len_t < 1) continue;
      if (!window.any(1, mx.na[t], mx.nb[t])) continue;
      tm[s][t] = 200;
      if (!window.any(2, mx.na[t], mx.nb[t])) continue;
      tm[s][t] = 100;
      flags[s][t] = 1;
      if (window.any(3, mx.na[t], mx.nb[t])) tm[s][t] = 0;
    }
  }

  // The share of bucket pairs with a strong link, by time distance.
  for (int32_t d = 0; d < L; ++d) {
    int32_t sum = 0;
    for (int32_t k = 1; k <= L - d; ++k) sum += flags[k][k + d];
    const float share = static_cast<float>(sum) / static_cast<float>(L - d);
    const float years = static_cast<float>(d) * mx.step;
    gist.rec({d, years, share});
    gist_copy.rec({d, years, share});
  }

  // Margin and frame.
  for (int32_t i = 1; i <= L; ++i) {
    tm[1][i] = 255;
    tm[2][i] = 255;
  }
  for (int32_t i = 1; i <= L; ++i) {
    tm[i + 2][1] = 0;
    tm[i + 2][L] = 0;
    tm[3][i] = 0;
    tm[kSide][i] = 0;
  }

  // The first grid year: the smallest multiple of 100 not below the first
  // year (integer division truncates toward zero, which rounds a negative
  // year up).
  const int32_t first_year = walk.working_list_years[1];
  float axis_year = static_cast<float>(first_year);
  const int64_t y = first_year;
  const int64_t first_mark = y >= 0 ? (y / 100 + (y % 100 != 0)) * 100 : (y / 100) * 100;
  float next_mark_year = static_cast<float>(first_mark);
  log.rec({"LIST EXPANDS TIME FROM ", first_year, " TO ", walk.working_list_years[n]});

  // Grid lines every 100 years, at most one per bucket, and their labels.
  for (int32_t i = 1; i <= L; ++i) {
    const int32_t g = i + 2;
    const int32_t e = std::max(i - 2, int32_t{2});
    axis_year = axis_year + mx.step;
    if (!(axis_year > next_mark_year)) continue;
    for (int32_t col = e; col <= kSide; ++col) tm[g][col] = 0;
    for (int32_t row = 1; row <= g; ++row) tm[row][g] = 0;
    // Labels exist for the years -3400 to 1800 only; the range test also
    // keeps the conversion to an integer defined.
    if (g >= 23 && g <= 592 && next_mark_year >= -3400.0f && next_mark_year <= 1800.0f) {
      draw_year_label(tm, g, static_cast<int32_t>(next_mark_year));
    }
    next_mark_year = next_mark_year + 100.0f;
  }

  // The matrix as text, one value per record, row by row.
  IntegerLines lines;
  for (int32_t row = 1; row <= kSide; ++row) {
    for (int32_t col = 1; col <= kSide; ++col) lines.write(m_vrem, tm[row][col]);
  }

  // The links table stays for the black-and-white image.
  links.close_keep();
  log.close_keep();
  m_vrem.close_keep();
  gist.close_keep();
  gist_copy.close_keep();
}

}  // namespace nl
