// Stops with message that carry what they are about, so that the
// explanation on standard error can name the file and the record.
#pragma once

#include <string>
#include <utility>

#include "io/finding.hpp"
#include "io/record_io.hpp"

namespace nl {

inline StopRun stop_because(std::string message, Finding why) {
  StopRun s = StopRun::with_text(std::move(message));
  s.why = std::move(why);
  return s;
}

inline StopRun stop_without_text_because(Finding why) {
  StopRun s = StopRun::without_text();
  s.why = std::move(why);
  return s;
}

// A finding of `kind` about a file as a whole, with the values its
// explanation names.
inline Finding finding(std::string kind, std::string file, std::vector<std::string> args = {}) {
  Finding f;
  f.kind = std::move(kind);
  f.file = std::move(file);
  f.args = std::move(args);
  return f;
}

// The stop of a stage whose input file cannot be opened.
inline StopRun stop_for_missing(std::string message, std::string file) {
  return stop_because(std::move(message), finding("file.missing", std::move(file)));
}

}  // namespace nl
