// The fixed capacities of the shared tables, enforced where the data enter.
#pragma once

#include <cstdint>

namespace nl::cap {

constexpr int32_t kWorkingEntries = 7700;   // table of 7700: entries 1..7699
constexpr int32_t kLinkingEntries = 9000;   // table of 9000: entries 1..8999
constexpr int32_t kWorkingDistinct = 3000;  // koldif_1
constexpr int32_t kDistinct = 4000;         // koldif and koldif_2
constexpr int32_t kNameLen = 60;            // letters of a name
constexpr int32_t kTitleLen = 64;           // list titles, console texts
constexpr int32_t kMaxHalfWidth = 200;      // k: a window holds 2k+1 <= 401
constexpr int32_t kWindow = 2 * kMaxHalfWidth + 1;
constexpr int32_t kMaxSimpleLinks = 32760;  // ncr
constexpr int32_t kBuckets = 620;           // Ldimm
constexpr int32_t kTimeSide = 622;          // time matrix side
constexpr int32_t kBucketStarts = 600;      // N_LG

}  // namespace nl::cap
