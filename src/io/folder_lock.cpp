#include "io/folder_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "io/notice.hpp"
#include "io/texts.hpp"

namespace nl {

namespace {

int flock_retrying(int fd, int operation) {
  int r;
  do {
    r = ::flock(fd, operation);
  } while (r != 0 && errno == EINTR);
  return r;
}

FolderLock* g_run_lock = nullptr;

}  // namespace

FolderLock::FolderLock(const std::string& folder, Kind kind) {
  char resolved[PATH_MAX];
  folder_ = ::realpath(folder.c_str(), resolved) != nullptr ? std::string(resolved) : folder;
  fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) {
    detail_ = std::strerror(errno);
    return;
  }
  const int r = flock_retrying(fd_, (kind == Kind::run ? LOCK_EX : LOCK_SH) | LOCK_NB);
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

void FolderLock::share_while_waiting() {
  if (state_ == State::held) flock_retrying(fd_, LOCK_SH);
}

void FolderLock::take_back() {
  if (state_ != State::held) return;
  // A viewer command writing now holds its shared lock for moments: wait
  // for it without blocking a while, then block.
  for (int i = 0; i < 200; ++i) {
    if (flock_retrying(fd_, LOCK_EX | LOCK_NB) == 0) return;
    ::usleep(10000);
  }
  flock_retrying(fd_, LOCK_EX);
}

void set_run_lock(FolderLock* lock) { g_run_lock = lock; }

ViewerMayWrite::ViewerMayWrite() {
  if (g_run_lock != nullptr) g_run_lock->share_while_waiting();
}
ViewerMayWrite::~ViewerMayWrite() {
  if (g_run_lock != nullptr) g_run_lock->take_back();
}

void FolderLock::report_busy(std::string_view program) const {
  notice(program, trf("папка {folder} занята: в ней уже идёт другой расчёт namelinks или пишет "
                      "namelinks-view; дождитесь его конца или работайте в другой папке",
                      {{"folder", folder_}}));
}

}  // namespace nl
