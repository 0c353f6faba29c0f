#include "viewer/run/folder_guard.hpp"

#include <ostream>

#include "viewer/texts/say.hpp"

namespace nl::view {

void FolderGuard::report_busy(std::ostream& err) const {
  say(err, {"папка " + lock_.folder() +
                " занята: в ней идёт расчёт namelinks или другая команда namelinks-view меняет в ней "
                "файлы; namelinks-view меняет файлы расчёта, только когда программа ждёт ответа 1 или 2 "
                "— повторите тогда",
            "the folder " + lock_.folder() +
                " is in use by a run of namelinks, or another namelinks-view command is changing files "
                "there; namelinks-view changes a run's files only while the program waits for the answer "
                "1 or 2: try again then"});
}

}  // namespace nl::view
