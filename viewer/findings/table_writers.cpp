/*
 * Writes a findings table as TSV, CSV or JSON behind one interface. A factory picks the writer;
 * the caller then calls begin once, row for each record and end last. The order matters: CSV and
 * JSON keep the column names from begin to handle later cells, and the JSON object stays open
 * until end closes it. Each writer visits the cell's variant to choose its text or JSON value. The
 * writers hold the stream by reference, so it must outlive them.
 */
#include "io/texts.hpp"
#include "viewer/findings/table_writers.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "viewer/texts/numbers.hpp"

namespace nl::view {
namespace {

using json = nlohmann::ordered_json;

std::string fixed_text(const Fixed& f) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", f.decimals, f.value);
  return buf;
}

// Without a precision, to_chars gives the shortest text that reads back as the same float,
// whatever the locale. It writes no terminating zero, hence the string built from the end pointer.
std::string float_text(float v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// A list of name pairs with their shares, "ПИЙ~ГАЙ:0.242; ЛЕВ~ЛЕВ:0.1", with
// each share written in the decimals of the language (0,242 in Russian).
std::string shares_in(const std::string& list, Lang lang) {
  std::string out;
  // The last item is the one whose end is the list's size, so an empty list passes through once
  // and returns empty.
  for (size_t from = 0;;) {
    const size_t end = std::min(list.find("; ", from), list.size());
    std::string item = list.substr(from, end - from);
    const size_t colon = item.rfind(':');
    // Only a tail made wholly of digits and points is rewritten; an item with no colon or with
    // another tail is copied as it stands.
    if (colon != std::string::npos && colon + 1 < item.size() &&
        item.find_first_not_of("0123456789.", colon + 1) == std::string::npos) {
      item = item.substr(0, colon + 1) + with_separator(item.substr(colon + 1), lang);
    }
    out += (from == 0 ? "" : "; ") + item;
    if (end == list.size()) return out;
    from = end + 2;
  }
}

// The columns whose text cells hold name pairs with shares.
bool holds_shares(std::string_view column) {
  return column == "top_names" || column == "names_1" || column == "names_2";
}

// A text on one line: tabs and line ends become blanks.
std::string one_line(std::string s) {
  for (char& c : s) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  }
  return s;
}

// A TSV has no place for the run's header, so begin ignores it and writes the column names alone.
class TsvWriter : public TableWriter {
 public:
  explicit TsvWriter(std::ostream& out) : out_(out) {}
  void begin(const json&, const std::vector<std::string_view>& columns) override {
    for (size_t c = 0; c < columns.size(); ++c) out_ << (c ? "\t" : "") << columns[c];
    out_ << "\n";
  }
  void row(const std::vector<Cell>& cells) override {
    for (size_t c = 0; c < cells.size(); ++c) out_ << (c ? "\t" : "") << tsv_cell(cells[c]);
    out_ << "\n";
  }
  void end() override { out_.flush(); }

 private:
  std::ostream& out_;
};

// begin must come before row, which finds the share columns by the names kept there. Texts is held
// by value because a caller may pass a temporary, as the compare mode does.
class CsvWriter : public TableWriter {
 public:
  CsvWriter(std::ostream& out, const Texts& texts) : out_(out), texts_(texts), lang_(texts.lang()) {}
  void begin(const json&, const std::vector<std::string_view>& columns) override {
    columns_.assign(columns.begin(), columns.end());
    out_ << "\xEF\xBB\xBF";
    for (size_t c = 0; c < columns.size(); ++c) {
      if (c) out_ << separator();
      out_ << quoted(header(columns[c]));
    }
    out_ << "\r\n";
  }
  void row(const std::vector<Cell>& cells) override {
    for (size_t c = 0; c < cells.size(); ++c) {
      if (c) out_ << separator();
      const std::string* text = std::get_if<std::string>(&cells[c]);
      // Shares are converted before text_of, which then quotes the result: in Russian the "; "
      // between pairs contains the cell separator.
      if (text && c < columns_.size() && holds_shares(columns_[c])) out_ << text_of(Cell(shares_in(*text, lang_)));
      else out_ << text_of(cells[c]);
    }
    out_ << "\r\n";
  }
  void end() override { out_.flush(); }

 private:
  char separator() const { return lang_ == Lang::ru ? ';' : ','; }

  std::string header(std::string_view column) const {
    if (lang_ == Lang::en) return std::string(column);
    try {
      // A column without a text is expected to show up as a std::logic_error, and its plain name
      // is then the header.
      return texts_("col-" + std::string(column));
    } catch (const std::logic_error&) {
      return std::string(column);
    }
  }

  std::string quoted(const std::string& s) const {
    // The separator depends on the language, so a text with a comma is quoted in English but not
    // in Russian. A quote inside is doubled: a"b becomes "a""b".
    if (s.find_first_of(std::string("\"\r\n") + separator()) == std::string::npos) return s;
    std::string q = "\"";
    for (char c : s) {
      if (c == '"') q += '"';
      q += c;
    }
    return q + "\"";
  }

  std::string text_of(const Cell& cell) const {
    struct Visit {
      const CsvWriter& w;
      std::string operator()(int64_t v) const { return std::to_string(v); }
      std::string operator()(float v) const { return shortest_text(v, w.lang_); }
      std::string operator()(const Fixed& f) const { return decimal_text(f.value, f.decimals, w.lang_); }
      std::string operator()(bool b) const {
        const nl::Language l = w.lang_ == Lang::ru ? nl::Language::ru : nl::Language::en;
        return b ? nl::tr_in_context(l, "table-yes", "да") : nl::tr_in_context(l, "table-no", "нет");
      }
      std::string operator()(const std::string& s) const {
        // Applies to text cells only, so a negative number stays a number. The apostrophe goes in
        // before quoting and ends up inside the quotes: in Russian =A;B becomes "'=A;B".
        const bool formula = !s.empty() && (s[0] == '=' || s[0] == '+' || s[0] == '-' || s[0] == '@');
        return w.quoted(formula ? "'" + s : s);
      }
    };
    return std::visit(Visit{*this}, cell);
  }

  std::ostream& out_;
  Texts texts_;
  Lang lang_;
  std::vector<std::string> columns_;
};

// A real number as JSON holds it: the value its text has (126.9, not
// 126.90000000000001; 862.3 for the 32-bit year, not 862.29998779296875).
double json_number(const std::string& text) { return std::stod(text); }

// Streams the rows instead of holding them, so the text is valid JSON only after end. The names
// kept by begin serve as the keys of each row.
class JsonWriter : public TableWriter {
 public:
  JsonWriter(std::ostream& out, std::string table) : out_(out), table_(std::move(table)) {}
  void begin(const json& run, const std::vector<std::string_view>& columns) override {
    columns_.assign(columns.begin(), columns.end());
    json head = json::object();
    head["table"] = table_;
    head["run"] = run;
    head["columns"] = columns_;
    // The object up to its rows, then the rows one at a time.
    std::string text = head.dump(1, ' ', false, json::error_handler_t::replace);
    // The last brace is the outer object's, even when `run` holds nested objects. Cutting it and
    // the blanks before it lets ",\n \"rows\": [" continue the same object.
    text.erase(text.find_last_of('}'));
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    out_ << text << ",\n \"rows\": [";
  }
  void row(const std::vector<Cell>& cells) override {
    json r = json::object();
    // A cell beyond the column list has no key and is left out.
    for (size_t c = 0; c < cells.size() && c < columns_.size(); ++c) {
      struct Visit {
        json operator()(int64_t v) const { return v; }
        // A whole year as a whole number (862, not 862.0), another as it reads.
        json operator()(float v) const {
          // The bound keeps the cast within int64_t, and isfinite keeps NaN and infinity from it;
          // those go on as doubles, which the library dumps as null.
          if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e9f) return int64_t(v);
          return json_number(float_text(v));
        }
        // Going through the text rounds to the field's decimals: 126.94 with one decimal becomes
        // 126.9.
        json operator()(const Fixed& f) const { return json_number(fixed_text(f)); }
        json operator()(bool b) const { return b; }
        json operator()(const std::string& s) const { return s; }
      };
      r[columns_[c]] = std::visit(Visit{}, cells[c]);
    }
    // The old value of rows_ decides the comma, so the first row gets none. The replace handler
    // puts U+FFFD for invalid UTF-8, where the default would throw halfway through the output.
    out_ << (rows_++ ? ",\n  " : "\n  ") << r.dump(-1, ' ', false, json::error_handler_t::replace);
  }
  void end() override {
    // With no rows the bracket closes at once and the array reads [].
    out_ << (rows_ ? "\n ]\n}\n" : "]\n}\n");
    out_.flush();
  }

 private:
  std::ostream& out_;
  std::string table_;
  std::vector<std::string> columns_;
  size_t rows_ = 0;
};

}  // namespace

std::optional<TableFormat> parse_table_format(std::string_view text) {
  if (text == "tsv") return TableFormat::tsv;
  if (text == "csv") return TableFormat::csv;
  if (text == "json") return TableFormat::json;
  return std::nullopt;
}

std::string tsv_cell(const Cell& cell) {
  struct Visit {
    std::string operator()(int64_t v) const { return std::to_string(v); }
    std::string operator()(float v) const { return float_text(v); }
    std::string operator()(const Fixed& f) const { return fixed_text(f); }
    std::string operator()(bool b) const { return b ? "1" : "0"; }
    std::string operator()(const std::string& s) const { return one_line(s); }
  };
  return std::visit(Visit{}, cell);
}

std::unique_ptr<TableWriter> TableWriter::make(TableFormat format, std::ostream& out, const Texts& texts,
                                               std::string table) {
  switch (format) {
    case TableFormat::csv:
      return std::make_unique<CsvWriter>(out, texts);
    case TableFormat::json:
      return std::make_unique<JsonWriter>(out, std::move(table));
    // Leaves the switch for the return below, which also covers a value outside the enum.
    case TableFormat::tsv:
      break;
  }
  return std::make_unique<TsvWriter>(out);
}

}  // namespace nl::view
