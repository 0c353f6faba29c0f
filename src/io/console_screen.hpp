// The console's display: what the record layer writes to the console reaches
// the person through it, and what the person types reaches the reader.
//
// When: every record that is not a progress counter is written at once;
// progress counters are held back at most 0.1 s (a timer writes them when no
// further record comes), so a long stage shows its text as it happens while
// thousands of counters cost few writes. The bytes of the stream are the same
// as when everything is written at the end; only the moment differs.
//
// How (the shown encoding, io/terminal.hpp):
// - cp866: the stream's bytes as they are, in both directions;
// - utf8: each byte as the UTF-8 text of the character a CP866 console shows;
//   a run of consecutive progress counters is drawn on one line, rewritten in
//   place (carriage return), with the loop's total when known and, once the
//   run has taken 2 s, the time since its first counter; the next ordinary
//   record starts a new line. Typed UTF-8 is read back into CP866.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "io/record_io.hpp"
#include "io/terminal.hpp"

namespace nl {

class ConsoleScreen final : public ConsoleSink, public ConsoleSource {
 public:
  using Clock = std::chrono::steady_clock;

  struct Options {
    int out_fd = 1;
    int in_fd = 0;
    // A clock for the tests; with one given, no timer runs and held-back
    // counters are written by the next record, flush or end_progress_line.
    std::function<Clock::time_point()> clock;
  };

  ConsoleScreen(ConsoleShown shown, Options options);
  explicit ConsoleScreen(ConsoleShown shown) : ConsoleScreen(shown, Options{}) {}
  // Writes what is held back and ends a progress line; stops the timer.
  ~ConsoleScreen() override;
  ConsoleScreen(const ConsoleScreen&) = delete;
  ConsoleScreen& operator=(const ConsoleScreen&) = delete;

  void next_is_progress(int32_t total) override;
  void take(std::string& records) override;
  void flush() override;
  long read_some(char* p, size_t n) override;

  // Ends the progress line being drawn, if any, and writes what is held back
  // (before a text on standard error, so that it starts on its own line).
  void end_progress_line();
  // The same for the screen of the running program, if there is one.
  static void end_progress_line_of_active();
  // For a signal handler (no lock, no allocation): when a progress line is
  // on the screen, ends it with CR LF so that a line on standard error starts
  // on a line of its own. What is held back stays unwritten.
  static void end_progress_line_in_signal_handler();

  // The interval within which a held-back counter is written.
  static constexpr std::chrono::milliseconds kHoldBack{100};
  // A run of counters shows its elapsed time from this age on.
  static constexpr std::chrono::seconds kShowElapsedAfter{2};

 private:
  Clock::time_point now() const;
  void take_progress_locked(std::string& record, int32_t total, Clock::time_point t);
  void draw_progress_locked(Clock::time_point t);
  void end_line_locked();
  void write_locked(bool from_timer);
  void rethrow_timer_failure_locked();
  void start_timer_locked();
  void timer_loop();

  const ConsoleShown shown_;
  const Options options_;

  std::mutex mu_;
  std::condition_variable wake_;
  std::thread timer_;
  bool stopping_ = false;

  std::string out_;              // shown bytes waiting to be written
  bool held_back_ = false;       // out_ (or an undrawn counter) holds progress
  Clock::time_point last_write_{};
  std::string timer_failure_;    // a write error met by the timer

  // The progress line (utf8).
  bool next_progress_ = false;
  int32_t next_total_ = 0;
  bool line_open_ = false;       // a progress line is on the screen, unended
  std::atomic<bool> line_on_screen_{false};  // written out and unended (signal handlers)
  bool undrawn_ = false;         // the latest counter is not drawn yet
  std::string counter_text_;     // the latest counter, as it will be drawn
  Clock::time_point run_start_{};
  Clock::time_point counter_time_{};
  size_t drawn_width_ = 0;

  // Typed input (utf8): decoded bytes not yet given out, an unfinished
  // UTF-8 sequence at the end of what was read, end of input seen.
  std::string decoded_;
  std::string unfinished_;
  bool input_ended_ = false;
};

}  // namespace nl
