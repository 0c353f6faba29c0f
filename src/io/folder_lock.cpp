#include "io/folder_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "io/notice.hpp"

namespace nl {

FolderLock::FolderLock(const std::string& folder) {
  char resolved[PATH_MAX];
  folder_ = ::realpath(folder.c_str(), resolved) != nullptr ? std::string(resolved) : folder;
  fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) {
    detail_ = std::strerror(errno);
    return;
  }
  int r;
  do {
    r = ::flock(fd_, LOCK_EX | LOCK_NB);
  } while (r != 0 && errno == EINTR);
  if (r == 0) {
    state_ = State::held;
    return;
  }
  const int e = errno;
  detail_ = std::strerror(e);
  state_ = e == EWOULDBLOCK ? State::busy : State::not_locked;
  ::close(fd_);
  fd_ = -1;
}

FolderLock::FolderLock(FolderLock&& o) noexcept
    : fd_(o.fd_), state_(o.state_), folder_(std::move(o.folder_)), detail_(std::move(o.detail_)) {
  o.fd_ = -1;
  o.state_ = State::not_locked;
}

FolderLock& FolderLock::operator=(FolderLock&& o) noexcept {
  if (this != &o) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = o.fd_;
    state_ = o.state_;
    folder_ = std::move(o.folder_);
    detail_ = std::move(o.detail_);
    o.fd_ = -1;
    o.state_ = State::not_locked;
  }
  return *this;
}

FolderLock::~FolderLock() {
  // Closing the descriptor releases the lock.
  if (fd_ >= 0) ::close(fd_);
}

void FolderLock::report_busy(std::string_view program) const {
  notice(program,
         "папка " + folder_ +
             " занята: в ней уже идёт другой запуск namelinks или пишет namelinks-view; "
             "дождитесь его конца или работайте в другой папке",
         "the folder " + folder_ +
             " is in use by another run of namelinks or namelinks-view; wait for it to end or "
             "use another folder");
}

}  // namespace nl
