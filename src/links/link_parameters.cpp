/*
 * Fills four parameters by position: the count found so far picks the variable, so the order of
 * the marker records alone decides which value goes where. The reader gathers values, places and
 * warnings silently; the stage's wrapper runs it to its end, then echoes from the recorded places.
 */
#include "links/link_parameters.hpp"

#include <string>

#include "io/console.hpp"

namespace nl {

namespace {

const char* const kNames[4] = {"np", "k", "AVL", "istep"};

// One parameter after its marker: kReadOk when read; a slash leaves the
// value as it was.
template <class T>
int read_value(InFile& in, T& value) {
  // Starts from the current value, so a slash stores it back unchanged and a failed read never
  // reaches the parameter.
  T v = value;
  const int st = in.read_status({v});
  if (st == kReadOk) value = v;
  return st;
}

}  // namespace

LinkParameterReading read_link_parameter_file(InFile& in) {
  LinkParameterReading r;
  LinkParameters& p = r.values;
  MarkerSearch markers(in);
  int found = 0;
  while (found < 4) {
    if (markers.next(MarkerSearch::Unreadable::pass_over) != kReadOk) break;
    int st = kReadOk;
    switch (found) {
      case 0: st = read_value(in, p.np); break;
      case 1: st = read_value(in, p.k); break;
      case 2: st = read_value(in, p.AVL); break;
      default: st = read_value(in, p.istep); break;
    }
    const ReadPlace& at = in.last_place();
    if (st == kReadOk) {
      r.places[found] = {markers.marker_record(), at.record, at.text};
      ++found;
      continue;
    }
    // The count stays put here: with four markers and no readable value after the second, k comes
    // from the third, AVL from the fourth and istep stays 0.
    if (st > 0) {
      Finding f = in.finding_here("param.passed_over",
                                  {kNames[found], std::to_string(markers.marker_record())});
      f.error = false;
      r.passed_over.push_back(std::move(f));
    }
    if (st < 0) break;
  }
  return r;
}

LinkParameters read_link_parameters(InFile& in, OutFile& log, OutFile& console) {
  const LinkParameterReading r = read_link_parameter_file(in);
  const LinkParameters& p = r.values;
  // Tests the place, not the value, so a parameter read as 0 is still echoed.
  const bool found[4] = {r.places[0].value_record > 0, r.places[1].value_record > 0,
                         r.places[2].value_record > 0, r.places[3].value_record > 0};
  if (found[0]) {
    echo(console, log, {"np= ", p.np});
  }
  if (found[1]) {
    echo(console, log, {"k= ", p.k});
  }
  if (found[3]) {
    echo(console, log, {"istep= ", p.istep});
  }
  return p;
}

}  // namespace nl
