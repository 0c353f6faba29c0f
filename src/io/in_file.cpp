// Input files: opening, the console and memory buffers, reads with and
// without status handling.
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

#include "io/in_file_impl.hpp"
#include "io/interrupt.hpp"

namespace nl {

InFile::InFile() : impl_(std::make_unique<Impl>()) {}
InFile::InFile(InFile&&) noexcept = default;
InFile& InFile::operator=(InFile&&) noexcept = default;
// A moved-from object has a null impl_, hence the first test. The console sets owns_fd to false,
// so descriptor 0 stays open.
InFile::~InFile() {
  if (impl_ && impl_->owns_fd && impl_->fd >= 0) ::close(impl_->fd);
}

InFile InFile::over(int fd, bool owns_fd, std::string name) {
  InFile f;
  f.impl_->fd = fd;
  f.impl_->owns_fd = owns_fd;
  f.impl_->open = true;
  f.impl_->name = std::move(name);
  return f;
}

namespace {

// Opens an input file without waiting: a FIFO would hold the open (and the
// run) until some other program writes into it, so one is refused as the
// check refuses it; anything else is then read as usual. -1 (errno set)
// when the file cannot be opened.
int open_input(const std::string& name, int flags) {
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | flags, 0644);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode)) {
    ::close(fd);
    IoFailure f("open", name, "a FIFO (named pipe), not a regular file");
    f.why.kind = "check.not_file";
    f.why.file = name;
    throw f;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace

std::optional<InFile> InFile::try_open_old(const std::string& name) {
  int fd = open_input(name, 0);
  if (fd < 0) return std::nullopt;
  return over(fd, true, name);
}

InFile InFile::open_old(const std::string& name) {
  int fd = open_input(name, 0);
  if (fd < 0) throw IoFailure("open", name, std::strerror(errno));
  return over(fd, true, name);
}

InFile InFile::open_existing_or_new(const std::string& name) {
  int fd = open_input(name, O_CREAT);
  if (fd < 0) throw IoFailure("open", name, std::strerror(errno));
  return over(fd, true, name);
}

InFile InFile::console() { return over(0, false, "console"); }

// Only the address of source is kept, so it must outlive the file. Descriptor 0 stays set because
// is_console() tests it and fill() ends the input when fd is negative.
InFile InFile::console(ConsoleSource& source) {
  InFile f = over(0, false, "console");
  f.impl_->source = &source;
  return f;
}

// The whole text counts as already read: with source_done set, next_record() never calls fill(),
// and a last record without LF is still returned.
InFile InFile::memory(std::string contents, std::string name) {
  InFile f = over(-1, false, std::move(name));
  f.impl_->buf = std::move(contents);
  f.impl_->end = f.impl_->buf.size();
  f.impl_->source_done = true;
  return f;
}

void InFile::read(std::initializer_list<ReadItem> items) {
  // A prompt is where the person takes over: what was written before it is
  // finished (the histogram, waiting to be looked at), and an interruption
  // while it waits keeps it.
  if (impl_->is_console()) begun_files_settled();
  int s = impl_->read_items(items);
  if (impl_->is_console()) begun_files_settled();
  // The end of the file is a failure here too, since any status but kReadOk throws.
  if (s != kReadOk) throw IoFailure("read", impl_->name, impl_->last_error);
}

int InFile::read_status(std::initializer_list<ReadItem> items) {
  try {
    if (impl_->is_console()) begun_files_settled();
    const int s = impl_->read_items(items);
    if (impl_->is_console()) begun_files_settled();
    return s;
  } catch (const RecordTooLong&) {
    throw;  // not a reading error the stage handles: the file cannot be read
  } catch (const IoFailure&) {
    return kReadError;
  }
}

// The record is taken unparsed but still counted, so last_place() moves on to it; false means the
// end of the file.
bool InFile::skip_record() {
  std::string_view rec;
  return impl_->next_record(rec);
}

void InFile::close_keep() {
  if (impl_->owns_fd && impl_->fd >= 0) ::close(impl_->fd);
  // With fd at -1, a second close or the destructor does not close a descriptor number that may
  // since have been reused.
  impl_->fd = -1;
  impl_->open = false;
}

void InFile::close_delete() {
  // Console and memory inputs do not own a descriptor, so their names are never passed to
  // remove_file.
  bool was_file = impl_->owns_fd;
  close_keep();
  if (was_file) remove_file(impl_->name);
}

const std::string& InFile::name() const { return impl_->name; }
const ReadPlace& InFile::last_place() const { return impl_->place; }

Finding InFile::finding_here(const char* kind, std::vector<std::string> args) const {
  const ReadPlace& at = impl_->place;
  Finding f;
  f.kind = kind;
  f.file = impl_->name;
  // The count of records taken is also the 1-based number of the last one: after three records it
  // is 3.
  f.record = at.record;
  f.text = at.text;
  f.value = at.value;
  f.args = std::move(args);
  return f;
}

}  // namespace nl
