/*
 * Asks the program's library for the share of close names, either from a fresh loading of the
 * folder's lists or from a run already recomputed.
 */
#include "viewer/run/name_closeness.hpp"

#include "api/run.hpp"

namespace nl::view {

std::optional<CloseNameShares> close_name_shares(const std::string& folder, int simplification_mode,
                                                 std::string& why) {
  try {
    // The list loading once, then the distance stage alone in each mode.
    api::Run lists = api::Run::lists_only(api::Inputs::in_folder(folder), simplification_mode);
    CloseNameShares shares;
    shares.unit_weights = lists.close_name_share(1);
    shares.phonetic_weights = lists.close_name_share(70);
    // Reached only when both modes succeeded: a failure in the second drops the first share too.
    return shares;
  } catch (const api::RunError& e) {
    why = e.what();
  } catch (const std::invalid_argument& e) {
    why = e.what();
  }
  return std::nullopt;
}

double close_name_share(const Recomputation& run, int weights_mode) {
  return run.run().close_name_share(weights_mode);
}

}  // namespace nl::view
