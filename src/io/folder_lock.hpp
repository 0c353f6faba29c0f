// One run at a time in a working folder. The lock is an advisory flock(2)
// on the folder itself (no lock file is added to it), taken without waiting
// and held until the FolderLock goes or the process ends. Every program that
// writes the run's files in a folder takes it first: namelinks for the whole
// run, the viewer for each command that writes there.
#pragma once

#include <string>
#include <string_view>

namespace nl {

class FolderLock {
 public:
  enum class State {
    held,        // this process holds the folder
    busy,        // another process holds it: refuse to start
    not_locked,  // the folder cannot be locked here (e.g. a file system without
                 // flock); the program goes on without the lock
  };

  // Tries once to lock `folder` ("." is the working folder).
  explicit FolderLock(const std::string& folder = ".");
  FolderLock(FolderLock&&) noexcept;
  FolderLock& operator=(FolderLock&&) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();

  State state() const { return state_; }
  // The folder as an absolute path, for messages.
  const std::string& folder() const { return folder_; }
  // The reason the lock was not taken (busy or not_locked).
  const std::string& detail() const { return detail_; }

  // Writes the refusal for a busy folder on standard error, naming the
  // folder, in the words of `program` ("namelinks", "namelinks-view").
  void report_busy(std::string_view program) const;

 private:
  int fd_ = -1;
  State state_ = State::not_locked;
  std::string folder_;
  std::string detail_;
};

}  // namespace nl
