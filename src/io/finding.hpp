// What an input reader found wrong, said once and used three ways: the
// stage stops on it with its own console line, the explanation on standard
// error tells the user what to fix, and `namelinks check` lists it. A
// finding names the place (file, record, the text read) and the kind of
// fault; the words for people live in one table above the stages, keyed by
// `kind`.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nl {

struct Finding {
  std::string kind;          // the key of its explanation, e.g. "list.entry"
  bool error = true;         // error: the run stops or fails; else a warning
  std::string file;          // the file name, or "console"
  int64_t record = 0;        // the record (line), counted from 1; 0: the whole file
  std::string text;          // the record as read, bytes of the file
  std::string value;         // the value in question, as read
  std::vector<std::string> args;  // further values the explanation names ({1}, {2}, ...)
  bool empty() const { return kind.empty(); }
};

}  // namespace nl
