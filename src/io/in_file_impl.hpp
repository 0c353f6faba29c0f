// The state of an input file, shared by the file handling, the free-form
// reader and the integer-record reader (private to the record layer).
#pragma once

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include <unistd.h>

#include "io/record_io.hpp"

namespace nl {

struct InFile::Impl {
  // Bytes asked of the system at a time.
  static constexpr size_t kBlock = size_t{1} << 20;

  int fd = -1;
  bool owns_fd = false;
  bool source_done = false;
  bool open = false;
  std::string name;
  // buf[pos, end) holds the bytes read and not yet taken.
  std::string buf;
  size_t pos = 0;
  size_t end = 0;
  // Bytes from pos already searched for the record end, so that a long
  // record is searched once however many reads it takes: reading stays
  // linear in the size of the file.
  size_t scanned = 0;
  std::string last_error;
  ReadPlace place;  // place.record counts the records taken
  ConsoleSource* source = nullptr;  // the console's input, when it has one
  bool after_cr = false;  // the console's last record ended at a CR alone so far

  // The record that is longer than the limit: an input error of its own.
  [[noreturn]] void too_long() const {
    RecordTooLong f("read", name,
                    "record " + std::to_string(place.record + 1) + " is longer than " +
                        std::to_string(kMaxRecordBytes) +
                        " bytes, the longest record a file may hold");
    f.why.kind = "io.record_long";
    f.why.file = name;
    f.why.record = place.record + 1;
    f.why.text.assign(buf.data() + pos, kShownValueBytes);  // its head, for the explanation
    throw f;
  }

  // Next record (without its LF or CR LF); false at end of file. At the
  // console a CR alone also ends a record, as Enter may send it.
  bool next_record(std::string_view& rec) {
    for (;;) {
      if (after_cr) {
        // The LF of a CR LF whose CR ended the record before.
        if (pos < end) {
          if (buf[pos] == '\n') ++pos;
          after_cr = false;
          scanned = 0;
        } else if (!source_done) {
          fill();
          continue;
        } else {
          after_cr = false;
        }
      }
      const char* base = buf.data();
      const size_t from = pos + scanned;
      const void* nlp = from < end ? std::memchr(base + from, '\n', end - from) : nullptr;
      if (is_console()) {
        const size_t until = nlp != nullptr ? static_cast<size_t>(static_cast<const char*>(nlp) - base) : end;
        const void* crp = from < until ? std::memchr(base + from, '\r', until - from) : nullptr;
        if (crp != nullptr && static_cast<const char*>(crp) + 1 != nlp) {
          const size_t e = static_cast<size_t>(static_cast<const char*>(crp) - base);
          if (e - pos > kMaxRecordBytes) too_long();
          rec = std::string_view(base + pos, e - pos);
          pos = e + 1;
          scanned = 0;
          after_cr = true;
          counted(rec);
          return true;
        }
      }
      if (nlp != nullptr) {
        size_t e = static_cast<size_t>(static_cast<const char*>(nlp) - base);
        size_t len = e - pos;
        if (len > 0 && buf[e - 1] == '\r') --len;
        if (len > kMaxRecordBytes) too_long();
        rec = std::string_view(base + pos, len);
        pos = e + 1;
        scanned = 0;
        counted(rec);
        return true;
      }
      scanned = end - pos;
      // One byte more for a CR before the LF still to come.
      if (scanned > kMaxRecordBytes + 1) too_long();
      if (source_done) {
        scanned = 0;
        if (pos < end) {
          if (end - pos > kMaxRecordBytes) too_long();
          rec = std::string_view(base + pos, end - pos);
          pos = end;
          counted(rec);
          return true;
        }
        return false;
      }
      fill();
    }
  }

  void counted(std::string_view rec) {
    ++place.record;
    place.text.assign(rec);
  }

  // Keeps the bytes not yet taken at the front and reads another block
  // after them.
  void fill() {
    if (pos > 0) {
      std::memmove(buf.data(), buf.data() + pos, end - pos);
      end -= pos;
      pos = 0;
    }
    if (fd < 0) {
      source_done = true;
      return;
    }
    if (buf.size() - end < kBlock / 2) buf.resize(end + kBlock);
    ssize_t r;
    do {
      r = source != nullptr ? source->read_some(buf.data() + end, buf.size() - end)
                            : ::read(fd, buf.data() + end, buf.size() - end);
    } while (r < 0 && errno == EINTR);
    if (r < 0) {
      int e = errno;
      source_done = true;
      throw IoFailure("read", name, std::strerror(e));
    }
    end += static_cast<size_t>(r);
    if (r == 0) source_done = true;
  }

  int read_items(std::initializer_list<ReadItem> items);

  // Standard input, the console: an answer read there settles the begun
  // files (io/interrupt.hpp).
  bool is_console() const { return fd == 0 && !owns_fd; }
};

}  // namespace nl
