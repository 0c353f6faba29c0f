/*
 * Reads one character per record until it is '#', then notes that record's number; unreadable
 * records are skipped or reported.
 */
#include "io/marker_search.hpp"

namespace nl {

int MarkerSearch::next(Unreadable unreadable) {
  for (;;) {
    const int st = in_.read_status({text(first_, 1)});
    if (st < 0) return kReadEnd;
    if (st > 0) {
      if (unreadable == Unreadable::report) return kReadError;
      continue;
    }
    if (first_[0] == '#') {
      marker_record_ = in_.last_place().record;
      return kReadOk;
    }
  }
}

}  // namespace nl
