// Child processes of a survey: the jobs of the pool, and the run of a job
// while the library interface of a run is not used. The child's working
// folder is set in the child only; this process never changes its own.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace nl::survey {

namespace fs = std::filesystem;

struct ChildSetup {
  std::vector<std::string> argv;  // argv[0] is the program's path
  fs::path folder;                // the child's working folder; empty: ours
  fs::path input;                 // standard input from this file; empty: /dev/null
  fs::path output;                // standard output (and error, unless `errors`) into this file
  fs::path errors;                // standard error into this file; empty: with the output
  std::vector<std::string> env;   // "NAME=value" set in the child
};

// Starts the child; -1 when it cannot be started (errno says why).
pid_t start_child(const ChildSetup& setup);

// The exit status of a child that ended: its status, or 128 + the signal.
int exit_status_of(int wait_status);

// Starts the child and waits for it; its exit status, or -1 when it could
// not be started.
int run_child(const ChildSetup& setup);

// The path of the running program (the namelinks binary).
fs::path this_program();

}  // namespace nl::survey
