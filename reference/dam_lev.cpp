#include "reference/dam_lev.hpp"

#include "distance/name_text.hpp"
#include "io/record_io.hpp"

namespace nl::reference {

int32_t DamLevDist(NameText& first, NameText& second, int32_t l1, int32_t l2) {
  if (l1 > cap::kNameLen || l2 > cap::kNameLen) {
    throw StopRun::with_text("DamLevDist:too long name");
  }
  left_justify(first);
  left_justify(second);
  if (trimmed_length(first) != l1 || trimmed_length(second) != l2) {
    throw StopRun::with_text("DamLevDist:wrong name size");
  }
  if (l1 + l2 == 0) return 0;
  thread_local DamLevWork work;
  return dam_lev_core(reinterpret_cast<const unsigned char*>(first.data()), l1,
                      reinterpret_cast<const unsigned char*>(second.data()), l2, work);
}

}  // namespace nl::reference
