// Output files: buffered records and bytes written to a file, the console
// or a memory buffer.
#include "io/record_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "io/interrupt.hpp"

namespace nl {

namespace {
constexpr size_t kFlushAt = 1 << 20;
constexpr size_t kRecordLimit = 80;

// The first failure met by a close that could not report it at once (a
// destructor, while a stop or a failure unwinds the stage that owned the
// file); main reports it after the stop's console line.
std::mutex deferred_mutex;
std::optional<IoFailure> deferred;

void defer(const IoFailure& f) {
  std::lock_guard lock(deferred_mutex);
  if (!deferred) deferred = f;
}

// The tests' failing write: writes to this file name fail as on a full disk.
std::mutex failing_mutex;
std::string failing_name;

ssize_t write_block(const std::string& name, int fd, const char* data, size_t n) {
  {
    std::lock_guard lock(failing_mutex);
    if (!failing_name.empty() && failing_name == name) {
      errno = ENOSPC;
      return -1;
    }
  }
  return ::write(fd, data, n);
}
}  // namespace

std::optional<IoFailure> take_deferred_failure() {
  std::lock_guard lock(deferred_mutex);
  std::optional<IoFailure> f = std::move(deferred);
  deferred.reset();
  return f;
}

namespace testing {
void fail_writes_to(const std::string& name) {
  std::lock_guard lock(failing_mutex);
  failing_name = name;
}
}  // namespace testing

struct OutFile::Impl {
  int fd = -1;
  bool owns_fd = false;
  bool memory = false;
  bool open = false;
  std::string name;
  std::string buf;
  uint64_t written = 0;  // bytes written out of buf so far
  int begun_slot = -1;  // in the table of files an interruption removes
  ConsoleSink* sink = nullptr;  // the console's display, when it has one
  bool discard = false;         // memory: the bytes are counted and dropped
  std::shared_ptr<std::string> target;  // memory: where the bytes go at the close

  void write_out() {
    if (sink != nullptr) {
      if (!buf.empty()) sink->take(buf);
      sink->flush();
      return;
    }
    if (memory || fd < 0) return;
    size_t done = 0;
    while (done < buf.size()) {
      ssize_t w = write_block(name, fd, buf.data() + done, buf.size() - done);
      if (w < 0) {
        if (errno == EINTR) continue;
        int e = errno;
        buf.clear();
        throw IoFailure("write", name, std::strerror(e));
      }
      done += static_cast<size_t>(w);
      written += static_cast<uint64_t>(w);
    }
    buf.clear();
  }
  void maybe_flush() {
    if (sink != nullptr) return sink->take(buf);
    if (discard) {
      written += buf.size();
      buf.clear();
      return;
    }
    if (!memory && buf.size() >= kFlushAt) write_out();
  }
  void close_fd() {
    if (!open) return;
    open = false;
    if (memory) {
      if (target) target->append(buf);
      buf.clear();
      target.reset();
      return;
    }
    // The descriptor is closed whatever the last write gave.
    std::optional<IoFailure> failure;
    try {
      write_out();
    } catch (const IoFailure& f) {
      failure = f;
    }
    if (owns_fd && fd >= 0 && ::close(fd) != 0 && !failure) {
      failure = IoFailure("close", name, std::strerror(errno));
    }
    fd = -1;
    begun_file_closed(begun_slot);
    begun_slot = -1;
    if (failure) throw *failure;
  }
  // Closing where no failure can be thrown: it is kept for main to report.
  void close_or_defer() noexcept {
    try {
      close_fd();
    } catch (const IoFailure& f) {
      defer(f);
    } catch (...) {
      defer(IoFailure("write", name, "out of memory"));
    }
  }
};

OutFile::OutFile() : impl_(std::make_unique<Impl>()) {}
OutFile::OutFile(OutFile&&) noexcept = default;
OutFile& OutFile::operator=(OutFile&& o) noexcept {
  if (this != &o) {
    if (impl_) impl_->close_or_defer();
    impl_ = std::move(o.impl_);
  }
  return *this;
}
OutFile::~OutFile() {
  if (impl_) impl_->close_or_defer();
}

OutFile::Impl* OutFile::must_be_open(const std::unique_ptr<OutFile::Impl>& impl) {
  if (!impl || !impl->open) throw IoFailure("write", impl ? impl->name : "?", "file is not open");
  return impl.get();
}

namespace {
int open_for_output(const std::string& name, int mode_flags) {
  int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | mode_flags, 0644);
  if (fd < 0) throw IoFailure("open", name, std::strerror(errno));
  return fd;
}
}  // namespace

OutFile OutFile::over(int fd, bool owns_fd, bool memory, std::string name) {
  OutFile f;
  f.impl_->fd = fd;
  f.impl_->owns_fd = owns_fd;
  f.impl_->memory = memory;
  f.impl_->open = true;
  f.impl_->name = std::move(name);
  return f;
}

void check_can_replace(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    struct stat st {};
    if (::stat(name.c_str(), &st) == 0) {
      if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) continue;
      const int fd = ::open(name.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
      if (fd < 0) throw IoFailure("open", name, std::strerror(errno));
      ::close(fd);
      continue;
    }
    if (errno != ENOENT) throw IoFailure("open", name, std::strerror(errno));
    const size_t slash = name.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
      throw IoFailure("open", name, std::strerror(errno));
    }
  }
}

OutFile OutFile::replace(const std::string& name) {
  // In the table of begun files before the file is made: a signal between
  // its creation and its entry would otherwise leave it.
  const int slot = begun_file_opened(name.c_str());
  int fd = -1;
  try {
    fd = open_for_output(name, O_TRUNC);
  } catch (...) {
    begun_file_dropped(slot);  // not made by us: never to be removed
    throw;
  }
  OutFile f = over(fd, true, false, name);
  f.impl_->begun_slot = slot;
  return f;
}

OutFile OutFile::append(const std::string& name) {
  return over(open_for_output(name, O_APPEND), true, false, name);
}

OutFile OutFile::console() { return over(1, false, false, "console"); }

OutFile OutFile::console(ConsoleSink& sink) {
  OutFile f = over(1, false, false, "console");
  f.impl_->sink = &sink;
  return f;
}

OutFile OutFile::memory() { return over(-1, false, true, "memory"); }

OutFile OutFile::memory_into(std::shared_ptr<std::string> target, std::string name) {
  OutFile f = over(-1, false, true, std::move(name));
  f.impl_->target = std::move(target);
  return f;
}

OutFile OutFile::discard(std::string name) {
  OutFile f = over(-1, false, true, std::move(name));
  f.impl_->discard = true;
  return f;
}

void OutFile::rec(std::initializer_list<FreeItem> items) { rec_items(items.begin(), items.size()); }

void OutFile::progress(std::initializer_list<FreeItem> items, int32_t total) {
  Impl* im = must_be_open(impl_);
  if (im->sink != nullptr) im->sink->next_is_progress(total);
  rec_items(items.begin(), items.size());
}

void OutFile::rec_items(const FreeItem* items, size_t count) {
  Impl* im = must_be_open(impl_);
  std::string& b = im->buf;
  size_t start = b.size();
  b.push_back(' ');
  bool prev_number = false;
  std::string field;
  for (size_t idx = 0; idx < count; ++idx) {
    const FreeItem& it = items[idx];
    size_t used = b.size() - start;
    if (it.kind == FreeItem::Kind::text) {
      prev_number = false;
      std::string_view t = it.text;
      for (;;) {
        size_t room = used < kRecordLimit ? kRecordLimit - used : 0;
        if (t.size() < room) {
          b.append(t);
          break;
        }
        // The text does not fit: its head fills the room, the tail goes on
        // in a new record that begins with one blank.
        b.append(t.substr(0, room));
        t.remove_prefix(room);
        b.append("\r\n");
        start = b.size();
        b.push_back(' ');
        used = 1;
      }
      continue;
    }
    field.clear();
    if (prev_number) field.push_back(' ');
    switch (it.kind) {
      case FreeItem::Kind::int32:
        append_free_int(field, it.i);
        break;
      case FreeItem::Kind::real32:
        append_free_real32(field, it.f);
        break;
      case FreeItem::Kind::real64:
        append_free_real64(field, it.d);
        break;
      case FreeItem::Kind::logical:
        field.push_back(it.b ? 'T' : 'F');
        break;
      case FreeItem::Kind::text:
        break;
    }
    size_t room = used < kRecordLimit ? kRecordLimit - used : 0;
    if (!(field.size() < room)) {
      // A number that does not fit starts a new record with its own blanks.
      b.append("\r\n");
      start = b.size();
    }
    b.append(field);
    prev_number = true;
  }
  b.append("\r\n");
  im->maybe_flush();
}

void OutFile::fixed(std::initializer_list<FixedField> fields) {
  Impl* im = must_be_open(impl_);
  for (const FixedField& f : fields) append_fixed(im->buf, f);
  im->buf.append("\r\n");
  im->maybe_flush();
}

void OutFile::line(std::string_view text) {
  Impl* im = must_be_open(impl_);
  im->buf.append(text);
  im->buf.append("\r\n");
  im->maybe_flush();
}

void OutFile::bytes(const void* data, size_t n) {
  Impl* im = must_be_open(impl_);
  im->buf.append(static_cast<const char*>(data), n);
  im->maybe_flush();
}

void OutFile::flush() {
  if (impl_ && impl_->open) impl_->write_out();
}

uint64_t OutFile::size() const { return impl_ ? impl_->written + impl_->buf.size() : 0; }

void OutFile::close_keep() {
  if (impl_) impl_->close_fd();
}

void OutFile::close_delete() {
  if (!impl_) return;
  bool was_file = !impl_->memory && impl_->owns_fd;
  impl_->close_fd();
  if (was_file) remove_file(impl_->name);
}

const std::string& OutFile::name() const { return impl_->name; }
const std::string& OutFile::contents() const { return impl_->buf; }

}  // namespace nl
