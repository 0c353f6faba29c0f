// Stops with message in tests: what a statement stops the run with, and an
// expectation on it.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "io/record_io.hpp"

namespace nl::test {

// What stop_of gives for a stop without a message of its own.
inline const std::string kStopWithoutText = "(stop without text)";

// Runs `run` and gives the message of the stop it ends with (kStopWithoutText
// for a stop without text), or nullopt when it returns.
template <class Run>
std::optional<std::string> stop_of(Run&& run) {
  try {
    std::forward<Run>(run)();
  } catch (const StopRun& stop) {
    return stop.has_text ? stop.message : kStopWithoutText;
  }
  return std::nullopt;
}

}  // namespace nl::test

// Expects `statement` to stop the run with `message` (kStopWithoutText for a
// stop without text); more context can be streamed in, as with EXPECT_EQ.
#define EXPECT_STOP(statement, message) \
  EXPECT_EQ(::nl::test::stop_of([&] { statement; }), std::optional<std::string>(message))
