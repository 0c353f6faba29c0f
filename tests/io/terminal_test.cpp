// The console's shown encoding: the CP866 <-> UTF-8 tables, the choice of
// the mode, and the display that writes records as they come and draws
// progress counters on one line.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <iconv.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "io/console_screen.hpp"
#include "io/terminal.hpp"

namespace nl {
namespace {

// Every byte against glibc's own CP866 table, and back.
TEST(ConsoleCodePage, EveryByteMatchesTheSystemTableAndComesBack) {
  iconv_t cd = iconv_open("UTF-8", "CP866");
  if (cd == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no CP866 converter on this system";
  for (int b = 0; b < 256; ++b) {
    char in = static_cast<char>(b);
    char out[8] = {};
    char* ip = &in;
    char* op = out;
    size_t il = 1;
    size_t ol = sizeof out;
    ASSERT_NE(iconv(cd, &ip, &il, &op, &ol), static_cast<size_t>(-1)) << b;
    const std::string expected(out, static_cast<size_t>(op - out));
    EXPECT_EQ(cp866_char_as_utf8(static_cast<unsigned char>(b)), expected) << "byte " << b;
    EXPECT_EQ(utf8_to_cp866(expected), std::string(1, in)) << "byte " << b;
  }
  iconv_close(cd);
  EXPECT_EQ(cp866_to_utf8("\x8f\xa0\xaf\xeb \xc9\xcd\xbb"), "Папы ╔═╗");
}

TEST(ConsoleCodePage, WhatCp866LacksAndBrokenUtf8BecomeQuestionMarks) {
  const struct {
    const char* typed;
    const char* cp866;
  } cases[] = {
      {"€1", "?1"},                // a character the code page lacks
      {"\xff" "1", "?1"},          // a byte that starts no sequence
      {"\xd0", "?"},               // a sequence cut off at the end
      {"\xd0" "1", "?1"},          // ... or by a byte that does not continue it
      {"\xc0\x80", "??"},          // an overlong form
      {"\xed\xa0\x80", "?"},       // a surrogate
      {"\xf4\x90\x80\x80", "?"},   // beyond U+10FFFF
      {"2\r\n", "2\r\n"},          // record ends pass unchanged
  };
  for (const auto& c : cases) EXPECT_EQ(utf8_to_cp866(c.typed), c.cp866) << c.typed;
}

// Texts for people keep their punctuation readable on a CP866 terminal; what
// is typed does not get that treatment (a dash typed is no answer).
TEST(ConsoleCodePage, TypographicMarksInTextsForPeopleBecomeTheirLookAlikes) {
  EXPECT_EQ(people_text_to_cp866("«Да» — это… ‘так’"),
            utf8_to_cp866("\"Да\" - это... 'так'"));
  EXPECT_EQ(utf8_to_cp866("—"), "?");
}

TEST(ConsoleMode, ChoiceAndDecision) {
  EXPECT_EQ(parse_console_choice(nullptr), ConsoleChoice::automatic);
  EXPECT_EQ(parse_console_choice("auto"), ConsoleChoice::automatic);
  EXPECT_EQ(parse_console_choice("CP866"), ConsoleChoice::cp866);
  EXPECT_EQ(parse_console_choice("utf-8"), ConsoleChoice::utf8);
  EXPECT_EQ(parse_console_choice("UTF8"), ConsoleChoice::utf8);
  for (const char* bad : {"", "koi8-r", "utf-16", "auto "}) {
    EXPECT_EQ(parse_console_choice(bad), std::nullopt) << bad;
  }
  const auto a = ConsoleChoice::automatic;
  EXPECT_EQ(decide_console_shown(a, true, true), ConsoleShown::utf8);
  EXPECT_EQ(decide_console_shown(a, false, true), ConsoleShown::cp866);  // a pipe or a file
  EXPECT_EQ(decide_console_shown(a, true, false), ConsoleShown::cp866);  // a CP866 terminal
  EXPECT_EQ(decide_console_shown(ConsoleChoice::cp866, true, true), ConsoleShown::cp866);
  EXPECT_EQ(decide_console_shown(ConsoleChoice::utf8, false, false), ConsoleShown::utf8);
}

// A display writing into a file, on a clock the test moves by hand.
struct Screen {
  struct File {
    FILE* f = std::tmpfile();
    ~File() { std::fclose(f); }
  } held;  // closed after the display is gone
  int fd = fileno(held.f);
  std::chrono::steady_clock::time_point t{std::chrono::hours(1)};
  ConsoleScreen screen;

  explicit Screen(ConsoleShown shown)
      : screen(shown, ConsoleScreen::Options{fd, -1, [this] { return t; }}) {}

  void record(std::string bytes) { screen.take(bytes); }
  void counter(std::string bytes, int32_t total) {
    screen.next_is_progress(total);
    screen.take(bytes);
  }
  void later(int ms) { t += std::chrono::milliseconds(ms); }
  // Everything written to the file so far.
  std::string written() {
    std::string s(static_cast<size_t>(::lseek(fd, 0, SEEK_END)), '\0');
    EXPECT_EQ(::pread(fd, s.data(), s.size(), 0), static_cast<ssize_t>(s.size()));
    return s;
  }
};

TEST(ConsoleScreen, Cp866WritesTheStreamAsItIsAndCountersWithinAHoldBack) {
  Screen s(ConsoleShown::cp866);
  s.record(" \x8f\xa0\xaf\xeb\r\n");
  EXPECT_EQ(s.written(), " \x8f\xa0\xaf\xeb\r\n");  // an ordinary record at once
  s.counter(" i=          1\r\n", 3);
  EXPECT_EQ(s.written(), " \x8f\xa0\xaf\xeb\r\n");  // held back: the last write was just now
  s.later(150);
  s.counter(" i=          2\r\n", 3);                // 0.1 s passed: both counters go out
  EXPECT_EQ(s.written(), " \x8f\xa0\xaf\xeb\r\n i=          1\r\n i=          2\r\n");
  s.counter(" i=          3\r\n", 3);
  s.record(" end\r\n");                              // the next record takes the counter along
  EXPECT_EQ(s.written(),
            " \x8f\xa0\xaf\xeb\r\n i=          1\r\n i=          2\r\n i=          3\r\n end\r\n");
}

TEST(ConsoleScreen, Utf8DrawsARunOfCountersOnOneLineWithTotalAndElapsedTime) {
  Screen s(ConsoleShown::utf8);
  s.record(" \x8f\xa0\xaf\xeb\r\n");
  s.later(150);
  s.counter(" i=          9\r\n", 12);
  s.counter(" i=         10\r\n", 12);  // within 0.1 s of the last draw: not drawn yet
  const std::string first = " Папы\r\n\r i= 9 / 12";
  EXPECT_EQ(s.written(), first);
  s.later(2500);
  s.counter(" i=         11\r\n", 12);  // the run is older than 2 s: its time is shown
  const std::string second = "\r i= 11 / 12   (2 с)";
  EXPECT_EQ(s.written(), first + second);
  s.counter("          7           1\r\n", 0);  // no total known; a shorter line is blanked out
  s.record(" \x8a\xae\xad\xa5\xe6\r\n");          // the last counter is drawn, then a new line
  EXPECT_EQ(s.written(), first + second + "\r 7 1   (2 с)       \r\n Конец\r\n");
}

// A signal handler's line on standard error must not stick to a progress line.
TEST(ConsoleScreen, ASignalHandlerEndsTheProgressLineOnScreen) {
  Screen s(ConsoleShown::utf8);
  s.later(150);
  s.counter(" i=          1\r\n", 0);
  ConsoleScreen::end_progress_line_in_signal_handler();
  ConsoleScreen::end_progress_line_in_signal_handler();  // once only
  EXPECT_EQ(s.written(), "\r i= 1\r\n");
}

TEST(ConsoleScreen, Utf8InputIsReadBackIntoCp866AcrossReads) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ConsoleScreen screen(ConsoleShown::utf8, ConsoleScreen::Options{-1, fds[0], nullptr});
  auto read_now = [&] {
    char buf[64];
    long n = screen.read_some(buf, sizeof buf);
    return n < 0 ? std::string("error") : std::string(buf, static_cast<size_t>(n));
  };
  ASSERT_EQ(::write(fds[1], "1\r\n\xd0", 4), 4);  // a letter's first byte only
  EXPECT_EQ(read_now(), "1\r\n");
  ASSERT_EQ(::write(fds[1], "\xb4\xff\n\xd0", 4), 4);
  EXPECT_EQ(read_now(), "\xa4?\n");  // д, and the broken byte as '?'
  ::close(fds[1]);
  EXPECT_EQ(read_now(), "?");        // the sequence the end cut off
  EXPECT_EQ(read_now(), "");
  ::close(fds[0]);
}

}  // namespace
}  // namespace nl
