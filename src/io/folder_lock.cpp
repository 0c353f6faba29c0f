#include "io/folder_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdio>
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
void (*g_take_back_hook)() = nullptr;

// Takes the run lock of the folder open as `dir`: a socket bound to a name
// of the abstract namespace made of the folder's device and inode. The
// kernel lets one socket at a time have a name and frees it when the
// socket is closed, also when the process ends in any way, so the lock
// needs no file and cannot be left behind or lost. Returns the socket, or -1
// with errno (EWOULDBLOCK: another run holds it).
int lock_run(int dir) {
  struct stat st{};
  if (::fstat(dir, &st) != 0) return -1;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const int n = std::snprintf(addr.sun_path + 1, sizeof addr.sun_path - 1, "namelinks-run/%llu:%llu",
                              static_cast<unsigned long long>(st.st_dev),
                              static_cast<unsigned long long>(st.st_ino));
  const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr),
             static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + static_cast<size_t>(n))) != 0) {
    const int e = errno;
    ::close(fd);
    errno = e == EADDRINUSE ? EWOULDBLOCK : e;
    return -1;
  }
  return fd;
}

}  // namespace

FolderLock::FolderLock(const std::string& folder, Kind kind) {
  char resolved[PATH_MAX];
  folder_ = ::realpath(folder.c_str(), resolved) != nullptr ? std::string(resolved) : folder;
  fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) {
    detail_ = std::strerror(errno);
    return;
  }
  if (kind == Kind::run) {
    run_fd_ = lock_run(fd_);
    if (run_fd_ < 0) {
      const int e = errno;
      if (e == EWOULDBLOCK) {
        detail_ = std::strerror(e);
        state_ = State::busy;
        release();
        return;
      }
      // No such sockets here: the folder lock alone keeps a second run out,
      // except at the prompt.
    }
  }
  const int r = flock_retrying(fd_, LOCK_EX | LOCK_NB);
  if (r == 0) {
    state_ = State::held;
    return;
  }
  const int e = errno;
  detail_ = std::strerror(e);
  if (e == EWOULDBLOCK) {
    state_ = State::busy;
    release();
    return;
  }
  // No flock on this folder: the run lock alone, if it was taken.
  state_ = run_fd_ >= 0 ? State::held : State::not_locked;
  folder_unlockable_ = true;
  if (run_fd_ < 0) release();
}

FolderLock::FolderLock(FolderLock&& o) noexcept
    : fd_(o.fd_),
      run_fd_(o.run_fd_),
      given_up_(o.given_up_),
      folder_unlockable_(o.folder_unlockable_),
      state_(o.state_),
      folder_(std::move(o.folder_)),
      detail_(std::move(o.detail_)) {
  o.fd_ = -1;
  o.run_fd_ = -1;
  o.state_ = State::not_locked;
}

FolderLock& FolderLock::operator=(FolderLock&& o) noexcept {
  if (this != &o) {
    release();
    fd_ = o.fd_;
    run_fd_ = o.run_fd_;
    given_up_ = o.given_up_;
    folder_unlockable_ = o.folder_unlockable_;
    state_ = o.state_;
    folder_ = std::move(o.folder_);
    detail_ = std::move(o.detail_);
    o.fd_ = -1;
    o.run_fd_ = -1;
    o.state_ = State::not_locked;
  }
  return *this;
}

FolderLock::~FolderLock() { release(); }

void FolderLock::release() {
  // Closing the descriptors releases both locks.
  if (run_fd_ >= 0) ::close(run_fd_);
  run_fd_ = -1;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void FolderLock::let_viewer_in() {
  if (state_ != State::held || folder_unlockable_ || given_up_) return;
  flock_retrying(fd_, LOCK_UN);
  given_up_ = true;
}

void FolderLock::take_back() {
  if (!given_up_) return;
  given_up_ = false;
  if (flock_retrying(fd_, LOCK_EX | LOCK_NB) == 0) return;
  if (g_take_back_hook != nullptr) g_take_back_hook();
  // A viewer command is writing in the folder; the run lock keeps every
  // other run out while we wait for it.
  notice("namelinks", trf("namelinks-view ещё пишет в папке {folder}; расчёт ждёт, пока он закончит",
                          {{"folder", folder_}}));
  flock_retrying(fd_, LOCK_EX);
}

void set_run_lock(FolderLock* lock) { g_run_lock = lock; }

void set_take_back_hook(void (*hook)()) { g_take_back_hook = hook; }

ViewerMayWrite::ViewerMayWrite() {
  if (g_run_lock != nullptr) g_run_lock->let_viewer_in();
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
