/*
 * Writes the records of a failed JPR check, with the second window's codes above their JPR values.
 */
#include "histogram/walk_diagnostics.hpp"

#include <vector>

namespace nl {

void write_jpr_violation(OutFile& out, std::string_view text, const JprViolation& v) {
  out.rec({text});
  out.rec({"jk= ", v.jk, "JPR(jk)= ", v.jpr});
  std::vector<FreeItem> items;
  items.reserve(v.codes.size() + 1);
  items.emplace_back(v.leaving_code);
  for (int32_t c : v.codes) items.emplace_back(c);
  out.rec_items(items.data(), items.size());
  items.clear();
  // Stands under the leaving code, so each value keeps the same place as its code.
  items.emplace_back("----");
  for (int32_t j : v.jprs) items.emplace_back(j);
  out.rec_items(items.data(), items.size());
}

}  // namespace nl
