// Optional per-stage timing for the benchmark: when NAMELINKS_STAGE_TIMES
// names a file, every stage appends one line to it with its wall time, the
// CPU time of the process during the stage and the peak resident memory so
// far. The console and the run's files are not touched; a file that cannot
// be written is said once on stderr and the run goes on.
#pragma once

#include <functional>
#include <string>

namespace nl {

class StageClock {
 public:
  StageClock();
  // Runs the stage; the line is written even when the stage ends the run.
  void run(const char* stage, const std::function<void()>& body);

 private:
  std::string path_;
  bool warned_ = false;
};

}  // namespace nl
