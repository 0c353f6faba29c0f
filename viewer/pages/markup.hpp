// A small writer of HTML and SVG elements: attributes and text are escaped
// here, elements are closed in order, numbers are written one way.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nl::view {

// HTML text escaping (&, <, >, ").
std::string html_escape(std::string_view s);

// A JavaScript string literal: quoted, with '"', '\\', '<' and line ends
// escaped, so that it may stand inside a <script> element.
std::string js_string(std::string_view s);

// A coordinate with at most two decimals ("12", "12.5", "0").
std::string coord(double v);

struct AttrValue {
  std::string text;
  AttrValue(const char* s) : text(s) {}
  AttrValue(std::string s) : text(std::move(s)) {}
  AttrValue(std::string_view s) : text(s) {}
  AttrValue(int v) : text(std::to_string(v)) {}
  AttrValue(int64_t v) : text(std::to_string(v)) {}
  AttrValue(double v) : text(coord(v)) {}
};
using Attrs = std::initializer_list<std::pair<std::string_view, AttrValue>>;

class Markup {
 public:
  Markup& open(std::string_view name, Attrs attrs = {});
  Markup& close();                                          // the innermost open element
  Markup& leaf(std::string_view name, Attrs attrs = {});    // <name .../>
  Markup& text(std::string_view s);                         // escaped
  Markup& raw(std::string_view s);                          // markup as it is (the text tables)
  // open, escaped text, close.
  Markup& element(std::string_view name, Attrs attrs, std::string_view content);
  // open, markup as it is, close.
  Markup& element_raw(std::string_view name, Attrs attrs, std::string_view content);

  std::string& str() { return out_; }

 private:
  void attributes(Attrs attrs);
  std::string out_;
  std::vector<std::string> open_;
};

}  // namespace nl::view
