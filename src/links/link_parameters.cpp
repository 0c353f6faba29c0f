#include "links/link_parameters.hpp"

#include <string>

#include "io/console.hpp"

namespace nl {

namespace {

// One parameter after its marker: true when read, false when the marker is
// passed over; end of file sets `at_end`.
template <class T>
bool read_value(InFile& in, T& value, bool& at_end) {
  T v = value;  // a slash leaves the value as it was
  const int st = in.read_status({v});
  if (st < 0) at_end = true;
  if (st != kReadOk) return false;
  value = v;
  return true;
}

}  // namespace

LinkParameters read_link_parameters(InFile& in, OutFile& log, OutFile& console) {
  LinkParameters p;
  std::string first(1, ' ');
  bool at_end = false;
  int found = 0;
  while (found < 4 && !at_end) {
    const int st = in.read_status({text(first, 1)});
    if (st < 0) break;
    if (st > 0 || first[0] != '#') continue;
    bool ok = false;
    switch (found) {
      case 0:
        ok = read_value(in, p.np, at_end);
        if (ok) {
          echo(console, log, {"np= ", p.np});
        }
        break;
      case 1:
        ok = read_value(in, p.k, at_end);
        if (ok) {
          echo(console, log, {"k= ", p.k});
        }
        break;
      case 2:
        ok = read_value(in, p.AVL, at_end);
        break;
      default:
        ok = read_value(in, p.istep, at_end);
        if (ok) {
          echo(console, log, {"istep= ", p.istep});
        }
        break;
    }
    if (ok) ++found;
  }
  return p;
}

}  // namespace nl
