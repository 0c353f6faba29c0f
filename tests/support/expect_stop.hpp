// The two ends of a run other than its return, in tests: what a statement
// stops the run with, or the I/O failure it ends with, and expectations on
// them.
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

// Runs `run` and gives "operation file" of the I/O failure it ends with
// (for example "read console"), or nullopt when it returns.
template <class Run>
std::optional<std::string> io_failure_of(Run&& run) {
  try {
    std::forward<Run>(run)();
  } catch (const IoFailure& failure) {
    return failure.operation + " " + failure.file;
  }
  return std::nullopt;
}

}  // namespace nl::test

// Expects `statement` to stop the run with `message` (kStopWithoutText for a
// stop without text); more context can be streamed in, as with EXPECT_EQ.
#define EXPECT_STOP(statement, message) \
  EXPECT_EQ(::nl::test::stop_of([&] { statement; }), std::optional<std::string>(message))

// Expects `statement` to end with the I/O failure of `operation` ("open",
// "read", "write", "close") on `file`.
#define EXPECT_IO_FAILURE(statement, operation, file)                 \
  EXPECT_EQ(::nl::test::io_failure_of([&] { statement; }),           \
            std::optional<std::string>(std::string(operation) + " " + (file)))
