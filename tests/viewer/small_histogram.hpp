// A small histogram file for the viewer's tests: 201 records of 21 fields;
// class 5 holds 50 pairs at link value 10, 30 at 20, 15 at 30 and 5 at 40,
// all other classes nothing.
#pragma once

#include <cstdio>
#include <string>

namespace nl::view::testing {

inline std::string histogram() {
  std::string out;
  for (int r = 0; r <= 200; ++r) {
    for (int c = 0; c <= 20; ++c) {
      const int v = c != 5 ? 0 : r == 10 ? 50 : r == 20 ? 30 : r == 30 ? 15 : r == 40 ? 5 : 0;
      char buf[16];
      std::snprintf(buf, sizeof buf, "%9d", v);
      out += buf;
    }
    out += "\r\n";
  }
  return out;
}

}  // namespace nl::view::testing
