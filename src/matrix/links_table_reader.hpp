// Decoder of the run-length coded links table ("sviazi.txt"), shared by the
// time matrix and the black-and-white image. The file is a sequence of
// integers, one per record: v >= 0 is one cell of class v, v < 0 stands for
// -v cells of class 0. Runs carry over from one row into the next, so the
// decoder keeps the zero cells still owed by the last run between calls.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "io/integer_records.hpp"
#include "io/record_io.hpp"

namespace nl {

class LinksTableReader {
 public:
  // Every read without status handling: an end of file or a value that is
  // not an integer ends the run with the I/O failure report.
  explicit LinksTableReader(IntegerRecordFile& in);
  // The first read without status handling, every later one with it: a read
  // error writes "READING FROM sviazi.TXT ERROR, iostat = " and "previous
  // value which was read nsp = " to the log and then to the console and stops
  // the run; an end of file goes on with the last value read as if it had been
  // read again.
  LinksTableReader(IntegerRecordFile& in, OutFile& log, OutFile& console);

  // Decodes the next n cells into cells[0..n-1], each class clamped to 0..3
  // (the readers only ask "1 or more", "2 or more", "3 or more").
  void next_cells(uint8_t* cells, int32_t n);
  // Decodes the next n cells and throws them away.
  void skip_cells(int32_t n);

  int32_t pending_zeros() const { return pending_zeros_; }
  int32_t last_value() const { return nsp_; }

 private:
  int32_t read_value();

  IntegerRecordFile& in_;
  OutFile* log_ = nullptr;
  OutFile* console_ = nullptr;
  bool checked_ = false;
  bool first_read_done_ = false;
  int32_t pending_zeros_ = 0;
  int32_t nsp_ = 0;
};

}  // namespace nl
