#include "viewer/run/name_closeness.hpp"

#include <stdlib.h>

#include <filesystem>

#include "distance/20_d_01_DL_F.hpp"
#include "io/console.hpp"
#include "io/record_io.hpp"
#include "lists/10_uprcod.hpp"
#include "state/working_state.hpp"

namespace nl::view {

namespace fs = std::filesystem;

std::optional<CloseNameShares> close_name_shares(const std::string& folder, int simplification_mode,
                                                 std::string& why) {
  std::error_code ec;
  const fs::path source = fs::absolute(folder, ec);
  const fs::path back = fs::current_path(ec);
  std::string tmpl = (fs::temp_directory_path(ec) / "namelinks-view-XXXXXX").string();
  if (mkdtemp(tmpl.data()) == nullptr) {
    why = "no temporary folder";
    return std::nullopt;
  }
  const fs::path work = tmpl;
  CloseNameShares shares;
  std::optional<CloseNameShares> result = shares;
  for (const char* f : {"rv-spsk-1.TXT", "rv-spsk-2.TXT", "azbuka-mal.TXT", "azbuka-bol.TXT"}) {
    fs::copy_file(source / f, work / f, ec);
    if (ec) {
      why = std::string(f) + ": " + ec.message();
      result.reset();
      break;
    }
  }
  if (result) {
    fs::current_path(work, ec);
    // The stages write their logs into the working folder: the private one.
    for (int mode : {1, 2}) {
      WorkingStatePtr state = make_working_state();
      try {
        Io io(OutFile::memory(),
              InFile::memory(std::to_string(simplification_mode) + "\n" + std::to_string(mode) + "\n", "answers"),
              ConsoleAlphabets{});
        unit_10_uprcod(*state, io);
        unit_20_d_01_DL_F(*state, io);
      } catch (const StopRun& s) {
        why = s.has_text ? s.message : "the program stops";
        result.reset();
        break;
      } catch (const IoFailure& e) {
        why = e.what();
        result.reset();
        break;
      }
      const int32_t w = state->lists.koldif_1, l = state->lists.koldif_2;
      int64_t close = 0;
      for (int32_t i = 1; i <= w; ++i)
        for (int32_t j = 1; j <= l; ++j) close += state->distance.name_closeness[i][j] > 0.0f;
      const double share = w > 0 && l > 0 ? static_cast<double>(close) / (static_cast<double>(w) * l) : 0.0;
      (mode == 1 ? result->unit_weights : result->phonetic_weights) = share;
    }
    fs::current_path(back, ec);
  }
  fs::remove_all(work, ec);
  return result;
}

}  // namespace nl::view
