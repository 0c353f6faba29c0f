// The check that a page of the viewer fetches nothing.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace nl::view::testing {

// A page fetches nothing: no address with a scheme but data:, no style sheet
// or script from elsewhere. Links to the sibling pages (plain file names) and
// within the page are allowed.
inline void expect_self_contained(const std::string& page) {
  for (const char* outside : {"http:", "https:", "file:", "<link", "@import", "<iframe", "<img"})
    EXPECT_EQ(page.find(outside), std::string::npos) << outside;
  for (const std::string attr : {"href=\"", "src=\"", "url("}) {
    for (size_t at = page.find(attr); at != std::string::npos; at = page.find(attr, at + 1)) {
      const std::string value = page.substr(at + attr.size(), 40);
      const size_t colon = value.find(':'), end = value.find_first_of("\")");
      const bool scheme = colon != std::string::npos && (end == std::string::npos || colon < end);
      EXPECT_TRUE(!scheme || value.rfind("data:", 0) == 0) << attr << value;
    }
  }
}

}  // namespace nl::view::testing
