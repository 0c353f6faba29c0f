// The records of a text written with CR LF record ends, without the ends.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace nl::test {

// A text whose last record lacks its CR LF is a fault of the writer.
inline std::vector<std::string> records(const std::string& text) {
  std::vector<std::string> out;
  size_t from = 0;
  while (from < text.size()) {
    const size_t end = text.find("\r\n", from);
    if (end == std::string::npos) throw std::runtime_error("record without CR LF");
    out.push_back(text.substr(from, end - from));
    from = end + 2;
  }
  return out;
}

}  // namespace nl::test
