// The viewer's commands that change a run folder (--write-thresholds, --png)
// take the folder's advisory lock first, the one a namelinks run holds for
// its whole life, and refuse while a run holds it.
#pragma once

#include <iosfwd>
#include <string>

#include "io/folder_lock.hpp"

namespace nl::view {

class FolderGuard {
 public:
  // Tries once, without waiting. A folder that cannot be locked at all (a
  // file system without locks) is let through.
  explicit FolderGuard(const std::string& folder) : lock_(folder) {}

  bool busy() const { return lock_.state() == FolderLock::State::busy; }
  // The refusal, in Russian and in English, naming the folder.
  void report_busy(std::ostream& err) const;

 private:
  FolderLock lock_;  // the run's own lock (io/folder_lock.hpp)
};

}  // namespace nl::view
