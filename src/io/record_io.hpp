// The record I/O layer: every console line, log record and text result of
// namelinks is written through OutFile, and every input (console answers,
// list files, parameter and threshold files) is read through InFile's
// free-form reader. Nothing else formats a number or splits a record.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "io/finding.hpp"

namespace nl {

// A stop with message: main writes the text (or "Stop - Program terminated."
// when there is none) to the console and exits with status 0 (3 for a stop
// on a failure when NAMELINKS_STRICT=1).
struct StopRun {
  std::string message;
  bool has_text = true;
  Finding why;  // what the stop is about, for its explanation (kind empty: none)
  static StopRun with_text(std::string text) { return StopRun{std::move(text), true, {}}; }
  static StopRun without_text() { return StopRun{std::string(), false, {}}; }

  // The user's own end (the answer "2"), not a failure: with NAMELINKS_STRICT=1
  // every other stop exits with status 3.
  bool by_user = false;
  static StopRun user_end(std::string text) {
    StopRun s = with_text(std::move(text));
    s.by_user = true;
    return s;
  }
};

// An unchecked I/O failure: main reports it on stderr and exits with status 1.
struct IoFailure : std::runtime_error {
  IoFailure(std::string op, std::string file, std::string detail);
  std::string operation;  // "open", "read", "write", "close"
  std::string file;       // file name, or "console"
  std::string detail;
  Finding why;  // where the failure met the input, when a reader knows it
};

// The first failure of an output file that was closed where it could not be
// reported at once: by its destructor, while a stop or a failure unwound the
// stage that owned it. main reports it, after the stop's own console line,
// as the I/O error report (status 1). Taking it clears it.
std::optional<IoFailure> take_deferred_failure();

namespace testing {
// Every later write to a file of this name (or "console") fails as on a full
// disk; "" ends that.
void fail_writes_to(const std::string& name);
}  // namespace testing

// The longest record an input file may hold: far above any record of the
// lists, tables and answers, so that an input without record ends (a
// device, a binary file) ends the run at once instead of filling memory.
constexpr size_t kMaxRecordBytes = size_t{1} << 20;

// A record longer than kMaxRecordBytes: an input error naming the file and
// the record, reported as the I/O error report even by reads that handle
// their status.
struct RecordTooLong : IoFailure {
  using IoFailure::IoFailure;
};

// ---------------------------------------------------------------------------
// Formatting of single values (exposed for tests and for the few places that
// build a name from fixed-layout fields).

// Free-form layouts: integer in 11, 32-bit real in 15, 64-bit real in 24.
void append_free_int(std::string& out, int32_t v);
void append_free_real32(std::string& out, float v);
void append_free_real64(std::string& out, double v);

// A fixed-layout field: built by the field_* functions below.
struct FixedField {
  enum class Kind { integer, real, text, text_width } kind = Kind::text;
  int64_t ivalue = 0;
  double rvalue = 0.0;
  std::string_view text;
  int width = 0;
  int digits = 0;  // integer: minimum digits (0 = none); real: decimals
};
// Integer right-aligned in w characters, at least m digits (leading zeros).
FixedField field_int(int64_t v, int w, int m = 0);
// Real in fixed point with d decimals, right-aligned in w; no zero before the
// point when the integer part is 0.
FixedField field_real(double v, int w, int d);
// Text cut to its first w characters, or right-aligned in w.
FixedField field_text(std::string_view s, int w);
// Text (or literal) with its own length.
FixedField field_text(std::string_view s);
// Appends one field; a value that does not fit fills the field with '*'.
void append_fixed(std::string& out, const FixedField& f);

// ---------------------------------------------------------------------------
// Output

// One item of a free-form record. Texts are written at their full length
// (callers pad to the declared length, e.g. pad(s, 64)).
struct FreeItem {
  enum class Kind { text, int32, real32, real64, logical } kind;
  std::string_view text;
  int32_t i = 0;
  float f = 0.0f;
  double d = 0.0;
  bool b = false;
  FreeItem(std::string_view s) : kind(Kind::text), text(s) {}
  FreeItem(const char* s) : kind(Kind::text), text(s) {}
  FreeItem(const std::string& s) : kind(Kind::text), text(s) {}
  FreeItem(int32_t v) : kind(Kind::int32), i(v) {}
  FreeItem(float v) : kind(Kind::real32), f(v) {}
  FreeItem(double v) : kind(Kind::real64), d(v) {}
  FreeItem(bool v) : kind(Kind::logical), b(v) {}
  // Guard against widths the record layer does not know.
  FreeItem(int64_t) = delete;
  FreeItem(uint32_t) = delete;
  FreeItem(uint64_t) = delete;
  FreeItem(char) = delete;
};

// The console's display: receives every completed console record and decides
// when and in which form it reaches the person (io/console_screen.hpp).
class ConsoleSink {
 public:
  virtual ~ConsoleSink() = default;
  // The next record taken is a progress counter; total is the counter's last
  // value when its loop knows it, else 0.
  virtual void next_is_progress(int32_t total) = 0;
  // Completed records: the sink takes them and clears `records`.
  virtual void take(std::string& records) = 0;
  // Everything taken is to be written now.
  virtual void flush() = 0;
};

// The console's input, when it does not come from standard input as it is.
class ConsoleSource {
 public:
  virtual ~ConsoleSource() = default;
  // Up to n bytes into p: the count, 0 at end of input, -1 with errno set.
  virtual long read_some(char* p, size_t n) = 0;
};

// A text or byte-stream output file (or the console, or a memory buffer for
// tests). Text records end with CR LF. Output is buffered in large blocks;
// the destructor flushes and closes (keeping the file); a failure there is
// kept for take_deferred_failure.
class OutFile {
 public:
  // Open with replace: create or truncate.
  static OutFile replace(const std::string& name);
  // Open an existing text file to add records at its end (created if absent).
  static OutFile append(const std::string& name);
  // Standard output (the console).
  static OutFile console();
  // The console, each record handed to the display as it is completed.
  static OutFile console(ConsoleSink& sink);
  // A memory buffer (tests): contents() gives what was written.
  static OutFile memory();
  // A memory buffer whose contents are added to *target when the file is
  // closed (kept or deleted alike).
  static OutFile memory_into(std::shared_ptr<std::string> target, std::string name);
  // A file whose records go nowhere: they are laid out and counted (size())
  // and dropped, so that nothing is kept however much is written.
  static OutFile discard(std::string name);

  OutFile(OutFile&&) noexcept;
  OutFile& operator=(OutFile&&) noexcept;
  ~OutFile();

  // One free-form record (possibly wrapped into several).
  void rec(std::initializer_list<FreeItem> items);
  void rec_items(const FreeItem* items, size_t n);
  // A progress counter record: the same bytes as rec; the console's display
  // may hold it back up to 0.1 s and draw a run of them on one line.
  void progress(std::initializer_list<FreeItem> items, int32_t total = 0);
  // One fixed-layout record: the fields side by side.
  void fixed(std::initializer_list<FixedField> fields);
  // A record of raw text as it stands (no leading blank).
  void line(std::string_view text);
  // Raw bytes (byte-stream files).
  void bytes(const void* data, size_t n);

  void flush();
  // The bytes given to the file so far: written out and still buffered.
  uint64_t size() const;
  void close_keep();
  void close_delete();

  const std::string& name() const;
  const std::string& contents() const;  // memory files only

 private:
  struct Impl;
  OutFile();
  static OutFile over(int fd, bool owns_fd, bool memory, std::string name);
  static Impl* must_be_open(const std::unique_ptr<Impl>& impl);
  std::unique_ptr<Impl> impl_;
};

// Before a step replaces any of its outputs: that each of them can be
// opened for writing, so that a step that cannot write one of them leaves
// the old files of all of them as they were. An existing regular file (or a
// folder) is opened without truncating it; a missing one needs a folder
// that takes new files; other kinds (a FIFO, a device) are left to their
// own open. The first that cannot is the IoFailure its open would give.
void check_can_replace(const std::vector<std::string>& names);

// ---------------------------------------------------------------------------
// Input

// One item of a free-form read. Numbers are read into int32_t, float or
// double; a text item has a declared length (the value is cut or padded with
// blanks to it).
struct ReadItem {
  enum class Kind { int32, real32, real64, text } kind;
  void* ptr;
  int len = 0;
  ReadItem(int32_t& v) : kind(Kind::int32), ptr(&v) {}
  ReadItem(float& v) : kind(Kind::real32), ptr(&v) {}
  ReadItem(double& v) : kind(Kind::real64), ptr(&v) {}
  ReadItem(std::string& s, int declared_len) : kind(Kind::text), ptr(&s), len(declared_len) {}
};
inline ReadItem text(std::string& s, int declared_len) { return ReadItem(s, declared_len); }

// Read status of a read that handles it: below zero end of file, above zero
// a read or conversion error, zero success.
constexpr int kReadOk = 0;
constexpr int kReadEnd = -1;
constexpr int kReadError = 1;

class IntegerRecordFile;

// Where the last read of a file ended: the record it ended in (counted from
// 1; 0 before the first read), that record's text, how many of the read's
// items got a value, and the value that could not be converted.
struct ReadPlace {
  int64_t record = 0;
  std::string text;
  size_t items_done = 0;
  std::string value;
};

class InFile {
  struct Impl;
  friend class IntegerRecordFile;

 public:
  // Open old: a missing file is an IoFailure.
  static InFile open_old(const std::string& name);
  // Open old with status handling: nullopt when the file cannot be opened.
  static std::optional<InFile> try_open_old(const std::string& name);
  // Open existing-or-new: a missing file is created empty.
  static InFile open_existing_or_new(const std::string& name);
  // Standard input (the console).
  static InFile console();
  // The console, its bytes taken from the source.
  static InFile console(ConsoleSource& source);
  // A memory buffer (tests).
  static InFile memory(std::string contents, std::string name = "memory");

  InFile(InFile&&) noexcept;
  InFile& operator=(InFile&&) noexcept;
  ~InFile();

  // Free-form read without status handling: end of file or an error throws
  // IoFailure naming the read and the file.
  void read(std::initializer_list<ReadItem> items);
  // Free-form read with status handling.
  [[nodiscard]] int read_status(std::initializer_list<ReadItem> items);
  // Reads (and discards) one whole record; false at end of file.
  bool skip_record();

  void close_keep();
  void close_delete();
  const std::string& name() const;
  const ReadPlace& last_place() const;
  // A finding of `kind` at the place the last read ended: the file, the
  // record, its text and the value in question.
  Finding finding_here(const char* kind, std::vector<std::string> args = {}) const;

 private:
  InFile();
  static InFile over(int fd, bool owns_fd, std::string name);
  std::unique_ptr<Impl> impl_;
};

// A value read as the error report shows it: its first kShownValueBytes
// bytes, control bytes and NUL written as \xNN, and a cut value followed by
// "..." and its whole length.
constexpr size_t kShownValueBytes = 80;
std::string shown_value(std::string_view value);

// Helpers for fixed-length texts.
// s cut or blank-padded to n characters.
std::string pad(std::string_view s, size_t n);
// s without trailing blanks.
std::string_view rtrim(std::string_view s);

// Removes a file by name (close with delete of a file already closed).
void remove_file(const std::string& name);

}  // namespace nl
