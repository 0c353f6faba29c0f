/*
 * Console records and progress counters collect in one buffer, and write_locked sends it to the
 * output descriptor. An ordinary record first closes any counter line and goes out at once, while
 * a counter waits until the hold-back interval since the last write has passed, when the next
 * record or the timer thread writes it. One mutex guards the output state shared by callers and
 * timer, and the methods ending in _locked need it held. Input takes a separate path without that
 * mutex, converting typed UTF-8 to CP866 and keeping sequences split between reads.
 */
#include "io/console_screen.hpp"
#include "io/texts.hpp"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace nl {

namespace {

std::atomic<ConsoleScreen*> g_active{nullptr};

// A counter record as drawn on the progress line: record ends and runs of
// blanks become one blank, trailing blanks go.
std::string counter_text(std::string_view record) {
  // A blank is emitted only when a further character follows, which drops trailing ones: "i =
  // 10\r\n" becomes "i = 10".
  std::string out;
  out.reserve(record.size());
  bool blank = false;
  for (char c : record) {
    if (c == ' ' || c == '\r' || c == '\n' || c == '\t') {
      blank = true;
      continue;
    }
    if (blank) out.push_back(' ');
    blank = false;
    out.push_back(c);
  }
  return out;
}

// "(7 с)", "(1 мин 05 с)": seconds and minutes, in the abbreviations of the
// language of the texts.
std::string elapsed_text(std::chrono::steady_clock::duration d) {
  // Whole seconds, rounded down: 65 s gives minutes 1 and seconds "05"; below a minute the seconds
  // are not padded.
  const long long s = std::chrono::duration_cast<std::chrono::seconds>(d).count();
  char seconds[8];
  std::snprintf(seconds, sizeof seconds, "%02lld", s % 60);
  if (s < 60) return "(" + trf("{s} с", {{"s", std::to_string(s)}}) + ")";
  return "(" + trf("{m} мин {s} с", {{"m", std::to_string(s / 60)}, {"s", seconds}}) + ")";
}

// Counts the bytes that are not continuation bytes, so a two-byte Cyrillic letter counts once.
size_t characters_in(std::string_view utf8) {
  size_t n = 0;
  for (char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// How many bytes at the end of s are the beginning of a UTF-8 sequence that
// the next read may complete.
size_t unfinished_tail(std::string_view s) {
  // Looks back for the last lead byte and compares its sequence length with the bytes present: E2
  // 82 at the end needs 3 and has 2, so 2 are kept; a complete D0 90 gives 0.
  for (size_t back = 1; back <= 3 && back <= s.size(); ++back) {
    const auto b = static_cast<unsigned char>(s[s.size() - back]);
    if ((b & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    size_t len = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xC2 && b <= 0xDF ? 2 : 1;
    return len > back ? back : 0;
  }
  return 0;
}

long read_retrying(int fd, char* p, size_t n) {
  for (;;) {
    ssize_t r = ::read(fd, p, n);
    if (r >= 0 || errno != EINTR) return static_cast<long>(r);
  }
}

}  // namespace

ConsoleScreen::ConsoleScreen(ConsoleShown shown, Options options)
    : shown_(shown), options_(std::move(options)) {
  // The slot is taken only when empty, so a second screen does not displace the first.
  ConsoleScreen* none = nullptr;
  g_active.compare_exchange_strong(none, this);
}

ConsoleScreen::~ConsoleScreen() {
  ConsoleScreen* self = this;
  g_active.compare_exchange_strong(self, nullptr);
  {
    // Set under the mutex so that the timer cannot miss it between testing the flag and starting
    // to wait.
    std::lock_guard<std::mutex> lk(mu_);
    stopping_ = true;
  }
  wake_.notify_all();
  // Joined with the mutex free, because the timer needs it to leave its loop.
  if (timer_.joinable()) timer_.join();
  std::lock_guard<std::mutex> lk(mu_);
  end_line_locked();
  write_locked(false);
}

ConsoleScreen::Clock::time_point ConsoleScreen::now() const {
  return options_.clock ? options_.clock() : Clock::now();
}

void ConsoleScreen::next_is_progress(int32_t total) {
  std::lock_guard<std::mutex> lk(mu_);
  next_progress_ = true;
  next_total_ = total;
}

void ConsoleScreen::take(std::string& records) {
  std::lock_guard<std::mutex> lk(mu_);
  rethrow_timer_failure_locked();
  const Clock::time_point t = now();
  if (next_progress_) {
    next_progress_ = false;
    take_progress_locked(records, next_total_, t);
    records.clear();
    return;
  }
  if (shown_ == ConsoleShown::utf8) {
    end_line_locked();
    out_ += cp866_to_utf8(records);
  } else {
    out_ += records;
  }
  records.clear();
  write_locked(true);
}

void ConsoleScreen::take_progress_locked(std::string& record, int32_t total, Clock::time_point t) {
  // Here every counter's bytes are kept; in the UTF-8 form a newer counter replaces one not yet
  // drawn.
  if (shown_ == ConsoleShown::cp866) {
    out_ += record;
  } else {
    // With no open line and no counter waiting, this counter begins a new run, from which elapsed
    // time is measured.
    if (!line_open_ && !undrawn_) run_start_ = t;
    counter_text_ = counter_text(record);
    if (total > 0) counter_text_ += " / " + std::to_string(total);
    counter_time_ = t;
    undrawn_ = true;
  }
  held_back_ = true;
  if (t - last_write_ >= kHoldBack) {
    if (undrawn_) draw_progress_locked(t);
    write_locked(true);
    return;
  }
  start_timer_locked();
  wake_.notify_all();
}

void ConsoleScreen::draw_progress_locked(Clock::time_point) {
  std::string line = cp866_to_utf8(counter_text_);
  if (counter_time_ - run_start_ >= kShowElapsedAfter) {
    line += "   " + elapsed_text(counter_time_ - run_start_);
  }
  const size_t width = characters_in(line);
  out_ += '\r';
  out_ += line;
  // Blanks cover what a longer previous line left: after 12 characters, a line of 10 gets 2.
  if (width < drawn_width_) out_.append(drawn_width_ - width, ' ');
  drawn_width_ = width;
  line_open_ = true;
  undrawn_ = false;
}

void ConsoleScreen::end_line_locked() {
  // A counter still waiting is drawn first, so the last one of a run is shown before its line
  // ends.
  if (undrawn_) draw_progress_locked(now());
  if (!line_open_) return;
  out_ += "\r\n";
  line_open_ = false;
  drawn_width_ = 0;
}

void ConsoleScreen::flush() {
  std::lock_guard<std::mutex> lk(mu_);
  rethrow_timer_failure_locked();
  if (undrawn_) draw_progress_locked(now());
  write_locked(true);
}

void ConsoleScreen::end_progress_line() {
  std::lock_guard<std::mutex> lk(mu_);
  end_line_locked();
  write_locked(false);
}

void ConsoleScreen::end_progress_line_of_active() {
  if (ConsoleScreen* s = g_active.load()) s->end_progress_line();
}

void ConsoleScreen::end_progress_line_in_signal_handler() {
  ConsoleScreen* s = g_active.load();
  // The exchange lets only one caller end the line; the handler relies on this atomic copy because
  // it cannot take the mutex.
  if (s == nullptr || !s->line_on_screen_.exchange(false)) return;
  ssize_t ignored = ::write(s->options_.out_fd, "\r\n", 2);
  (void)ignored;
}

void ConsoleScreen::write_locked(bool may_throw) {
  size_t done = 0;
  int error = 0;
  while (done < out_.size()) {
    ssize_t w = ::write(options_.out_fd, out_.data() + done, out_.size() - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    done += static_cast<size_t>(w);
  }
  out_.clear();
  held_back_ = undrawn_;
  line_on_screen_.store(line_open_);
  last_write_ = now();
  if (error == 0) return;
  // What could not be written is dropped: the failure ends the run.
  held_back_ = false;
  undrawn_ = false;
  if (may_throw) throw IoFailure("write", "console", std::strerror(error));
  // Kept for the next take or flush to throw, since neither the timer thread nor the destructor
  // may let an exception out.
  if (timer_failure_.empty()) timer_failure_ = std::strerror(error);
}

void ConsoleScreen::rethrow_timer_failure_locked() {
  if (timer_failure_.empty()) return;
  std::string detail;
  detail.swap(timer_failure_);
  throw IoFailure("write", "console", detail);
}

void ConsoleScreen::start_timer_locked() {
  if (options_.clock || timer_.joinable() || stopping_) return;
  try {
    timer_ = std::thread(&ConsoleScreen::timer_loop, this);
  } catch (const std::system_error&) {
    // No timer: held-back counters are then written by the next record.
  }
}

void ConsoleScreen::timer_loop() {
  std::unique_lock<std::mutex> lk(mu_);
  while (!stopping_) {
    if (!held_back_) {
      wake_.wait(lk);
      continue;
    }
    // Recomputed after each wake, because another thread's write moves the deadline.
    const Clock::time_point due = last_write_ + kHoldBack;
    if (Clock::now() < due) {
      wake_.wait_until(lk, due);
      continue;
    }
    if (undrawn_) draw_progress_locked(Clock::now());
    write_locked(false);
  }
}

long ConsoleScreen::read_some(char* p, size_t n) {
  if (shown_ == ConsoleShown::cp866) return read_retrying(options_.in_fd, p, n);
  for (;;) {
    if (!decoded_.empty()) {
      // At most n bytes are handed out; the rest waits for the next call.
      const size_t m = decoded_.size() < n ? decoded_.size() : n;
      std::memcpy(p, decoded_.data(), m);
      decoded_.erase(0, m);
      return static_cast<long>(m);
    }
    if (input_ended_) {
      if (unfinished_.empty()) return 0;
      decoded_ = utf8_to_cp866(unfinished_);  // a sequence cut off by the end
      unfinished_.clear();
      continue;
    }
    char raw[4096];
    const long r = read_retrying(options_.in_fd, raw, sizeof raw);
    if (r < 0) return r;
    if (r == 0) {
      input_ended_ = true;
      continue;
    }
    unfinished_.append(raw, static_cast<size_t>(r));
    // If only part of a character has arrived, nothing is decoded and the loop reads again,
    // because returning 0 would mean end of input.
    const size_t keep = unfinished_tail(unfinished_);
    decoded_ = utf8_to_cp866(std::string_view(unfinished_).substr(0, unfinished_.size() - keep));
    unfinished_.erase(0, unfinished_.size() - keep);
  }
}

}  // namespace nl
