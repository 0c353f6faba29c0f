// The marker records of the parameter file and the threshold file. A marker
// is a record whose first item begins with "#"; the value after a marker is
// the first item of the next record. The first item of each record is read
// as one character into a variable that lives as long as the search, so a
// record holding only a slash (which leaves the item as it was) counts as a
// marker again when the record read before it was one.
#pragma once

#include <cstdint>
#include <string>

#include "io/record_io.hpp"

namespace nl {

// Where a value after a marker was found: the marker's record and the record
// the value was read from, with its text (0 and empty when not found).
struct MarkedValue {
  int64_t marker_record = 0;
  int64_t value_record = 0;
  std::string value_text;
};

class MarkerSearch {
 public:
  // What to do with a record whose first item cannot be read.
  enum class Unreadable { pass_over, report };

  explicit MarkerSearch(InFile& in) : in_(in) {}

  // Reads records up to and including the next marker: kReadOk at a marker,
  // kReadEnd when the file ends first, kReadError at an unreadable record
  // when those are reported.
  int next(Unreadable unreadable);
  // The record of the marker found last.
  int64_t marker_record() const { return marker_record_; }

 private:
  InFile& in_;
  std::string first_ = " ";
  int64_t marker_record_ = 0;
};

}  // namespace nl
