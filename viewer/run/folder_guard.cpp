/*
 * Prints the refusal of a busy folder to the stream the caller passes, naming the folder from the
 * lock itself; whether to refuse is the caller's decision, through busy().
 */
#include "viewer/run/folder_guard.hpp"

#include <ostream>

#include "io/texts.hpp"
#include "viewer/texts/say.hpp"

namespace nl::view {

void FolderGuard::report_busy(std::ostream& err) const {
  say_text(err, nl::trf("папка {folder} занята: в ней идёт расчёт namelinks или другая команда "
                         "namelinks-view меняет в ней файлы; namelinks-view меняет файлы расчёта, только "
                         "когда программа ждёт ответа 1 или 2 - повторите тогда",
                         {{"folder", lock_.folder()}}));
}

}  // namespace nl::view
