// The viewer's commands that change a run folder (--write-thresholds, --png)
// take the folder's lock first (the program's FolderLock, exclusive): they
// refuse while a namelinks run computes there or another such command
// writes, and may work while the run waits for the answer 1 or 2 (when the
// user is to write the thresholds).
#pragma once

#include <iosfwd>
#include <string>

#include "io/folder_lock.hpp"

namespace nl::view {

class FolderGuard {
 public:
  // Tries once, without waiting. A folder that cannot be locked at all (a
  // file system without locks) is let through.
  explicit FolderGuard(const std::string& folder) : lock_(folder, FolderLock::Kind::viewer) {}

  bool busy() const { return lock_.state() == FolderLock::State::busy; }
  // The refusal, in Russian and in English, naming the folder.
  void report_busy(std::ostream& err) const;

 private:
  FolderLock lock_;  // the run's own lock (io/folder_lock.hpp)
};

}  // namespace nl::view
