// The state of an input file, shared by the file handling and the free-form
// reader (private to the record layer).
#pragma once

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include <unistd.h>

#include "io/record_io.hpp"

namespace nl {

struct InFile::Impl {
  int fd = -1;
  bool owns_fd = false;
  bool source_done = false;
  bool open = false;
  bool console = false;  // standard input: an answer read settles the begun files
  std::string name;
  std::string buf;
  size_t pos = 0;
  std::string last_error;

  // Next record (without its LF or CR LF); false at end of file.
  bool next_record(std::string_view& rec) {
    for (;;) {
      const char* base = buf.data();
      const void* nlp = std::memchr(base + pos, '\n', buf.size() - pos);
      if (nlp != nullptr) {
        size_t e = static_cast<size_t>(static_cast<const char*>(nlp) - base);
        size_t len = e - pos;
        if (len > 0 && buf[e - 1] == '\r') --len;
        rec = std::string_view(base + pos, len);
        pos = e + 1;
        return true;
      }
      if (source_done) {
        if (pos < buf.size()) {
          rec = std::string_view(buf.data() + pos, buf.size() - pos);
          pos = buf.size();
          return true;
        }
        return false;
      }
      fill();
    }
  }

  void fill() {
    if (pos > 0) {
      buf.erase(0, pos);
      pos = 0;
    }
    if (fd < 0) {
      source_done = true;
      return;
    }
    size_t old = buf.size();
    size_t want = 1 << 16;
    buf.resize(old + want);
    ssize_t r;
    do {
      r = ::read(fd, buf.data() + old, want);
    } while (r < 0 && errno == EINTR);
    if (r < 0) {
      int e = errno;
      buf.resize(old);
      source_done = true;
      throw IoFailure("read", name, std::strerror(e));
    }
    buf.resize(old + static_cast<size_t>(r));
    if (r == 0) source_done = true;
  }

  int read_items(std::initializer_list<ReadItem> items);
};

}  // namespace nl
