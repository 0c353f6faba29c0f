// The tests that run the code in-process read its texts in Russian, the
// language of the C locale, whatever locale the machine's tests run in; a
// test that wants English says so (support/in_language.hpp).
#include <gtest/gtest.h>

#include "io/texts.hpp"

namespace {

class RussianTexts : public testing::Environment {
 public:
  void SetUp() override { nl::set_language(nl::Language::ru); }
};

const testing::Environment* const kRussianTexts =
    testing::AddGlobalTestEnvironment(new RussianTexts);

}  // namespace
