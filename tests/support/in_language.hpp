// The texts of the code under test in one language for a scope of a test,
// the language before restored at its end.
#pragma once

#include "io/texts.hpp"

namespace nl::test {

class InLanguage {
 public:
  explicit InLanguage(Language l) : before_(language()) { set_language(l); }
  ~InLanguage() { set_language(before_); }
  InLanguage(const InLanguage&) = delete;
  InLanguage& operator=(const InLanguage&) = delete;

 private:
  Language before_;
};

}  // namespace nl::test
