/*
 * Writes the viewer's files through a temporary one and decides which targets a page may replace.
 * The two jobs are separate: write_output_file checks only that an existing target is a regular
 * file, so a caller writing a page has to ask page_target_refused first. That check combines a
 * test of the name with a look at the file's first bytes. A counter shared by the whole process
 * keeps temporary names apart.
 */
#include "viewer/run/output_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "viewer/texts/messages.hpp"

namespace nl::view {

namespace {

// One write may take fewer bytes than asked, so the view is shortened by what went out and the
// loop goes on: of 10 bytes with 4 taken, 6 remain. Empty input succeeds without a call.
bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Atomic, so threads writing at the same time draw different numbers.
std::atomic<unsigned> g_temporaries{0};

}  // namespace

bool write_output_file(const std::filesystem::path& target, std::string_view bytes, Words& why) {
  const std::string name = target.string();
  struct stat st{};
  // lstat looks at a symbolic link itself, not at what it points to, so a link is refused here
  // instead of being replaced by the rename.
  if (::lstat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    why = msg::output_not_a_regular_file(name);
    return false;
  }
  const std::filesystem::path dir = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  // A name of this process alone, hidden, beside the target (the rename
  // stays inside one file system).
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = (dir / ("." + target.filename().string() + "." + std::to_string(::getpid()) + "." +
                   std::to_string(g_temporaries++) + ".tmp"))
               .string();
    // O_EXCL fails on a name that is already there, so a leftover file is not overwritten. Only
    // that failure moves on to the next number, for at most 100 tries; another error ends the loop
    // at once.
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    why = msg::cannot_write(name, std::strerror(errno));
    return false;
  }
  const bool written = write_all(fd, bytes);
  // Kept at once, because the close may change errno.
  const int write_error = errno;
  const bool closed = ::close(fd) == 0;
  const int close_error = errno;
  // A failed close counts as a failed write, since some file systems report a write error only
  // there.
  if (!written || !closed) {
    ::unlink(temp.c_str());
    why = msg::cannot_write(name, std::strerror(!written ? write_error : close_error));
    return false;
  }
  if (::rename(temp.c_str(), name.c_str()) != 0) {
    const int e = errno;
    ::unlink(temp.c_str());
    why = msg::cannot_write(name, std::strerror(e));
    return false;
  }
  return true;
}

bool is_run_file_name(std::string_view filename) {
  std::string n(filename);
  for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  static const char* const fixed[] = {
      "rv-spsk-1.txt", "rv-spsk-2.txt", "azbuka-mal.txt", "azbuka-bol.txt", "azbuka_win.txt", "azbuka_dos.txt",
      "rv-param.txt", "rv-porog.txt", "rv-porog.txt.bak", "rv-porog.txt.new", "rv-porog.txt.suggested",
      "rvd.txt", "sviazi.txt", "m_vrem.txt", "gist_m_y.txt", "temp-10u.txt", "temp-11u.txt", "temp-12u.txt",
      "temp-20d.txt", "temp-30n.txt", "temp-41n.txt", "temp-42g.txt", "temp-50m.txt", "temp-51m.txt",
      "temp-52l.txt", "temp-53m.txt", "temp-54b.txt", "temp55g.txt", "temp42.txt", "temp53.txt", "temp54.txt"};
  for (const char* f : fixed)
    if (n == f) return true;
  // The name must be longer than the tail, which also keeps the subtraction from wrapping around.
  auto ends = [&](std::string_view tail) { return n.size() > tail.size() && n.compare(n.size() - tail.size(), tail.size(), tail) == 0; };
  // The results named after the run: "$...txt" (the histogram's copy, the
  // report, the strong-link table), "#...bmp" and "@...bmp" (the images).
  return (n[0] == '$' && ends(".txt")) || ((n[0] == '#' || n[0] == '@') && ends(".bmp"));
}

bool is_viewer_page(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st{};
  char head[4096];
  ssize_t n = 0;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) n = ::read(fd, head, sizeof head);
  ::close(fd);
  if (n <= 0) return false;
  const std::string_view h(head, static_cast<size_t>(n));
  if (h.rfind("<!DOCTYPE html>\n<html lang=\"", 0) != 0) return false;
  // The mark of the viewer's pages; a page of an earlier version without it
  // by the head that version wrote and its read-out box.
  if (h.substr(0, 300).find(kViewerPageMark) != std::string_view::npos) return true;
  return (h.rfind("<!DOCTYPE html>\n<html lang=\"ru\"><head><meta charset=\"utf-8\"/><title>", 0) == 0 ||
          h.rfind("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"/><title>", 0) == 0) &&
         h.find("<div id=\"tip\"></div>") != std::string_view::npos;
}

std::optional<Words> page_target_refused(const std::filesystem::path& target) {
  const std::string name = target.string();
  // The name comes first, so a run's file name is refused even when no such file exists yet.
  if (is_run_file_name(target.filename().string())) return msg::page_target_is_run_file(name);
  struct stat st{};
  if (::lstat(name.c_str(), &st) != 0) return std::nullopt;  // a new file
  if (!S_ISREG(st.st_mode)) return msg::output_not_a_regular_file(name);
  if (!is_viewer_page(target)) return msg::page_target_not_a_page(name);
  return std::nullopt;
}

}  // namespace nl::view
