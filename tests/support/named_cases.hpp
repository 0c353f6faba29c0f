// Cases of parameterised tests that carry a name: the test list shows
// "Suite/Test/WorkedExample" and a failure shows the name, not a dump of the
// case's bytes. A case type derives from NamedCase, and
// INSTANTIATE_TEST_SUITE_P takes CaseName as its name generator.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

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

}  // namespace nl::test
