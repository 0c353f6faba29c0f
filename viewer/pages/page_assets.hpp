// The style sheet and the scripts of the pages, kept as text resources of
// their own (page_assets.cpp) and written inline into every page, which
// therefore fetches nothing.
#pragma once

#include <string_view>

namespace nl::view {

extern const std::string_view kPageStyle;
// The read-out under the pointer on the histogram page; expects the globals
// G (geometry), H (counts by class and link value) and T (read-out texts).
extern const std::string_view kHistogramScript;
// The read-outs of the two images of a pass page; expects the global P (the
// pass's geometry, years and texts).
extern const std::string_view kPassScript;

}  // namespace nl::view
