/*
 * Builds markup by appending to one string, out_, while open_ keeps the names of the elements
 * begun and not yet ended. open() pushes a name and close() pops the latest, so end tags come out
 * in the right order as long as each open() is matched by one close(). Attribute values and text()
 * pass through html_escape; raw() and element_raw() do not escape their content, so their callers
 * must.
 */
#include "viewer/pages/markup.hpp"

#include <cstdio>
#include <stdexcept>

namespace nl::view {

// A JavaScript string literal (the texts and names given to the scripts).
std::string js_string(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    // Written as an escape so that "</script>" inside a text cannot end the script element.
    if (c == '<') {
      out += "\\u003c";
      continue;
    }
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

std::string html_escape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char ch : s) {
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += ch;
    }
  }
  return out;
}

// Trailing zeros go first, then a bare point: 12.50 gives "12.5", 100.00 gives "100". A tiny
// negative such as -0.001 prints as "-0.00" and ends as "0".
std::string coord(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  std::string s(buf);
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

void Markup::attributes(Attrs attrs) {
  for (const auto& [name, value] : attrs) {
    out_ += ' ';
    out_ += name;
    out_ += "=\"";
    out_ += html_escape(value.text);
    out_ += '"';
  }
}

Markup& Markup::open(std::string_view name, Attrs attrs) {
  out_ += '<';
  out_ += name;
  attributes(attrs);
  out_ += '>';
  open_.emplace_back(name);
  return *this;
}

Markup& Markup::close() {
  if (open_.empty()) throw std::logic_error("markup: close without an open element");
  out_ += "</" + open_.back() + ">";
  open_.pop_back();
  return *this;
}

Markup& Markup::leaf(std::string_view name, Attrs attrs) {
  out_ += '<';
  out_ += name;
  attributes(attrs);
  out_ += "/>";
  return *this;
}

Markup& Markup::text(std::string_view s) {
  out_ += html_escape(s);
  return *this;
}

Markup& Markup::raw(std::string_view s) {
  out_ += s;
  return *this;
}

Markup& Markup::element(std::string_view name, Attrs attrs, std::string_view content) {
  open(name, attrs);
  text(content);
  return close();
}

Markup& Markup::element_raw(std::string_view name, Attrs attrs, std::string_view content) {
  open(name, attrs);
  raw(content);
  return close();
}

}  // namespace nl::view
