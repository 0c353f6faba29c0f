#include "matrix/links_table_reader.hpp"
#include "io/stop.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace nl {

namespace {

constexpr size_t kBlock = size_t{1} << 20;
// Bytes kept ahead of a plain record: more than any record of the links
// table needs (13 with its CR LF).
constexpr size_t kLookahead = 64;

bool blank(char c) { return c == ' ' || c == '\t'; }

// One plain integer with optional blanks around it, in the range of int32.
bool plain_integer(std::string_view rec, int32_t& v) {
  size_t i = 0;
  const size_t n = rec.size();
  while (i < n && blank(rec[i])) ++i;
  bool negative = false;
  if (i < n && (rec[i] == '-' || rec[i] == '+')) negative = rec[i++] == '-';
  const size_t first_digit = i;
  int64_t x = 0;
  while (i < n && rec[i] >= '0' && rec[i] <= '9') {
    x = x * 10 + (rec[i] - '0');
    if (++i - first_digit > 10) return false;
  }
  if (i == first_digit) return false;
  while (i < n && blank(rec[i])) ++i;
  if (i != n) return false;
  if (negative) x = -x;
  if (x < INT32_MIN || x > INT32_MAX) return false;
  v = static_cast<int32_t>(x);
  return true;
}

}  // namespace

IntegerRecordFile IntegerRecordFile::open_old(const std::string& name) {
  IntegerRecordFile f;
  f.fd_ = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (f.fd_ < 0) throw IoFailure("open", name, std::strerror(errno));
  f.name_ = name;
  f.buf_.resize(kBlock);
  return f;
}

IntegerRecordFile IntegerRecordFile::memory(std::string contents, std::string name) {
  IntegerRecordFile f;
  f.name_ = std::move(name);
  f.buf_.assign(contents.begin(), contents.end());
  f.end_ = f.buf_.size();
  f.source_done_ = true;
  return f;
}

IntegerRecordFile::IntegerRecordFile(IntegerRecordFile&& o) noexcept
    : fd_(o.fd_), source_done_(o.source_done_), name_(std::move(o.name_)),
      buf_(std::move(o.buf_)), pos_(o.pos_), end_(o.end_) {
  o.fd_ = -1;
}

IntegerRecordFile& IntegerRecordFile::operator=(IntegerRecordFile&& o) noexcept {
  if (this != &o) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = o.fd_;
    o.fd_ = -1;
    source_done_ = o.source_done_;
    name_ = std::move(o.name_);
    buf_ = std::move(o.buf_);
    pos_ = o.pos_;
    end_ = o.end_;
  }
  return *this;
}

IntegerRecordFile::~IntegerRecordFile() {
  if (fd_ >= 0) ::close(fd_);
}

void IntegerRecordFile::fill() {
  // Keep the unread tail, then read another block after it.
  if (pos_ > 0) {
    std::memmove(buf_.data(), buf_.data() + pos_, end_ - pos_);
    end_ -= pos_;
    pos_ = 0;
  }
  if (fd_ < 0) {
    source_done_ = true;
    return;
  }
  if (buf_.size() - end_ < kBlock / 2) buf_.resize(buf_.size() + kBlock);
  ssize_t r;
  do {
    r = ::read(fd_, buf_.data() + end_, buf_.size() - end_);
  } while (r < 0 && errno == EINTR);
  if (r < 0) {
    source_done_ = true;
    throw IoFailure("read", name_, std::strerror(errno));
  }
  if (r == 0) source_done_ = true;
  end_ += static_cast<size_t>(r);
}

// The next record without its LF or CR LF (raw: with them); the bytes
// after the last LF are a record too, taken as they stand.
bool IntegerRecordFile::next_record(std::string_view& rec, std::string_view& raw) {
  for (;;) {
    const char* base = buf_.data();
    const void* lf = pos_ < end_ ? std::memchr(base + pos_, '\n', end_ - pos_) : nullptr;
    if (lf != nullptr) {
      const size_t e = static_cast<size_t>(static_cast<const char*>(lf) - base);
      size_t len = e - pos_;
      if (len > 0 && base[e - 1] == '\r') --len;
      rec = std::string_view(base + pos_, len);
      raw = std::string_view(base + pos_, e + 1 - pos_);
      pos_ = e + 1;
      return true;
    }
    if (source_done_) {
      if (pos_ < end_) {
        rec = raw = std::string_view(base + pos_, end_ - pos_);
        pos_ = end_;
        return true;
      }
      return false;
    }
    fill();
  }
}

int IntegerRecordFile::read_general(std::string_view first_raw, int32_t& v, bool unchecked) {
  // The record layer's reader goes on into the following records while an
  // item still has no value: hand it one more record each time it meets the
  // end of what it was given.
  std::string text(first_raw);
  for (;;) {
    int32_t got = v;
    InFile in = InFile::memory(text, name_);
    const int status = in.read_status({got});
    std::string_view rec, raw;
    if (status == kReadEnd && next_record(rec, raw)) {
      text.append(raw);
      continue;
    }
    if (status != kReadOk && unchecked) {
      InFile again = InFile::memory(text, name_);
      again.read({got});  // throws the record layer's failure
    }
    if (status == kReadOk) v = got;
    return status;
  }
}

// A record of one plain integer ended by LF or CR LF, taken in one pass over
// its bytes. False (nothing consumed) for any other record, which then goes
// the general way.
bool IntegerRecordFile::plain_record(int32_t& v) {
  if (end_ - pos_ < kLookahead && !source_done_) fill();
  const char* p = buf_.data() + pos_;
  const char* const e = buf_.data() + end_;
  uint64_t eight;
  while (e - p >= 8 && (std::memcpy(&eight, p, 8), eight == 0x2020202020202020ULL)) p += 8;
  while (p < e && blank(*p)) ++p;
  bool negative = false;
  if (p < e && (*p == '-' || *p == '+')) negative = *p++ == '-';
  const char* const first_digit = p;
  int64_t x = 0;
  while (p < e && *p >= '0' && *p <= '9' && p - first_digit < 10) x = x * 10 + (*p++ - '0');
  if (p == first_digit) return false;
  while (p < e && blank(*p)) ++p;
  if (p < e && *p == '\r') ++p;
  if (p >= e || *p != '\n') return false;
  if (negative) x = -x;
  if (x < INT32_MIN || x > INT32_MAX) return false;
  v = static_cast<int32_t>(x);
  pos_ = static_cast<size_t>(p + 1 - buf_.data());
  return true;
}

void IntegerRecordFile::read(int32_t& v) {
  if (plain_record(v)) return;
  std::string_view rec, raw;
  if (!next_record(rec, raw)) throw IoFailure("read", name_, "end of file");
  if (plain_integer(rec, v)) return;
  read_general(raw, v, /*unchecked=*/true);
}

int IntegerRecordFile::read_status(int32_t& v) {
  try {
    if (plain_record(v)) return kReadOk;
    std::string_view rec, raw;
    if (!next_record(rec, raw)) return kReadEnd;
    if (plain_integer(rec, v)) return kReadOk;
    return read_general(raw, v, /*unchecked=*/false);
  } catch (const IoFailure&) {
    return kReadError;
  }
}

void IntegerRecordFile::close_keep() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void IntegerRecordFile::close_delete() {
  const bool was_file = fd_ >= 0;
  close_keep();
  if (was_file) remove_file(name_);
}

// ---------------------------------------------------------------------------

LinksTableReader::LinksTableReader(IntegerRecordFile& in) : in_(in) {}

LinksTableReader::LinksTableReader(IntegerRecordFile& in, OutFile& log, OutFile& console)
    : in_(in), log_(&log), console_(&console), checked_(true) {}

int32_t LinksTableReader::read_value() {
  if (!checked_ || !first_read_done_) {
    first_read_done_ = true;
    in_.read(nsp_);
    return nsp_;
  }
  int32_t v = nsp_;
  const int status = in_.read_status(v);
  if (status > 0) {
    log_->rec({"READING FROM sviazi.TXT ERROR, iostat = ", status});
    console_->rec({"READING FROM sviazi.TXT ERROR, iostat = ", status});
    log_->rec({"previous value which was read nsp = ", nsp_});
    console_->rec({"previous value which was read nsp = ", nsp_});
    throw stop_because("READING FROM sviazi.TXT ERROR", finding("matrix.links_table", "sviazi.txt"));
  }
  // At the end of the file the last value stands again.
  if (status == kReadOk) nsp_ = v;
  return nsp_;
}

void LinksTableReader::next_cells(uint8_t* cells, int32_t n) {
  int32_t filled = 0;
  while (filled < n) {
    if (pending_zeros_ > 0) {
      const int32_t m = std::min(pending_zeros_, n - filled);
      std::memset(cells + filled, 0, static_cast<size_t>(m));
      filled += m;
      pending_zeros_ -= m;
      continue;
    }
    const int32_t v = read_value();
    if (v >= 0) {
      cells[filled++] = static_cast<uint8_t>(std::min(v, int32_t{3}));
    } else {
      cells[filled++] = 0;
      // -v - 1 more zero cells; -(-2147483648) - 1 still fits.
      pending_zeros_ = -(v + 1);
    }
  }
}

void LinksTableReader::skip_cells(int32_t n) {
  int32_t left = n;
  while (left > 0) {
    if (pending_zeros_ > 0) {
      const int32_t m = std::min(pending_zeros_, left);
      left -= m;
      pending_zeros_ -= m;
      continue;
    }
    const int32_t v = read_value();
    --left;
    if (v < 0) pending_zeros_ = -(v + 1);
  }
}

}  // namespace nl
