// A reader kind of the record layer for files of one integer per record,
// as the run-length coded links table is, at the speed their size asks for
// (tens of millions of records). It reads through the same buffer as every
// input file (so the same record limit holds): a record that holds one plain
// integer (blanks, an optional sign, digits, blanks) is converted in one pass
// over its bytes; any other record - blank, with a repeat count, a slash,
// several values, a value that is not an integer - goes to the free-form
// reader, which reads on into the following records as it always does.
#pragma once

#include <cstdint>
#include <string>

#include "io/record_io.hpp"

namespace nl {

class IntegerRecordFile {
 public:
  // Open old: a missing file is an I/O failure.
  static IntegerRecordFile open_old(const std::string& name);
  // A memory buffer (tests).
  static IntegerRecordFile memory(std::string contents, std::string name);

  // Free-form read of one integer without status handling: an end of file
  // or an error is an I/O failure naming the read and the file.
  void read(int32_t& v);
  // With status handling: kReadOk, below zero at the end of the file, above
  // zero on an error; v is unchanged unless the read succeeds.
  [[nodiscard]] int read_status(int32_t& v);

  void close_keep() { in_.close_keep(); }
  void close_delete() { in_.close_delete(); }
  const std::string& name() const { return in_.name(); }

 private:
  explicit IntegerRecordFile(InFile in) : in_(std::move(in)) {}
  bool plain_record(int32_t& v);

  InFile in_;
};

}  // namespace nl
