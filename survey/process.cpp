/*
 * Starts child processes with fork and exec and turns their wait status into one number.
 * start_child prepares the argument and environment arrays in the parent, so that exec_child only
 * has to open, redirect and execute. Failures after the fork reach the parent as exit status 126
 * (setup) or 127 (exec), not as a failed start.
 */
#include "survey/process.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <csignal>
#include <cstring>

namespace nl::survey {

namespace {

// In the child between fork and exec: only async-signal-safe calls.
[[noreturn]] void exec_child(const ChildSetup& s, char* const* argv, char* const* env) {
  const int in = s.input.empty() ? open("/dev/null", O_RDONLY) : open(s.input.c_str(), O_RDONLY);
  const int out = s.output.empty() ? -1 : open(s.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Without `errors` both streams share one descriptor and so one file offset, and don't overwrite
  // each other. With `output` empty too it stays -1 and the child keeps our streams.
  const int err = s.errors.empty() ? out : open(s.errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || (!s.output.empty() && out < 0) || (!s.errors.empty() && err < 0)) _exit(126);
  dup2(in, 0);
  if (out >= 0) dup2(out, 1);
  if (err >= 0) dup2(err, 2);
  // Comes after the opens, so relative file paths count from the parent's folder.
  if (!s.folder.empty() && chdir(s.folder.c_str()) != 0) _exit(126);
  // The pool's signal settings are not the job's.
  signal(SIGINT, SIG_DFL);
  signal(SIGTERM, SIG_DFL);
  execve(argv[0], argv, env);
  _exit(127);
}

}  // namespace

pid_t start_child(const ChildSetup& setup) {
  std::vector<char*> argv;
  for (const std::string& a : setup.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // The environment: ours, with the setup's names replaced or added.
  std::vector<std::string> env_text;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    const std::string name = entry.substr(0, entry.find('='));
    bool replaced = false;
    for (const std::string& s : setup.env) replaced = replaced || s.substr(0, s.find('=')) == name;
    if (!replaced) env_text.push_back(entry);
  }
  for (const std::string& s : setup.env) env_text.push_back(s);
  std::vector<char*> env;
  // Pointers are taken only once env_text is complete, since a growing vector moves its strings.
  for (const std::string& e : env_text) env.push_back(const_cast<char*>(e.c_str()));
  env.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) exec_child(setup, argv.data(), env.data());
  return pid;
}

int exit_status_of(int wait_status) {
  if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
  // A job ended by SIGTERM (15) gives 143.
  if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
  return -1;
}

int run_child(const ChildSetup& setup) {
  const pid_t pid = start_child(setup);
  if (pid < 0) return -1;
  int status = 0;
  // A signal handled here breaks the wait off with EINTR; the child still runs, so wait again.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return exit_status_of(status);
}

fs::path this_program() {
  std::error_code ec;
  const fs::path p = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path("namelinks") : p;
}

}  // namespace nl::survey
