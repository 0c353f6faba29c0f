/*
 * Reads a whole regular file into a string through one descriptor, so the type check, the size
 * check and the reads concern the same file even if the path is replaced meanwhile. Failures go
 * through one helper that fills the optional reason and returns nullopt.
 */
#include "viewer/run/input_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "viewer/texts/messages.hpp"

namespace nl::view {

std::optional<std::string> read_input_file(const std::filesystem::path& path, Words* why, std::uintmax_t limit) {
  const std::string name = path.string();
  auto refuse = [&](Words w) -> std::optional<std::string> {
    if (why != nullptr) *why = std::move(w);
    return std::nullopt;
  };
  // Without waiting: a FIFO's open would otherwise block until a writer came.
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return refuse(msg::cannot_open(name));
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return refuse(msg::not_a_regular_file(name));
  }
  // Checked before the reserve below, so an oversized file costs no memory; a file of exactly
  // limit bytes passes.
  if (static_cast<std::uintmax_t>(st.st_size) > limit) {
    ::close(fd);
    return refuse(msg::file_too_large(name, limit));
  }
  std::string bytes;
  bytes.reserve(static_cast<size_t>(st.st_size));
  char buf[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    // A signal that interrupts the read is no failure: the same read is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return refuse(msg::cannot_read(name));
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<size_t>(n));
    // A file that grows while it is read stops at the bound too.
    if (bytes.size() > limit) {
      ::close(fd);
      return refuse(msg::file_too_large(name, limit));
    }
  }
  ::close(fd);
  return bytes;
}

}  // namespace nl::view
