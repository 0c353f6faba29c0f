#include "matrix/links_table_writer.hpp"

namespace nl {

LinksTableWriter::LinksTableWriter(OutFile& out, int32_t n, int32_t k) : out_(out), n_(n), k_(k) {}

// Every stretch of zero cells is coded the same way: nothing for none, 0 for
// a single cell (never -1), -r for r >= 2 cells.
void LinksTableWriter::write_zero_run(int32_t r) {
  if (r == 1) {
    out_.rec({int32_t{0}});
  } else if (r >= 2) {
    out_.rec({-r});
  }
}

void LinksTableWriter::begin_row(int32_t p) {
  open_zeros_ = 0;
  write_zero_run(p - 1);
}

void LinksTableWriter::end_row() {
  write_zero_run(2 * k_ + open_zeros_);
  open_zeros_ = 0;
}

void LinksTableWriter::finish() { write_zero_run(n_ * 2 * k_); }

}  // namespace nl
