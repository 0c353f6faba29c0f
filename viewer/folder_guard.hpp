// The viewer's commands that change a run folder (--write-thresholds, --png)
// take the folder's advisory lock first, the one a namelinks run holds for
// its whole life, and refuse while a run holds it.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>

namespace nl::view {

class FolderGuard {
 public:
  // Tries once, without waiting. A folder that cannot be locked at all (a
  // file system without locks) is let through.
  explicit FolderGuard(const std::string& folder);
  ~FolderGuard();
  FolderGuard(const FolderGuard&) = delete;
  FolderGuard& operator=(const FolderGuard&) = delete;

  bool busy() const { return busy_; }
  // The refusal, in Russian and in English, naming the folder.
  void report_busy(std::ostream& err) const;

 private:
  int fd_ = -1;
  bool busy_ = false;
  std::string folder_;
};

}  // namespace nl::view
