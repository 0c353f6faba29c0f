// One run at a time in a working folder. The lock is an advisory flock(2)
// on the folder itself (no lock file is added to it), taken without waiting
// and held until the FolderLock goes or the process ends. Every program that
// writes the run's files in a folder takes it first: namelinks for the whole
// run (exclusive), the viewer for each command that writes there (shared).
//
// While the run waits at a prompt that invites the user to edit the
// thresholds ("1" or "2"), it holds its lock shared: the viewer's writing
// commands (--write-thresholds, --png) may then work in the folder, while a
// second run is still refused. The run takes the lock back as exclusive when
// the answer has been read.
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

  enum class Kind {
    run,     // exclusive: namelinks for the whole run
    viewer,  // shared: refused while a run computes, let in while it waits
  };

  // Tries once to lock `folder` ("." is the working folder).
  explicit FolderLock(const std::string& folder = ".", Kind kind = Kind::run);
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

  // A held run lock made shared while the run waits for an answer, and taken
  // back as exclusive afterwards (waiting for a viewer command that is
  // writing). Both do nothing on a lock that is not held.
  void share_while_waiting();
  void take_back();

 private:
  int fd_ = -1;
  State state_ = State::not_locked;
  std::string folder_;
  std::string detail_;
};

// The run's lock, for the prompts that let the viewer in (set by main).
void set_run_lock(FolderLock* lock);

// For the time of one answer at such a prompt: the run's lock shared.
class ViewerMayWrite {
 public:
  ViewerMayWrite();
  ~ViewerMayWrite();
  ViewerMayWrite(const ViewerMayWrite&) = delete;
  ViewerMayWrite& operator=(const ViewerMayWrite&) = delete;
};

}  // namespace nl
