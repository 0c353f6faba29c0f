// One run at a time in a working folder, and the viewer's writing commands
// only while no run computes there. Two locks, each taken without waiting,
// neither adding a file to the folder:
//
// - the run lock, taken by namelinks for its whole life and never let go
//   before the run ends, so that a second run is refused at every moment: a
//   socket bound to a name made of the folder's device and inode (in the
//   abstract namespace of local sockets, which the kernel frees with the
//   socket, however the process ends);
// - the folder lock, an advisory flock(2) on the folder itself: exclusive for
//   the run while it computes, and for each viewer command that writes there
//   (so two such commands exclude each other as well).
//
// While the run waits at a prompt that invites the user to edit the
// thresholds ("1" or "2"), it gives up the folder lock: the viewer's writing
// commands (--write-thresholds, --png) may then work in the folder, while a
// second run is still refused by the run lock. Once the answer has been read
// the run takes the folder lock back; while a viewer command still writes it
// says so on standard error and waits for it. Losing the folder lock on the
// way back (flock(2) changes a lock by letting it go first) lets in nothing
// but a viewer command, which the run then waits for.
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
    run,     // namelinks for the whole run: the run lock and the folder lock
    viewer,  // a viewer command that writes: the folder lock alone, refused
             // while a run computes or another such command writes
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

  // A run's folder lock given up while the run waits for an answer, and
  // taken back afterwards (waiting, with a line on standard error, for a
  // viewer command that is writing). The run lock stays held throughout.
  // Both do nothing on a lock that is not held.
  void let_viewer_in();
  void take_back();

 private:
  void release();

  int fd_ = -1;      // the folder
  int run_fd_ = -1;  // the run lock, held by a run only
  bool given_up_ = false;           // the folder lock given up at a prompt
  bool folder_unlockable_ = false;  // no flock on the folder itself
  State state_ = State::not_locked;
  std::string folder_;
  std::string detail_;
};

// The run's lock, for the prompts that let the viewer in (set by main).
void set_run_lock(FolderLock* lock);

// For the time of one answer at such a prompt: the viewer may write.
class ViewerMayWrite {
 public:
  ViewerMayWrite();
  ~ViewerMayWrite();
  ViewerMayWrite(const ViewerMayWrite&) = delete;
  ViewerMayWrite& operator=(const ViewerMayWrite&) = delete;
};

// For tests: called by take_back after the folder lock was found busy and
// before the run waits for it, the moment a second run would slip in if
// the run held nothing then.
void set_take_back_hook(void (*hook)());

}  // namespace nl
