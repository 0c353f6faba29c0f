/*
 * Holds a folder's exclusive lock from constructor to destructor, and tells a folder locked
 * elsewhere from one that could not be opened or locked.
 */
#include "viewer/folder_guard.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ostream>

namespace nl::view {

FolderGuard::FolderGuard(const std::string& folder) {
  char resolved[PATH_MAX];
  // The resolved path serves the message; if resolving fails, the name as given is kept.
  folder_ = ::realpath(folder.c_str(), resolved) != nullptr ? std::string(resolved) : folder;
  fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) return;
  int r;
  do {
    r = ::flock(fd_, LOCK_EX | LOCK_NB);
  } while (r != 0 && errno == EINTR);
  if (r != 0) {
    // errno is read before close, which may overwrite it. Errors other than EWOULDBLOCK leave
    // busy_ false.
    busy_ = errno == EWOULDBLOCK;
    ::close(fd_);
    fd_ = -1;
  }
}

FolderGuard::~FolderGuard() {
  if (fd_ >= 0) ::close(fd_);  // closing the descriptor releases the lock
}

void FolderGuard::report_busy(std::ostream& err) const {
  err << "namelinks-view: папка " << folder_
      << " занята: в ней идёт расчёт namelinks; namelinks-view ничего не пишет в неё, пока он не кончится\n"
      << "namelinks-view: the folder " << folder_
      << " is in use by a run of namelinks; namelinks-view writes nothing into it until the run ends\n";
}

}  // namespace nl::view
