/*
 * Turns values into text records and text records back into values over POSIX file descriptors.
 * Output gathers in a buffer that is written out once it reaches 1 MiB, on a flush or on closing;
 * input fills a buffer from which records are cut as views, split into values and converted into
 * the caller's variables. In-memory files run through the same code without a descriptor. Failures
 * of the system calls are generally thrown as IoFailure, but read_status turns a failed read into
 * a status, try_open_old gives an empty result, and the destructor and move assignment of an
 * output file swallow them. Output files must come from one of the static makers, because a
 * default-made one is not open and refuses records.
 */
#include "io/record_io.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace nl {

// The what() text has the form: open error on file 'x': reason. It is built in the base
// initializer, before the three strings are moved into the members.
IoFailure::IoFailure(std::string op, std::string f, std::string d)
    : std::runtime_error(op + " error on file '" + f + "': " + d),
      operation(std::move(op)),
      file(std::move(f)),
      detail(std::move(d)) {}

// ---------------------------------------------------------------------------
// Value formatting

namespace {

// The width is a minimum: a longer text pushes the line wider instead of losing characters.
void append_right(std::string& out, const char* s, size_t n, size_t width) {
  if (n < width) out.append(width - n, ' ');
  out.append(s, n);
}

// Formats a real in the free-form layout: `sig` significant digits, fixed
// point when the value rounded to those digits has 1 to 7 integer digits,
// otherwise one digit, point, sig-1 digits and an exponent of `exp_digits`.
template <class T>
void append_free_real(std::string& out, T v, int sig, int exp_digits, size_t width) {
  char buf[64];
  size_t n = 0;
  if (std::isnan(v)) {
    append_right(out, "NaN", 3, width);
    return;
  }
  // Infinities and NaN must leave before the digit parsing below, which expects a mantissa and an
  // exponent.
  if (std::isinf(v)) {
    if (v < 0) {
      append_right(out, "-Infinity", 9, width);
    } else {
      append_right(out, "Infinity", 8, width);
    }
    return;
  }
  const int decimals = sig - 1;
  if (v == 0) {
    buf[n++] = '0';
    buf[n++] = '.';
    for (int i = 0; i < decimals; ++i) buf[n++] = '0';
    buf[n++] = 'E';
    buf[n++] = '+';
    for (int i = 0; i < exp_digits; ++i) buf[n++] = '0';
    append_right(out, buf, n, width);
    return;
  }
  char sci[64];
  // The value is rounded once, to sig digits, and everything after this line only rearranges those
  // digits. For 1234.5 as a 32-bit real the text is 1.234500e+03.
  auto res = std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific, decimals);
  const char* p = sci;
  const char* end = res.ptr;
  bool negative = false;
  if (*p == '-') {
    negative = true;
    ++p;
  }
  char digits[40];
  int nd = 0;
  digits[nd++] = *p++;
  if (*p == '.') ++p;
  while (p < end && *p != 'e') digits[nd++] = *p++;
  ++p;  // 'e'
  int exponent = 0;
  bool exp_negative = (*p == '-');
  ++p;
  while (p < end) exponent = exponent * 10 + (*p++ - '0');
  if (exp_negative) exponent = -exponent;

  if (negative) buf[n++] = '-';
  // Exponents 0 to 6 mean 1 to 7 integer digits. Digits 1234500 with exponent 3 give 1234.500, and
  // the loop of zeros then adds three more for 1234.500000.
  if (exponent >= 0 && exponent <= 6) {
    for (int i = 0; i <= exponent; ++i) buf[n++] = digits[i];
    buf[n++] = '.';
    for (int i = exponent + 1; i < nd; ++i) buf[n++] = digits[i];
    for (int i = 0; i < exponent; ++i) buf[n++] = '0';
  } else {
    buf[n++] = digits[0];
    buf[n++] = '.';
    for (int i = 1; i < nd; ++i) buf[n++] = digits[i];
    buf[n++] = 'E';
    // The sign of the exponent is always written, so 12345678 in the 7-digit layout reads
    // 1.234568E+07.
    buf[n++] = exp_negative ? '-' : '+';
    int a = exponent < 0 ? -exponent : exponent;
    char e[8];
    int ne = 0;
    for (int i = 0; i < exp_digits; ++i) {
      e[ne++] = static_cast<char>('0' + a % 10);
      a /= 10;
    }
    // An exponent with more digits than the layout holds keeps them all.
    while (a > 0) {
      e[ne++] = static_cast<char>('0' + a % 10);
      a /= 10;
    }
    while (ne > 0) buf[n++] = e[--ne];
  }
  append_right(out, buf, n, width);
}

// Digits of |v| (as unsigned 64-bit) written backwards into a buffer.
int unsigned_digits(uint64_t a, char* buf) {
  int n = 0;
  // The loop tests at its end so that 0 still yields one digit. 120 is stored as 0, 2, 1, and
  // callers read it back from the end.
  do {
    buf[n++] = static_cast<char>('0' + a % 10);
    a /= 10;
  } while (a != 0);
  return n;
}

}  // namespace

void append_free_int(std::string& out, int32_t v) {
  char rev[24];
  // The negation is done in 64 bits because the lowest 32-bit value has no positive 32-bit
  // counterpart.
  uint64_t a = v < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(v)) : static_cast<uint64_t>(v);
  int nd = unsigned_digits(a, rev);
  char buf[24];
  int n = 0;
  if (v < 0) buf[n++] = '-';
  while (nd > 0) buf[n++] = rev[--nd];
  append_right(out, buf, static_cast<size_t>(n), 11);
}

// 7 digits and a two-digit exponent in 15 columns for 32-bit reals; 16 digits and a three-digit
// exponent in 24 columns for 64-bit ones.
void append_free_real32(std::string& out, float v) { append_free_real(out, v, 7, 2, 15); }
void append_free_real64(std::string& out, double v) { append_free_real(out, v, 16, 3, 24); }

// Here w is the full width and m the least number of digits, reached with leading zeros.
FixedField field_int(int64_t v, int w, int m) {
  FixedField f;
  f.kind = FixedField::Kind::integer;
  f.ivalue = v;
  f.width = w;
  f.digits = m;
  return f;
}

FixedField field_real(double v, int w, int d) {
  FixedField f;
  f.kind = FixedField::Kind::real;
  f.rvalue = v;
  f.width = w;
  f.digits = d;
  return f;
}

FixedField field_text(std::string_view s, int w) {
  FixedField f;
  f.kind = FixedField::Kind::text_width;
  f.text = s;
  f.width = w;
  return f;
}

FixedField field_text(std::string_view s) {
  FixedField f;
  f.kind = FixedField::Kind::text;
  f.text = s;
  return f;
}

void append_fixed(std::string& out, const FixedField& f) {
  const size_t w = static_cast<size_t>(f.width < 0 ? 0 : f.width);
  switch (f.kind) {
    case FixedField::Kind::text:
      out.append(f.text);
      return;
    case FixedField::Kind::text_width:
      // Long text keeps its left part and short text moves to the right edge: with width 3, abcd
      // gives abc, and a gives two blanks and a.
      if (f.text.size() >= w) {
        out.append(f.text.substr(0, w));
      } else {
        out.append(w - f.text.size(), ' ');
        out.append(f.text);
      }
      return;
    case FixedField::Kind::integer: {
      char rev[24];
      uint64_t a = f.ivalue < 0 ? 0 - static_cast<uint64_t>(f.ivalue) : static_cast<uint64_t>(f.ivalue);
      int nd = unsigned_digits(a, rev);
      char buf[96];
      size_t n = 0;
      if (f.ivalue < 0) buf[n++] = '-';
      for (int i = nd; i < f.digits && n < 80; ++i) buf[n++] = '0';
      while (nd > 0) buf[n++] = rev[--nd];
      // The sign and the leading zeros count towards the width: -7 with 3 digits is -007 and needs
      // 4 columns; with width 3 it becomes three asterisks.
      if (n > w) {
        out.append(w, '*');
      } else {
        append_right(out, buf, n, w);
      }
      return;
    }
    case FixedField::Kind::real: {
      if (!std::isfinite(f.rvalue)) {
        out.append(w, '*');
        return;
      }
      char buf[400];
      auto res = std::to_chars(buf, buf + sizeof buf, f.rvalue, std::chars_format::fixed, f.digits);
      if (res.ec != std::errc()) {
        out.append(w, '*');
        return;
      }
      std::string_view s(buf, static_cast<size_t>(res.ptr - buf));
      bool negative = !s.empty() && s[0] == '-';
      if (negative) s.remove_prefix(1);
      // The sign is decided by the rounded digits, not by the value, so the digits are scanned for
      // anything other than zero.
      bool all_zero = true;
      for (char c : s)
        if (c >= '1' && c <= '9') all_zero = false;
      if (s.size() >= 2 && s[0] == '0' && s[1] == '.') s.remove_prefix(1);
      if (s == "0") s = "0";  // no decimals asked: keep the single zero
      std::string text;
      if (negative && !all_zero) text.push_back('-');
      text.append(s);
      if (text.size() > w) {
        out.append(w, '*');
      } else {
        out.append(w - text.size(), ' ');
        out.append(text);
      }
      return;
    }
  }
}

std::string pad(std::string_view s, size_t n) {
  std::string r(s.substr(0, n < s.size() ? n : s.size()));
  r.resize(n, ' ');
  return r;
}

std::string_view rtrim(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return s.substr(0, n);
}

void remove_file(const std::string& name) { ::unlink(name.c_str()); }

// ---------------------------------------------------------------------------
// Output files

namespace {
// The limit is tested after whole records are appended, so the buffer may grow past it before it
// is written.
constexpr size_t kFlushAt = 1 << 20;
// Applies only to free-form records; fixed records and plain lines may be longer.
constexpr size_t kRecordLimit = 80;
}  // namespace

// The buffer and descriptor behind an OutFile. With memory set there is no descriptor and buf
// itself is the result, so the flushing and closing paths must leave it untouched.
struct OutFile::Impl {
  int fd = -1;
  bool owns_fd = false;
  bool memory = false;
  bool open = false;
  std::string name;
  std::string buf;

  void write_out() {
    if (memory || fd < 0) return;
    size_t done = 0;
    // write may take only part of the data, so the loop goes on from what was accepted. A call
    // interrupted by a signal is repeated.
    while (done < buf.size()) {
      ssize_t w = ::write(fd, buf.data() + done, buf.size() - done);
      if (w < 0) {
        if (errno == EINTR) continue;
        int e = errno;
        // Dropping the unwritten bytes before the throw keeps a later flush or close from sending
        // the same data again. errno is saved first, as later calls may change it.
        buf.clear();
        throw IoFailure("write", name, std::strerror(e));
      }
      done += static_cast<size_t>(w);
    }
    buf.clear();
  }
  void maybe_flush() {
    if (!memory && buf.size() >= kFlushAt) write_out();
  }
  void close_fd() {
    if (!open) return;
    // Cleared before anything can throw, so a second call, such as the destructor after
    // close_keep, returns at once.
    open = false;
    if (memory) return;
    write_out();
    if (owns_fd && fd >= 0) {
      if (::close(fd) != 0) {
        // The descriptor is forgotten even when close fails, so it is not closed a second time.
        fd = -1;
        throw IoFailure("close", name, std::strerror(errno));
      }
    }
    fd = -1;
  }
};

OutFile::OutFile() : impl_(std::make_unique<Impl>()) {}
OutFile::OutFile(OutFile&&) noexcept = default;
// The file held so far is closed first, which writes its buffered bytes. Errors are swallowed
// because an exception leaving a noexcept function ends the program.
OutFile& OutFile::operator=(OutFile&& o) noexcept {
  if (this != &o) {
    if (impl_) {
      try {
        impl_->close_fd();
      } catch (...) {
      }
    }
    impl_ = std::move(o.impl_);
  }
  return *this;
}
// Write errors are lost here; a caller who must know that the data arrived has to call close_keep
// first. A moved-from object has no impl_ and nothing to close.
OutFile::~OutFile() {
  if (!impl_) return;
  try {
    impl_->close_fd();
  } catch (...) {
  }
}

// Gate for the calls that add output. A moved-from object has no name left to report, hence the
// question mark.
static OutFile::Impl* must_be_open(const std::unique_ptr<OutFile::Impl>& impl) {
  if (!impl || !impl->open) throw IoFailure("write", impl ? impl->name : "?", "file is not open");
  return impl.get();
}


namespace {
// The caller's flag decides what happens to an existing file: O_TRUNC empties it, O_APPEND keeps
// it and writes at its end. A missing file is created in both cases.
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

OutFile OutFile::replace(const std::string& name) {
  return over(open_for_output(name, O_TRUNC), true, false, name);
}

OutFile OutFile::append(const std::string& name) {
  return over(open_for_output(name, O_APPEND), true, false, name);
}

// Standard output is not owned: closing writes the buffer but leaves descriptor 1 open. Text stays
// in the buffer until a flush, a close or the size limit, so a prompt needs a flush to appear.
OutFile OutFile::console() { return over(1, false, false, "console"); }

// The text can still be read through contents() after closing, since closing a memory file does
// not clear the buffer.
OutFile OutFile::memory() { return over(-1, false, true, "memory"); }

void OutFile::rec(std::initializer_list<FreeItem> items) { rec_items(items.begin(), items.size()); }

// Builds one free-form record, or several when the items do not fit. Numbers next to each other
// get a separating blank; text touches its neighbours directly. A number is moved whole to a new
// record, while text is split.
void OutFile::rec_items(const FreeItem* items, size_t count) {
  Impl* im = must_be_open(impl_);
  std::string& b = im->buf;
  // The record is located by offset, not by pointer, because the buffer may hold earlier records
  // and may move as it grows.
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
        // The comparison is strict. After the leading blank there is room for 79, so a text of 100
        // puts 79 characters here and 21 in the next record, and a text of exactly 79 is followed
        // by a record of one blank.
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
    // Each 32-bit integer takes 12 columns with its blank, so six fill 72. The seventh has room
    // for only 8 and starts a new record.
    if (!(field.size() < room)) {
      // A number that does not fit starts a new record with its own blanks.
      b.append("\r\n");
      start = b.size();
    }
    b.append(field);
    prev_number = true;
  }
  b.append("\r\n");
  // Flushing waits until the record is complete, because emptying the buffer earlier would
  // invalidate start.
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

// Raw bytes, with no line end added.
void OutFile::bytes(const void* data, size_t n) {
  Impl* im = must_be_open(impl_);
  im->buf.append(static_cast<const char*>(data), n);
  im->maybe_flush();
}

// Does nothing on a file that is closed or moved from, instead of throwing as the record calls do.
void OutFile::flush() {
  if (impl_ && impl_->open) impl_->write_out();
}

void OutFile::close_keep() {
  if (impl_) impl_->close_fd();
}

void OutFile::close_delete() {
  if (!impl_) return;
  // Only files opened by name own their descriptor, so the console and memory files are closed but
  // nothing is unlinked. If closing throws, the removal is not reached.
  bool was_file = !impl_->memory && impl_->owns_fd;
  impl_->close_fd();
  if (was_file) remove_file(impl_->name);
}

// This and contents() need an object that has not been moved from, as they use impl_ unchecked.
// For a file on a descriptor, contents() shows only what is not yet written.
const std::string& OutFile::name() const { return impl_->name; }
const std::string& OutFile::contents() const { return impl_->buf; }

// ---------------------------------------------------------------------------
// Free-form input

namespace {

// A run of separators counts as one gap, so 1,,2 holds two values and skips no item.
bool is_separator(char c) { return c == ' ' || c == '\t' || c == ','; }
bool ends_unquoted(char c) { return is_separator(c) || c == '/'; }

bool parse_int32(std::string_view s, int32_t& out) {
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  if (i == s.size()) return false;
  int64_t v = 0;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
    // Stops before v can overflow 64 bits, yet lets 2147483648 through because it is valid after a
    // minus. The range test below rejects it without one.
    if (v > 2147483648LL) return false;
  }
  if (negative) v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return false;
  out = static_cast<int32_t>(v);
  return true;
}

// [sign]digits[.digits][E|D[sign]digits], also ".5" and "5.".
bool real_form(std::string_view s, std::string& norm) {
  norm.clear();
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) norm.push_back(s[i++]);
  size_t int_digits = 0, frac_digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    norm.push_back(s[i++]);
    ++int_digits;
  }
  if (i < s.size() && s[i] == '.') {
    norm.push_back(s[i++]);
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      norm.push_back(s[i++]);
      ++frac_digits;
    }
  }
  // A lone sign or point has no digits and is not a number.
  if (int_digits + frac_digits == 0) return false;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    norm.push_back('e');
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) norm.push_back(s[i++]);
    size_t exp_digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      norm.push_back(s[i++]);
      ++exp_digits;
    }
    if (exp_digits == 0) return false;
  }
  return i == s.size();
}

bool parse_real32(std::string_view s, float& out) {
  std::string norm;
  if (!real_form(s, norm)) return false;
  errno = 0;
  char* end = nullptr;
  float v = std::strtof(norm.c_str(), &end);
  // A value too large for the type, such as 1e99 here, is refused, and out keeps its old value.
  if (std::isinf(v)) return false;
  out = v;
  return true;
}

bool parse_real64(std::string_view s, double& out) {
  std::string norm;
  if (!real_form(s, norm)) return false;
  errno = 0;
  char* end = nullptr;
  double v = std::strtod(norm.c_str(), &end);
  if (std::isinf(v)) return false;
  out = v;
  return true;
}

}  // namespace

// State behind an InFile. Bytes of buf before pos are consumed; source_done means that no more
// will come from the descriptor, though unread bytes may remain.
struct InFile::Impl {
  int fd = -1;
  bool owns_fd = false;
  bool source_done = false;
  bool open = false;
  std::string name;
  std::string buf;
  size_t pos = 0;
  std::string last_error;

  // Next record (without its LF or CR LF); false at end of file.
  bool next_record(std::string_view& rec) {
    for (;;) {
      // Fetched anew on each turn, because fill() may move the buffer. For the same reason a
      // record handed out is valid only until the next call.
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
        // A last line without a line end still counts as a record; only after it is the end
        // reported.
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
      // Drops the consumed bytes but keeps a partly read record at the front, so that the next
      // read completes it.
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
      // Set before the throw so that later calls do not read the failed descriptor again.
      source_done = true;
      throw IoFailure("read", name, std::strerror(e));
    }
    buf.resize(old + static_cast<size_t>(r));
    if (r == 0) source_done = true;
  }

  int read_items(std::initializer_list<ReadItem> items);
};

namespace {

// item.ptr must point to a variable of the type that kind names. Text is cut or padded with blanks
// to exactly len characters; a quoted value is refused for numbers, so '5' cannot fill an integer.
bool assign(const ReadItem& item, std::string_view value, bool quoted) {
  switch (item.kind) {
    case ReadItem::Kind::text: {
      auto* s = static_cast<std::string*>(item.ptr);
      size_t len = static_cast<size_t>(item.len < 0 ? 0 : item.len);
      s->assign(value.substr(0, len < value.size() ? len : value.size()));
      s->resize(len, ' ');
      return true;
    }
    case ReadItem::Kind::int32:
      if (quoted) return false;
      return parse_int32(value, *static_cast<int32_t*>(item.ptr));
    case ReadItem::Kind::real32:
      if (quoted) return false;
      return parse_real32(value, *static_cast<float*>(item.ptr));
    case ReadItem::Kind::real64:
      if (quoted) return false;
      return parse_real64(value, *static_cast<double*>(item.ptr));
  }
  return false;
}

}  // namespace

// Reads values until the items are filled, going on to further records when one runs out. A call
// starts on a fresh record and drops what is left of its last one. Values are stored as they are
// read, so items before an error are already changed.
int InFile::Impl::read_items(std::initializer_list<ReadItem> items) {
  last_error.clear();
  std::string_view rec;
  if (!next_record(rec)) {
    // note_prompt compares the failure's detail with this exact text to tell an ended console from
    // a bad answer, so the two must change together.
    last_error = "end of file";
    return kReadEnd;
  }
  size_t c = 0;
  const ReadItem* it = items.begin();
  const ReadItem* end = items.end();
  std::string quoted_value;
  while (it != end) {
    while (c < rec.size() && is_separator(rec[c])) ++c;
    if (c >= rec.size()) {
      if (!next_record(rec)) {
        last_error = "end of file";
        return kReadEnd;
      }
      c = 0;
      continue;
    }
    // A slash ends the list early and successfully; the remaining items keep their values.
    if (rec[c] == '/') return kReadOk;

    // A repeat count: digits followed by '*'.
    int64_t repeat = 1;
    {
      size_t d = c;
      int64_t r = 0;
      while (d < rec.size() && rec[d] >= '0' && rec[d] <= '9') {
        r = r * 10 + (rec[d] - '0');
        // The cap keeps a long digit string from overflowing. The loops below stop at the last
        // item anyway, so a larger count has no further effect.
        if (r > 1000000000) r = 1000000000;
        ++d;
      }
      // Without a star the digits are an ordinary value, and c still stands at their start. 3*5
      // gives 5 to three items, while 2* skips two.
      if (d > c && d < rec.size() && rec[d] == '*') {
        if (r == 0) {
          last_error = "zero repeat count in '" + std::string(rec.substr(c, d + 1 - c)) + "'";
          return kReadError;
        }
        repeat = r;
        c = d + 1;
        if (c >= rec.size() || ends_unquoted(rec[c])) {
          // r null values: the items keep their values.
          for (int64_t k = 0; k < repeat && it != end; ++k) ++it;
          continue;
        }
      }
    }

    std::string_view value;
    bool quoted = false;
    if (rec[c] == '\'' || rec[c] == '"') {
      char q = rec[c++];
      quoted_value.clear();
      bool closed = false;
      while (c < rec.size()) {
        if (rec[c] == q) {
          // A doubled quote stands for one quote character, so 'it''s' reads as it's. The other
          // kind of quote is ordinary text inside.
          if (c + 1 < rec.size() && rec[c + 1] == q) {
            quoted_value.push_back(q);
            c += 2;
            continue;
          }
          ++c;
          closed = true;
          break;
        }
        quoted_value.push_back(rec[c++]);
      }
      // A quoted value cannot continue into the next record.
      if (!closed) {
        last_error = "quoted value without its closing quote";
        return kReadError;
      }
      value = quoted_value;
      quoted = true;
    } else {
      size_t b = c;
      while (c < rec.size() && !ends_unquoted(rec[c])) ++c;
      value = rec.substr(b, c - b);
    }
    // A repeat count larger than the number of items left is cut short without an error.
    for (int64_t k = 0; k < repeat && it != end; ++k, ++it) {
      if (!assign(*it, value, quoted)) {
        last_error = "cannot convert '" + std::string(value) + "'";
        return kReadError;
      }
    }
  }
  return kReadOk;
}

InFile::InFile() : impl_(std::make_unique<Impl>()) {}
InFile::InFile(InFile&&) noexcept = default;
InFile& InFile::operator=(InFile&&) noexcept = default;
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

// Unlike open_old, a file that cannot be opened for whatever reason is an empty result, not an
// exception.
std::optional<InFile> InFile::try_open_old(const std::string& name) {
  int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  return over(fd, true, name);
}

InFile InFile::open_old(const std::string& name) {
  int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw IoFailure("open", name, std::strerror(errno));
  return over(fd, true, name);
}

InFile InFile::open_existing_or_new(const std::string& name) {
  // Without O_TRUNC an existing file keeps its contents; a new one is empty, so its first read
  // meets the end of the file.
  int fd = ::open(name.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) throw IoFailure("open", name, std::strerror(errno));
  return over(fd, true, name);
}

// Standard input is not owned, so neither closing nor destruction closes descriptor 0.
InFile InFile::console() { return over(0, false, "console"); }

InFile InFile::memory(std::string contents, std::string name) {
  InFile f = over(-1, false, std::move(name));
  f.impl_->buf = std::move(contents);
  // The whole text is already in the buffer, so reading must not try to fill it from a descriptor.
  f.impl_->source_done = true;
  return f;
}

void InFile::read(std::initializer_list<ReadItem> items) {
  int s = impl_->read_items(items);
  if (s != kReadOk) throw IoFailure("read", impl_->name, impl_->last_error);
}

// Reports through the status instead of throwing; a failed system read counts as kReadError, the
// same as a value that cannot be converted.
int InFile::read_status(std::initializer_list<ReadItem> items) {
  try {
    return impl_->read_items(items);
  } catch (const IoFailure&) {
    return kReadError;
  }
}

// Passes over one record without looking at its values; false means that the end was reached.
bool InFile::skip_record() {
  std::string_view rec;
  return impl_->next_record(rec);
}

void InFile::close_keep() {
  if (impl_->owns_fd && impl_->fd >= 0) ::close(impl_->fd);
  // Resetting the descriptor keeps the destructor from closing it again.
  impl_->fd = -1;
  impl_->open = false;
}

void InFile::close_delete() {
  // Ownership marks a file opened by name; console and memory input have nothing to remove.
  bool was_file = impl_->owns_fd;
  close_keep();
  if (was_file) remove_file(impl_->name);
}

const std::string& InFile::name() const { return impl_->name; }

}  // namespace nl
