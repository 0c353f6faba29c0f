// Cases of parameterised tests that carry a name: the test list shows
// "Suite/Test/WorkedExample" and a failure shows the name, not a dump of the
// case's bytes. A case type derives from NamedCase, and
// INSTANTIATE_TEST_SUITE_P takes CaseName as its name generator.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

namespace nl::test {

struct NamedCase {
  const char* name;  // letters, digits and underscores only (gtest's rule)
};

inline std::ostream& operator<<(std::ostream& os, const NamedCase& c) { return os << c.name; }

struct CaseName {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return info.param.name;
  }
};

// A test name made from a description: its ASCII letters and digits, every
// other run of characters one underscore ("np 2000000000" -> np_2000000000).
inline std::string name_of(std::string_view what) {
  std::string name;
  for (char ch : what) {
    const bool keep = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
    if (keep) {
      name += ch;
    } else if (!name.empty() && name.back() != '_') {
      name += '_';
    }
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  return name;
}

}  // namespace nl::test
