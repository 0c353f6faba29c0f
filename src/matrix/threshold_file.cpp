/*
 * Reads the thresholds in a fixed order: a marker and one integer, then, unless that integer
 * serves all classes, three groups that each follow a marker. read_threshold_records stops at the
 * first failure and returns it as data, while read_threshold_file turns it into an exception.
 */
#include "matrix/threshold_file.hpp"

#include <string>

#include "io/marker_search.hpp"
#include "io/stop.hpp"

namespace nl {

ThresholdReading read_threshold_records(InFile& in) {
  ThresholdReading r;
  MarkerSearch markers(in);
  // Fills `failure` from where the read ended: kind, group, position.
  auto fail = [&](const char* kind, int group, size_t position) {
    r.failure = in.finding_here(kind, {std::to_string(group), std::to_string(position)});
    return r;
  };
  auto marker = [&](int group) {
    const int st = markers.next(MarkerSearch::Unreadable::report);
    if (st == kReadOk) r.marker_records[group] = markers.marker_record();
    return st;
  };

  int st = marker(0);
  // A negative status means the input ended, a positive one that it could not be read.
  if (st != kReadOk) return fail(st < 0 ? "porog.marker_missing" : "porog.unreadable", 0, 1);
  int32_t t = 0;
  st = in.read_status({t});
  if (st != kReadOk) return fail(st < 0 ? "porog.value_missing" : "porog.value", 0, 1);
  // Both bounds count as common thresholds; 201 or -1 leads on to the groups and is itself not
  // stored.
  if (t >= 0 && t <= 200) {
    r.file.thresholds.fill(t);
    r.file.common = true;
    return r;
  }
  auto& g = r.file.thresholds;
  for (int group = 1; group <= 3; ++group) {
    // Group 2 starts at index 7 and fills g[7] to g[13].
    const int first = (group - 1) * 7;
    st = marker(group);
    if (st != kReadOk) return fail(st < 0 ? "porog.marker_missing" : "porog.unreadable", group, 1);
    st = in.read_status({g[first], g[first + 1], g[first + 2], g[first + 3], g[first + 4],
                         g[first + 5], g[first + 6]});
    // The position is that of the item that failed: after three good items it is 4.
    if (st != kReadOk) {
      return fail(st < 0 ? "porog.value_missing" : "porog.value", group,
                  in.last_place().items_done + 1);
    }
  }
  return r;
}

ThresholdFile read_threshold_file(InFile& in) {
  ThresholdReading r = read_threshold_records(in);
  // After a failure in group 2 the thresholds from there on may be unset, so the throw keeps a
  // partial table from being returned.
  if (!r.failure.empty()) throw stop_because("ERROR reading rv-porog.TXT (sviazi)", r.failure);
  return r.file;
}

}  // namespace nl
