// Writer of the run-length coded links table "sviazi.txt".
//
// The file describes the n x n square of link classes, row by row, each row
// from column 1 to column n, one integer per free-form record: a value v >= 0
// is one cell of class v, a value v < 0 is -v cells of class 0. Only the cells
// p <= q <= N (N = n - 2k) are computed; the writer is handed those and codes
// everything else itself:
//   - before the diagonal of row p: nothing (p = 1), 0 (p = 2), -(p - 1);
//   - cells q = p..N: nonzero classes as themselves, zero runs as 0 (one
//     cell) or -r (r >= 2 cells), each run written when the next nonzero
//     class comes;
//   - end of row: -(2k + r), the open run r (0 if none) with the 2k columns
//     q = N+1..n;
//   - after row N: -(n x 2k) for the rows N+1..n.
// Rows are streamed: nothing of size n x n is held.
#pragma once

#include <cstdint>

#include "io/record_io.hpp"

namespace nl {

class LinksTableWriter {
 public:
  // n = working-list length, k = window half-width; N = n - 2k rows follow.
  LinksTableWriter(OutFile& out, int32_t n, int32_t k);

  // Starts row p (rows come as 1, 2, ..., N) and writes its leading value.
  void begin_row(int32_t p);
  // The class of the next computed cell of the row (q = p, p+1, ..., N).
  void cell(int32_t link_class) {
    if (link_class == 0) {
      ++open_zeros_;
    } else {
      write_zero_run(open_zeros_);
      open_zeros_ = 0;
      out_.rec({link_class});
    }
  }
  // Ends the current row.
  void end_row();
  // Writes the value for the rows N+1..n; call once after row N.
  void finish();

 private:
  void write_zero_run(int32_t r);

  OutFile& out_;
  int32_t n_, k_;
  int32_t open_zeros_ = 0;  // zero cells of the current row not yet written
};

}  // namespace nl
