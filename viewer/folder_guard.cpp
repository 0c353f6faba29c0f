#include "viewer/folder_guard.hpp"

#include <ostream>

namespace nl::view {

void FolderGuard::report_busy(std::ostream& err) const {
  err << "namelinks-view: папка " << lock_.folder()
      << " занята: в ней идёт расчёт namelinks; namelinks-view ничего не пишет в неё, пока он не кончится\n"
      << "namelinks-view: the folder " << lock_.folder()
      << " is in use by a run of namelinks; namelinks-view writes nothing into it until the run ends\n";
}

}  // namespace nl::view
