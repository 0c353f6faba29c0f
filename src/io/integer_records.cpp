#include "io/integer_records.hpp"

#include <cstring>

#include "io/in_file_impl.hpp"

namespace nl {

namespace {

// Bytes kept ahead of a plain record: more than any record of one integer
// needs (13 with its CR LF) once its leading blanks are passed.
constexpr size_t kLookahead = 64;

bool blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

IntegerRecordFile IntegerRecordFile::open_old(const std::string& name) {
  return IntegerRecordFile(InFile::open_old(name));
}

IntegerRecordFile IntegerRecordFile::memory(std::string contents, std::string name) {
  return IntegerRecordFile(InFile::memory(std::move(contents), std::move(name)));
}

// A record of one plain integer ended by LF or CR LF, taken in one pass over
// its bytes. False (nothing taken) for any other record, which then goes the
// general way.
bool IntegerRecordFile::plain_record(int32_t& v) {
  InFile::Impl& im = *in_.impl_;
  if (im.end - im.pos < kLookahead && !im.source_done) im.fill();
  const char* p = im.buf.data() + im.pos;
  const char* const e = im.buf.data() + im.end;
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
  im.pos = static_cast<size_t>(p + 1 - im.buf.data());
  im.scanned = 0;
  ++im.place.record;  // the text of a plain record is not kept
  return true;
}

void IntegerRecordFile::read(int32_t& v) {
  if (plain_record(v)) return;
  in_.read({v});
}

int IntegerRecordFile::read_status(int32_t& v) {
  try {
    if (plain_record(v)) return kReadOk;
  } catch (const RecordTooLong&) {
    throw;
  } catch (const IoFailure&) {
    return kReadError;
  }
  int32_t got = v;
  const int status = in_.read_status({got});
  if (status == kReadOk) v = got;
  return status;
}

}  // namespace nl
