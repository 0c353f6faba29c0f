/*
 * Expands run-length records into cells, keeping its position between calls. next_cells and
 * skip_cells both use up pending_zeros_ before they ask read_value for another record, so they can
 * be mixed freely and a run may span several calls.
 */
#include "matrix/links_table_reader.hpp"
#include "io/stop.hpp"

#include <algorithm>
#include <cstring>

namespace nl {

LinksTableReader::LinksTableReader(IntegerRecordFile& in) : in_(in) {}

LinksTableReader::LinksTableReader(IntegerRecordFile& in, OutFile& log, OutFile& console)
    : in_(in), log_(&log), console_(&console), checked_(true) {}

int32_t LinksTableReader::read_value() {
  // An unchecked reader takes this branch on every read, so its null log_ and console_ are never
  // used.
  if (!checked_ || !first_read_done_) {
    first_read_done_ = true;
    in_.read(nsp_);
    return nsp_;
  }
  // Reading into v keeps nsp_ at the last good value, which the error messages and the end-of-file
  // case rely on.
  int32_t v = nsp_;
  const int status = in_.read_status(v);
  if (status > 0) {
    log_->rec({"READING FROM sviazi.TXT ERROR, iostat = ", status});
    console_->rec({"READING FROM sviazi.TXT ERROR, iostat = ", status});
    log_->rec({"previous value which was read nsp = ", nsp_});
    console_->rec({"previous value which was read nsp = ", nsp_});
    throw stop_because("READING FROM sviazi.TXT ERROR", finding("matrix.links_table", "sviazi.txt"));
  }
  // At the end of the file the last value stands again.
  if (status == kReadOk) nsp_ = v;
  return nsp_;
}

void LinksTableReader::next_cells(uint8_t* cells, int32_t n) {
  int32_t filled = 0;
  while (filled < n) {
    if (pending_zeros_ > 0) {
      // Takes no more than the request still needs; the rest of the run waits for the next call.
      const int32_t m = std::min(pending_zeros_, n - filled);
      std::memset(cells + filled, 0, static_cast<size_t>(m));
      filled += m;
      pending_zeros_ -= m;
      continue;
    }
    const int32_t v = read_value();
    if (v >= 0) {
      // Clamping comes before the narrowing, since a class of 256 cast directly would turn into 0.
      cells[filled++] = static_cast<uint8_t>(std::min(v, int32_t{3}));
    } else {
      // This cell is the first of the run: v = -5 writes one zero here and leaves 4 pending, v =
      // -1 leaves none.
      cells[filled++] = 0;
      // -v - 1 more zero cells; -(-2147483648) - 1 still fits.
      pending_zeros_ = -(v + 1);
    }
  }
}

void LinksTableReader::skip_cells(int32_t n) {
  int32_t left = n;
  while (left > 0) {
    if (pending_zeros_ > 0) {
      const int32_t m = std::min(pending_zeros_, left);
      left -= m;
      pending_zeros_ -= m;
      continue;
    }
    const int32_t v = read_value();
    // A record of either sign accounts for one cell at once, which keeps the position in step with
    // next_cells.
    --left;
    if (v < 0) pending_zeros_ = -(v + 1);
  }
}

}  // namespace nl
