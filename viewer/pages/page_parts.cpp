#include "viewer/pages/page_parts.hpp"

#include <algorithm>
#include <cstdio>

#include "viewer/pages/page_assets.hpp"

namespace nl::view::page_parts {

namespace {

// Russian writes a decimal comma; set for the page being drawn.
thread_local bool decimal_comma = false;

std::string list_line(const Texts& tr, const ListHeader& l) {
  if (!l.problem.key.empty()) return "<span class=\"problem\">" + html_escape(tr(l.problem)) + "</span>";
  return tr("list-line", {num(l.number), html_escape(l.title), grouped(l.entries), grouped(l.separators),
                          num(l.first_year), num(l.last_year)});
}

std::string mode_text(const Texts& tr, const std::string& prefix, int32_t v) {
  return html_escape(tr(prefix + std::to_string(v)));
}

}  // namespace

PageLanguage::PageLanguage(Lang lang) { decimal_comma = lang == Lang::ru; }
PageLanguage::~PageLanguage() { decimal_comma = false; }

std::string num(int64_t v) { return std::to_string(v); }

// A count with its groups of three digits set apart as the language of the
// page writes them: a thin space in Russian (9 175), a comma in English
// (9,175).
std::string grouped(int64_t v) {
  std::string digits = std::to_string(v < 0 ? -v : v);
  std::string out;
  const size_t lead = digits.size() % 3;
  const char* separator = decimal_comma ? "\u2009" : ",";
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && (i + 3 - lead) % 3 == 0) out += separator;
    out += digits[i];
  }
  return v < 0 ? "-" + out : out;
}

// A number written for reading (not for a file or a script).
std::string decimal_text(std::string s) {
  if (decimal_comma) std::replace(s.begin(), s.end(), '.', ',');
  return s;
}

std::string percent(int64_t part, int64_t whole) {
  if (whole == 0) return "\u2013";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f%%", 100.0 * static_cast<double>(part) / static_cast<double>(whole));
  std::string s(buf);
  if (decimal_comma) std::replace(s.begin(), s.end(), '.', ',');
  return s;
}

// A text for a POSIX shell: in single quotes unless it needs none.
std::string shell_quote(const std::string& s) {
  const bool plain = !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '.' ||
           c == '_' || c == '-';
  });
  if (plain) return s;
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// A real with six significant digits, for the scripts and the captions.
std::string precise(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

std::string base64(const std::vector<uint8_t>& data) {
  static const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((data.size() + 2) / 3 * 4);
  for (size_t i = 0; i < data.size(); i += 3) {
    const uint32_t b = static_cast<uint32_t>(data[i]) << 16 |
                       (i + 1 < data.size() ? static_cast<uint32_t>(data[i + 1]) << 8 : 0) |
                       (i + 2 < data.size() ? data[i + 2] : 0);
    out += a[b >> 18 & 63];
    out += a[b >> 12 & 63];
    out += i + 1 < data.size() ? a[b >> 6 & 63] : '=';
    out += i + 2 < data.size() ? a[b & 63] : '=';
  }
  return out;
}

std::optional<std::string> read_whole(const std::filesystem::path& p) { return read_whole_file(p); }

// A step of 1, 2 or 5 times a power of ten giving at most `most` steps up
// to max (max > 0).
int64_t nice_step(int64_t max, int most) {
  int64_t p = 1;
  while (true) {
    for (int64_t m : {1, 2, 5}) {
      const int64_t step = m * p;
      if ((max + step - 1) / step <= most) return step;
    }
    p *= 10;
  }
}


void page_head(Markup& m, const Texts& tr, const std::string& title) {
  m.raw("<!DOCTYPE html>\n");
  m.open("html", {{"lang", tr.code()}});
  // The generator's mark tells a later run of the viewer that the file is a
  // page it may replace (run/output_file.hpp).
  m.open("head").leaf("meta", {{"charset", "utf-8"}}).leaf("meta", {{"name", "generator"}, {"content", "namelinks-view"}});
  m.element("title", {}, title);
  m.element_raw("style", {}, kPageStyle);
  m.close().raw("\n");
  m.open("body").element("div", {{"id", "tip"}}, "").raw("\n");
}

// The run's header: lists, parameters and modes, from the folder's files.
void run_header(Markup& m, const Texts& tr, const RunFolder& f, const std::string& stem_text,
                const std::optional<StemFields>& stem) {
  m.open("section", {{"id", "run"}, {"class", "box"}}).element("h2", {}, tr("run-title"));
  m.open("table", {{"class", "run"}});
  auto row = [&](const std::string& head, const std::string& cell) {
    m.open("tr").element("th", {}, head).element_raw("td", {}, cell).close();
  };
  row(tr("run-folder"), "<span class=\"path\">" + html_escape(f.dir.string()) + "</span>");
  row(tr("run-list1"), list_line(tr, f.lists[0]));
  row(tr("run-list2"), list_line(tr, f.lists[1]));
  if (f.parameters) {
    const LinkParameters& p = *f.parameters;
    char avl[32];
    std::snprintf(avl, sizeof avl, "%g", p.AVL);
    row(tr("run-params"), tr("run-params-line", {num(p.k), num(2 * p.k + 1), num(p.np), decimal_text(std::string(avl)), num(p.istep)}));
  } else {
    row(tr("run-params"),
        "<span class=\"problem\">" + html_escape(f.parameters_problem == "missing" ? tr("params-missing") : tr("params-problem", {f.parameters_problem})) + "</span>");
  }
  if (stem) {
    row(tr("run-modes"), tr("run-modes-line", {mode_text(tr, "simpl-", stem->simplification_mode),
                                               mode_text(tr, "weights-", stem->weights_mode),
                                               num(stem->iepsd), num(stem->iepsd / 10), num(stem->iepsd % 10)}));
    row(tr("run-stem"), "<code>" + html_escape(stem_text) + "</code>");
  } else {
    row(tr("run-modes"), "<span class=\"problem\">" + html_escape(tr("run-no-stem")) + "</span>");
  }
  m.close();
  if (!f.warnings.empty()) {
    m.open("ul", {{"class", "problem"}});
    for (const Note& w : f.warnings) m.element_raw("li", {}, tr(w));
    m.close();
  }
  m.close().raw("\n");
}


}  // namespace nl::view::page_parts
