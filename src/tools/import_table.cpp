#include "tools/import_table.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "io/interrupt.hpp"
#include "io/terminal.hpp"
#include "io/texts.hpp"
#include "io/utf8.hpp"
#include "tools/import_source.hpp"
#include "state/capacities.hpp"

namespace nl {

namespace {

// ---------------------------------------------------------------------------
// Text helpers

// Decodes one UTF-8 character at s[i] (advancing i); false for a byte that
// does not begin a well-formed character (overlong forms and surrogates are
// not well-formed).
bool next_code_point(std::string_view s, size_t& i, char32_t& cp) {
  const Utf8Char c = decode_utf8(s, i);
  if (!c.well_formed) return false;
  cp = c.code_point;
  i += c.length;
  return true;
}

std::u32string decode(std::string_view utf8) {  // input known to be well-formed
  std::u32string out;
  char32_t cp = 0;
  for (size_t i = 0; i < utf8.size();) {
    if (!next_code_point(utf8, i, cp)) {
      cp = 0xFFFD;
      ++i;
    }
    out += cp;
  }
  return out;
}

std::string encode_utf8(std::u32string_view text) {
  std::string out;
  for (char32_t cp : text) append_utf8(out, cp);
  return out;
}

// Blanks as spreadsheets write them, no-break and thin spaces included.
bool is_blank(char32_t cp) {
  return cp == ' ' || cp == '\t' || cp == '\n' || cp == '\r' || cp == '\v' || cp == '\f' ||
         cp == 0xA0 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x202F || cp == 0x205F ||
         cp == 0x3000;
}

bool is_control(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp < 0xA0); }

std::u32string trim(std::u32string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && is_blank(s[b])) ++b;
  while (e > b && is_blank(s[e - 1])) --e;
  return std::u32string(s.substr(b, e - b));
}

std::string hex_code(char32_t cp) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
  return buf;
}

// A character as the messages show it: itself when it is visible, and its
// code point beside it.
std::string shown(char32_t cp) {
  if (is_control(cp) || is_blank(cp)) return hex_code(cp);
  std::string s = "\"";
  append_utf8(s, cp);
  return s + "\" (" + hex_code(cp) + ")";
}

// ---------------------------------------------------------------------------
// A name character in CP1251, or nothing when the code page lacks it.
std::optional<char> cp1251_byte(char32_t cp) {
  const int b = byte_of(kCp1251UpperHalf, cp);
  if (b < 0) return std::nullopt;
  return static_cast<char>(b);
}

// A title character in CP866, by the console's own table.
std::optional<char> cp866_byte(char32_t cp) {
  const int b = byte_of(kCp866UpperHalf, cp);
  if (b < 0) return std::nullopt;
  return static_cast<char>(b);
}

// ---------------------------------------------------------------------------
// Problems

class Problems {
 public:
  explicit Problems(ImportResult& r) : r_(r) {}
  void add(int64_t line, std::string text) {
    ++r_.problem_count;
    if (r_.problems.size() < ImportResult::kShownProblems) {
      r_.problems.push_back({line, std::move(text)});
    }
  }
  void warn(int64_t line, std::string text) {
    ++r_.warning_count;
    if (r_.warnings.size() < ImportResult::kShownProblems) {
      r_.warnings.push_back({line, std::move(text)});
    }
  }
  bool any() const { return r_.problem_count > 0; }

 private:
  ImportResult& r_;
};

// ---------------------------------------------------------------------------
// The table: rows of fields, by the quoting rules of RFC 4180 for both TSV
// and CSV. A field that begins with a double quote runs to the matching
// quote, with a doubled quote standing for one and line ends kept; what
// follows the closing quote up to the delimiter is kept as it stands. Rows
// end with LF, CR LF or CR.

struct Row {
  int64_t line = 0;  // the table line where the row begins
  std::vector<std::string> fields;
};

// The most fields of a row kept, and the most bytes of a field: the columns
// the import needs come first in any table a person makes, and a name or a
// year is far shorter (a longer cell in a column the import uses is refused).
constexpr size_t kFieldsKept = 256;
constexpr size_t kCellLimit = 4096;

class RowReader {
 public:
  RowReader(std::string_view text, char delimiter) : s_(text), delimiter_(delimiter) {}

  // The next row, or false at the end of the table. `unclosed` is the line of
  // a quote that the table never closes (0 when none).
  bool next(Row& row, int64_t& unclosed) {
    unclosed = 0;
    if (pos_ >= s_.size()) return false;
    row.line = line_;
    row.fields.clear();
    std::string field;
    bool at_field_start = true;
    bool quoted = false;
    int64_t quote_line = 0;
    auto end_field = [&] {
      if (row.fields.size() < kFieldsKept) row.fields.push_back(std::move(field));
      field.clear();
      at_field_start = true;
    };
    while (pos_ < s_.size()) {
      const char c = s_[pos_];
      if (quoted) {
        ++pos_;
        if (c == '"') {
          if (pos_ < s_.size() && s_[pos_] == '"') {
            if (field.size() <= kCellLimit) field += '"';
            ++pos_;
          } else {
            quoted = false;
          }
        } else {
          if (c == '\n' || (c == '\r' && (pos_ >= s_.size() || s_[pos_] != '\n'))) ++line_;
          if (field.size() <= kCellLimit) field += c;
        }
        continue;
      }
      if (at_field_start && c == '"') {
        quoted = true;
        quote_line = line_;
        at_field_start = false;
        ++pos_;
        continue;
      }
      if (c == delimiter_) {
        ++pos_;
        end_field();
        continue;
      }
      if (c == '\n' || c == '\r') {
        ++pos_;
        if (c == '\r' && pos_ < s_.size() && s_[pos_] == '\n') ++pos_;
        ++line_;
        end_field();
        return true;
      }
      if (field.size() <= kCellLimit) field += c;
      at_field_start = false;
      ++pos_;
    }
    if (quoted) unclosed = quote_line;
    end_field();
    return true;
  }

 private:
  std::string_view s_;
  char delimiter_;
  size_t pos_ = 0;
  int64_t line_ = 1;
};

// The delimiter, from the first line that holds anything: a tab makes the
// table TSV; otherwise the more frequent of semicolon (what spreadsheets set
// to Russian write) and comma, counted outside quotes.
char detect_delimiter(std::string_view s) {
  size_t tabs = 0, semicolons = 0, commas = 0;
  bool quoted = false, seen = false;
  for (char c : s) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '\n' || c == '\r') {
      if (seen) break;
      continue;
    }
    if (c != ' ') seen = true;
    if (c == '\t') ++tabs;
    if (c == ';') ++semicolons;
    if (c == ',') ++commas;
  }
  if (tabs > 0) return '\t';
  return semicolons > commas ? ';' : ',';
}

// ---------------------------------------------------------------------------
// Column names of a header row, compared in small letters with ё as е and
// blanks, underscores and hyphens as one blank.

std::string header_key(std::string_view cell) {
  std::u32string t = trim(decode(cell));
  std::u32string key;
  bool blank = false;
  for (char32_t cp : t) {
    if (cp >= 'A' && cp <= 'Z') cp += 'a' - 'A';
    if (cp >= 0x410 && cp <= 0x42F) cp += 0x20;
    if (cp == 0x401 || cp == 0x451) cp = 0x435;
    if (is_blank(cp) || cp == '_' || cp == '-') {
      blank = true;
      continue;
    }
    if (cp == ':' || cp == '.') continue;
    if (blank && !key.empty()) key += ' ';
    blank = false;
    key += cp;
  }
  return encode_utf8(key);
}

enum class Column { none, name, from, to, years };

// The column names known, in the order the refusal lists them. A header
// cell is also taken when it begins with one of them and a blank ("начало
// правления", "имя папы").
struct ColumnName {
  const char* key;
  Column column;
};
constexpr ColumnName kColumnNames[] = {
    {"имя", Column::name},         {"имена", Column::name},
    {"название", Column::name},    {"персона", Column::name},
    {"name", Column::name},        {"names", Column::name},
    {"person", Column::name},      {"от", Column::from},
    {"с", Column::from},           {"с года", Column::from},
    {"год от", Column::from},      {"начало", Column::from},
    {"год начала", Column::from},  {"первый год", Column::from},
    {"from", Column::from},        {"year from", Column::from},
    {"from year", Column::from},   {"first year", Column::from},
    {"start", Column::from},       {"start year", Column::from},
    {"begin", Column::from},       {"beginning", Column::from},
    {"since", Column::from},       {"до", Column::to},
    {"по", Column::to},            {"до года", Column::to},
    {"год до", Column::to},        {"конец", Column::to},
    {"окончание", Column::to},     {"год конца", Column::to},
    {"год окончания", Column::to}, {"последний год", Column::to},
    {"to", Column::to},            {"year to", Column::to},
    {"to year", Column::to},       {"last year", Column::to},
    {"end", Column::to},           {"end year", Column::to},
    {"until", Column::to},         {"till", Column::to},
    {"годы", Column::years},       {"года", Column::years},
    {"период", Column::years},     {"правление", Column::years},
    {"годы правления", Column::years},
    {"years", Column::years},      {"period", Column::years},
    {"reign", Column::years},      {"dates", Column::years},
};

Column column_of(std::string_view cell) {
  const std::string key = header_key(cell);
  for (const ColumnName& n : kColumnNames) {
    if (key == n.key) return n.column;
  }
  for (const ColumnName& n : kColumnNames) {
    const std::string_view k = n.key;
    if (key.size() > k.size() && key.compare(0, k.size(), k) == 0 && key[k.size()] == ' ')
      return n.column;
  }
  return Column::none;
}

// The names of a column, for the refusal: "от, с, ..." .
std::string names_of(Column c) {
  std::string out;
  for (const ColumnName& n : kColumnNames) {
    if (n.column == c) out += (out.empty() ? "" : ", ") + std::string(n.key);
  }
  return out;
}

// ---------------------------------------------------------------------------
// Values

// A year: a whole number with an optional sign (the minus sign U+2212
// counts as '-'), within the import's limit.
enum class YearFault { none, empty, not_whole, out_of_range };

YearFault parse_year(std::string_view cell, int32_t& year) {
  std::u32string t = trim(decode(cell));
  if (t.empty()) return YearFault::empty;
  size_t i = 0;
  bool negative = false;
  if (t[0] == '+' || t[0] == '-' || t[0] == 0x2212) {
    negative = t[0] != '+';
    i = 1;
  }
  if (i == t.size()) return YearFault::not_whole;
  int64_t v = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return YearFault::not_whole;
    if (v <= kImportYearLimit) v = v * 10 + (t[i] - '0');
  }
  if (v > kImportYearLimit) return YearFault::out_of_range;
  year = static_cast<int32_t>(negative ? -v : v);
  return YearFault::none;
}

// Two years in one cell: "862-879", "862 - 879", "862–879", "862 — 879"
// (hyphen, en dash, em dash or minus sign between them, blanks around it
// allowed); either year may carry its own sign ("-50 - -10").
bool parse_range(std::string_view cell, int32_t& from, int32_t& to) {
  const std::u32string t = trim(decode(cell));
  auto is_dash = [](char32_t c) { return c == '-' || c == 0x2013 || c == 0x2014 || c == 0x2212; };
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || is_dash(t[i]))) ++i;
  const size_t digits = i;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
  if (i == digits) return false;
  const size_t first_end = i;
  while (i < t.size() && is_blank(t[i])) ++i;
  if (i >= t.size() || !is_dash(t[i])) return false;
  const size_t dash = i++;
  while (i < t.size() && is_blank(t[i])) ++i;
  if (i >= t.size()) return false;
  const std::string first = encode_utf8(t.substr(0, first_end));
  const std::string second = encode_utf8(t.substr(i));
  (void)dash;
  return parse_year(first, from) == YearFault::none && parse_year(second, to) == YearFault::none;
}

// The name of an entry in CP1251: blanks inside become one underscore each
// run; every character must be one CP1251 holds and the list reader takes
// as part of a name.
std::optional<std::string> list_name(std::string_view cell, bool yo_to_e, int64_t line,
                                     Problems& problems) {
  const std::u32string t = trim(decode(cell));
  if (t.empty()) {
    problems.add(line, tr("пустое имя; впишите имя или уберите строку"));
    return std::nullopt;
  }
  std::u32string name;
  for (size_t i = 0; i < t.size(); ++i) {
    char32_t cp = t[i];
    if (is_blank(cp)) {
      if (name.empty() || name.back() != '_' || !is_blank(t[i - 1])) name += '_';
      continue;
    }
    if (yo_to_e && cp == 0x451) cp = 0x435;
    if (yo_to_e && cp == 0x401) cp = 0x415;
    name += cp;
  }
  const std::string shown_name = "\"" + encode_utf8(name) + "\"";
  bool ok = true;
  std::string bytes;
  for (char32_t cp : name) {
    if (is_control(cp)) {
      problems.add(line, trf("в имени {name} управляющий символ {char}; уберите его",
                             {{"name", shown_name}, {"char", hex_code(cp)}}));
      ok = false;
      continue;
    }
    const std::optional<char> b = cp1251_byte(cp);
    if (!b) {
      problems.add(line, trf("в имени {name} символ {char}, которого нет в кодировке CP1251; "
                             "замените его русской буквой или уберите",
                             {{"name", shown_name}, {"char", shown(cp)}}));
      ok = false;
      continue;
    }
    bytes += *b;
  }
  if (!ok) return std::nullopt;
  // Latin letters: the letter tables hold Cyrillic letters only, so a Latin
  // one counts for nothing when names are compared. Mixed with Cyrillic
  // letters it is a slip of the keyboard layout (or a Roman numeral) and is
  // refused; a name all in Latin letters is written, with a warning.
  const auto latin = [](char32_t cp) { return (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z'); };
  const auto cyrillic = [](char32_t cp) { return cp >= 0x400 && cp <= 0x4FF; };
  if (std::any_of(name.begin(), name.end(), cyrillic)) {
    std::string letters, places;
    int count = 0, place = 0;
    for (char32_t cp : name) {
      if (cp == '_') continue;
      ++place;
      if (!latin(cp)) continue;
      std::string ch;
      append_utf8(ch, cp);
      if (letters.find(ch) != std::string::npos) continue;
      letters += (count == 0 ? "" : ", ") + ch;
      places += (count == 0 ? "" : ", ") + std::to_string(place);
      ++count;
    }
    if (count > 0) {
      problems.add(
          line, trnf("в имени {name} латинская буква {letters} ({places}-я буква имени) среди "
                     "русских: при сравнении имён латинские буквы ничего не дают; напишите её "
                     "русской буквой, а номер вроде I, II уберите из имени или напишите словом "
                     "русскими буквами",
                     "в имени {name} латинские буквы {letters} (буквы имени по порядку: {places}) "
                     "среди русских: при сравнении имён латинские буквы ничего не дают; "
                     "напишите их русскими буквами, а номер вроде I, II уберите из имени или "
                     "напишите словом русскими буквами",
                     count, {{"name", shown_name}, {"letters", letters}, {"places", places}}));
      ok = false;
    }
  } else if (std::any_of(name.begin(), name.end(), latin)) {
    problems.warn(line, trf("имя {name} латинскими буквами: в таблицах букв только русские "
                            "буквы, при сравнении имён такое имя ничего не даёт; напишите его "
                            "русскими буквами",
                            {{"name", shown_name}}));
  }
  // What the list reader would not take as one name: a comma or a slash ends
  // a value, a quote at the start opens a quoted one, digits and a '*' at
  // the start are a repeat count.
  for (char32_t bad : {U',', U'/'}) {
    if (name.find(bad) != std::u32string::npos) {
      std::string ch;
      append_utf8(ch, bad);
      problems.add(line, trf("в имени {name} знак \"{char}\": программа читает его как конец "
                             "имени; уберите его или замените",
                             {{"name", shown_name}, {"char", ch}}));
      ok = false;
    }
  }
  if (name[0] == '"' || name[0] == '\'') {
    problems.add(line, trf("имя {name} начинается с кавычки; уберите её", {{"name", shown_name}}));
    ok = false;
  }
  size_t digits = 0;
  while (digits < name.size() && name[digits] >= '0' && name[digits] <= '9') ++digits;
  if (digits > 0 && digits < name.size() && name[digits] == '*') {
    problems.add(line, trf("имя {name} начинается с цифр и \"*\" (так пишется повтор "
                           "значения); начните его с буквы",
                           {{"name", shown_name}}));
    ok = false;
  }
  if (bytes.size() > static_cast<size_t>(cap::kNameLen)) {
    problems.add(line, trnf("имя {name} длиннее {max} букв ({n} буква); сократите его",
                            "имя {name} длиннее {max} букв ({n} букв); сократите его",
                            static_cast<int64_t>(bytes.size()),
                            {{"name", shown_name}, {"max", std::to_string(cap::kNameLen)}}));
    ok = false;
  }
  if (!ok) return std::nullopt;
  return bytes;
}

// The header line of the list file: the number and the quoted title in
// CP866 (a double quote inside is doubled, as the reader takes it).
std::optional<std::string> header_line(const ImportSettings& s, Problems& problems) {
  size_t i = 0;
  char32_t cp = 0;
  std::string_view title = s.title;
  std::string quoted;
  int32_t length = 0;
  bool ok = true;
  while (i < title.size()) {
    if (!next_code_point(title, i, cp)) {
      problems.add(kTitleLine, tr("название списка (--title) не в UTF-8; наберите его заново"));
      return std::nullopt;
    }
    if (is_control(cp)) {
      problems.add(kTitleLine, trf("в названии списка управляющий символ {char}; уберите его",
                                   {{"char", hex_code(cp)}}));
      ok = false;
      continue;
    }
    const std::optional<char> b = cp866_byte(cp);
    if (!b) {
      problems.add(kTitleLine, trf("в названии списка символ {char}, которого нет в кодировке "
                                   "CP866; замените его или уберите",
                                   {{"char", shown(cp)}}));
      ok = false;
      continue;
    }
    ++length;
    quoted += *b;
    if (*b == '"') quoted += '"';
  }
  if (length > cap::kTitleLen) {
    problems.add(kTitleLine, trnf("название списка длиннее {max} знаков ({n} знак); сократите его",
                                  "название списка длиннее {max} знаков ({n} знаков); сократите его",
                                  length, {{"max", std::to_string(cap::kTitleLen)}}));
    ok = false;
  }
  if (!ok) return std::nullopt;
  return std::to_string(s.number) + " \"" + quoted + "\"\r\n";
}

bool blank_row(const Row& row) {
  for (const std::string& f : row.fields) {
    if (!trim(decode(f)).empty()) return false;
  }
  return true;
}

bool is_utf8(std::string_view s) { return well_formed_utf8(s); }

// The line and byte of the first byte that is not UTF-8, if any.
bool find_bad_utf8(std::string_view s, int64_t& line, size_t& offset) {
  line = 1;
  char32_t cp = 0;
  for (size_t i = 0; i < s.size();) {
    if (s[i] == '\n') ++line;
    const size_t at = i;
    if (!next_code_point(s, i, cp)) {
      offset = at;
      return true;
    }
  }
  return false;
}

// A word the shell takes as it stands.
std::string shell_quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// The command that converts the table into UTF-8 beside it: popes.tsv into
// popes.utf8.tsv.
std::string iconv_command(const std::string& from, const std::string& table) {
  const std::filesystem::path p(table);
  const std::filesystem::path out =
      p.parent_path() / (p.stem().string() + ".utf8" + p.extension().string());
  return "iconv -f " + from + " -t UTF-8 " + shell_quoted(table) + " > " +
         shell_quoted(out.string());
}

// "UTF-16" for a table that begins with a UTF-16 byte order mark; for one
// without that holds zero bytes, "UTF-16LE" or "UTF-16BE" by where they
// stand (the zero high bytes of ASCII characters).
std::optional<std::string> utf16_kind(std::string_view s) {
  if (s.substr(0, 2) == "\xFF\xFE" || s.substr(0, 2) == "\xFE\xFF") return "UTF-16";
  const size_t n = std::min<size_t>(s.size(), 4096);
  size_t even = 0, odd = 0;
  for (size_t i = 0; i < n; ++i) {
    if (s[i] == '\0') ++(i % 2 == 0 ? even : odd);
  }
  // UTF-16 text has a zero byte in every ASCII character (digits, tabs, line
  // ends), nearly all on one side; a stray zero in UTF-8 text is not that.
  const size_t zeros = even + odd;
  if (zeros == 0 || zeros * 8 < n || std::max(even, odd) * 10 < zeros * 9) return std::nullopt;
  return odd >= even ? "UTF-16LE" : "UTF-16BE";
}

// Where the three columns stand; or the name and one column of both years
// written as a range ("862-879").
struct Columns {
  size_t name = 0, from = 1, to = 2;
  std::optional<size_t> years;
};

// The first row that holds anything: a header when it names a column the
// import knows and does not hold two years where a data row has them (a
// header must then name all three); otherwise a data row. False when the
// header lacks a column.
bool read_header(const Row& row, bool& is_header, Columns& columns, Problems& problems) {
  int32_t y = 0, y2 = 0;
  const bool three_columns = row.fields.size() >= 3 &&
                             parse_year(row.fields[1], y) == YearFault::none &&
                             parse_year(row.fields[2], y) == YearFault::none;
  const bool range_column = row.fields.size() >= 2 && parse_range(row.fields[1], y, y2);
  const bool years_there = three_columns || range_column;
  // A data row of a name and a range: the years stand in one column.
  if (range_column && !three_columns) {
    is_header = false;
    columns.years = 1;
    return true;
  }
  std::optional<size_t> found[5];
  bool any = false;
  for (size_t c = 0; c < row.fields.size(); ++c) {
    const Column k = column_of(row.fields[c]);
    if (k == Column::none) continue;
    any = true;
    if (!found[static_cast<int>(k)]) found[static_cast<int>(k)] = c;
  }
  is_header = any && !years_there;
  if (!is_header) return true;
  const struct {
    Column k;
    const char* words;
  } kNeeded[] = {{Column::name, N_("имени")},
                 {Column::from, N_("первого года")},
                 {Column::to, N_("последнего года")}};
  std::string missing;
  const bool one_years_column = found[static_cast<int>(Column::years)] &&
                                !(found[static_cast<int>(Column::from)] &&
                                  found[static_cast<int>(Column::to)]);
  for (const auto& n : kNeeded) {
    if (found[static_cast<int>(n.k)]) continue;
    if (one_years_column && n.k != Column::name) continue;
    missing += (missing.empty() ? "" : "; ") + tr(n.words) + " (" + names_of(n.k) + ")";
  }
  if (!missing.empty()) {
    problems.add(row.line,
                 trf("в строке заголовка нет столбца {missing}; назовите столбец одним из этих "
                     "слов (подходит и название, которое начинается с одного из них и пробела: "
                     "\"начало правления\"), или назовите один столбец \"годы\", если годы "
                     "записаны в нём как 862-879",
                     {{"missing", missing}}));
    return false;
  }
  if (one_years_column) {
    columns.name = *found[static_cast<int>(Column::name)];
    columns.years = *found[static_cast<int>(Column::years)];
    return true;
  }
  columns = {*found[static_cast<int>(Column::name)], *found[static_cast<int>(Column::from)],
             *found[static_cast<int>(Column::to)], std::nullopt};
  return true;
}

// One year of an entry (which = 0 the first, 1 the last); `first_row` adds
// the hint for a header row whose names the import does not know.
std::optional<int32_t> entry_year(const std::string& cell, int which, bool first_row, int64_t line,
                                  Problems& problems) {
  const std::string value = encode_utf8(trim(decode(cell)));
  const std::string limits = std::to_string(kImportYearLimit);
  int32_t year = 0;
  switch (parse_year(cell, year)) {
    case YearFault::none:
      return year;
    case YearFault::empty:
      problems.add(line, which == 0 ? tr("первый год не указан; впишите его")
                                    : tr("последний год не указан; впишите его"));
      break;
    case YearFault::not_whole:
      problems.add(line,
                   trf(which == 0 ? N_("первый год \"{value}\" не целое число; напишите год "
                                       "цифрами")
                                  : N_("последний год \"{value}\" не целое число; напишите год "
                                       "цифрами"),
                       {{"value", value}}) +
                       (first_row ? tr("; если это строка заголовка, назовите столбцы: имя, от, до")
                                  : std::string()));
      break;
    case YearFault::out_of_range:
      problems.add(line, trf(which == 0 ? N_("первый год \"{value}\" вне пределов от -{limit} до "
                                             "{limit}; исправьте его")
                                        : N_("последний год \"{value}\" вне пределов от -{limit} "
                                             "до {limit}; исправьте его"),
                             {{"value", value}, {"limit", limits}}));
      break;
  }
  return std::nullopt;
}

// Both years of an entry from one cell written as a range.
bool range_years(const std::string& cell, int64_t line, Problems& problems, std::optional<int32_t>& from,
                 std::optional<int32_t>& to) {
  int32_t a = 0, b = 0;
  if (!parse_range(cell, a, b)) {
    problems.add(line, trf("годы \"{value}\" не читаются как первый и последний год через тире; "
                           "напишите их как 862-879",
                           {{"value", encode_utf8(trim(decode(cell)))}}));
    return false;
  }
  from = a;
  to = b;
  return true;
}

// The line of the list file for one data row, or nothing after saying why.
std::optional<std::string> entry_line(const Row& row, const Columns& col, bool first_row,
                                      const ImportSettings& settings, Problems& problems) {
  const size_t needed =
      (col.years ? std::max(col.name, *col.years) : std::max({col.name, col.from, col.to})) + 1;
  if (row.fields.size() < needed) {
    problems.add(row.line,
                 trnf("в строке {n} столбец, а нужно {needed} (имя, первый год, последний год); "
                      "допишите недостающие или запишите годы одним столбцом как 862-879",
                      "в строке {n} столбцов, а нужно {needed} (имя, первый год, последний год); "
                      "допишите недостающие или запишите годы одним столбцом как 862-879",
                      static_cast<int64_t>(row.fields.size()),
                      {{"needed", std::to_string(needed)}}));
    return std::nullopt;
  }
  for (size_t c : col.years ? std::vector<size_t>{col.name, *col.years}
                             : std::vector<size_t>{col.name, col.from, col.to}) {
    if (row.fields[c].size() > kCellLimit) {
      problems.add(row.line, trf("ячейка длиннее {limit} байт: это не имя и не год; проверьте, "
                                 "те ли столбцы взяты",
                                 {{"limit", std::to_string(kCellLimit)}}));
      return std::nullopt;
    }
  }
  const std::optional<std::string> name =
      list_name(row.fields[col.name], settings.yo_to_e, row.line, problems);
  std::optional<int32_t> from, to;
  if (col.years) {
    range_years(row.fields[*col.years], row.line, problems, from, to);
  } else {
    from = entry_year(row.fields[col.from], 0, first_row, row.line, problems);
    to = entry_year(row.fields[col.to], 1, first_row, row.line, problems);
  }
  if (!name || !from || !to) return std::nullopt;
  // Swapped years, or a digit lost: written as they stand (the run takes
  // them), said with the row to fix.
  if (*from > *to && (*name)[0] != '-') {
    problems.warn(row.line,
                  trf("первый год {from} больше последнего {to}: годы стоят в обратном порядке или "
                      "в одном из них пропущена цифра; исправьте строку таблицы и импортируйте её "
                      "снова с --force",
                      {{"from", std::to_string(*from)}, {"to", std::to_string(*to)}}));
  }
  return *name + ' ' + std::to_string(*from) + ' ' + std::to_string(*to) + "\r\n";
}

}  // namespace

ImportResult convert_table(std::string_view table, const ImportSettings& settings) {
  ImportResult result;
  Problems problems(result);
  const std::optional<std::string> utf16 = utf16_kind(table);
  if (utf16) {
    const std::string command = iconv_command(*utf16, settings.table_name);
    problems.add(0, trf("таблица в кодировке UTF-16, а нужна UTF-8: сохраните её как UTF-8 или "
                        "перекодируйте: {command} и импортируйте новый файл",
                        {{"command", command}}));
    return result;
  }
  if (table.substr(0, 3) == "\xEF\xBB\xBF") table.remove_prefix(3);
  // A zero byte is no character of a table; iconv would keep it.
  if (const size_t zero = table.find('\0'); zero != std::string_view::npos) {
    const int64_t line = 1 + std::count(table.begin(), table.begin() + static_cast<ptrdiff_t>(zero), '\n');
    problems.add(line, tr("нулевой байт (0x00): в тексте таблицы его не бывает, так выглядит "
                          "испорченный или не текстовый файл; уберите его или сохраните таблицу "
                          "заново как UTF-8"));
    return result;
  }

  const std::optional<std::string> header = header_line(settings, problems);

  int64_t bad_line = 0;
  size_t bad_offset = 0;
  if (find_bad_utf8(table, bad_line, bad_offset)) {
    char byte[8];
    std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(table[bad_offset]));
    const std::string command = iconv_command("CP1251", settings.table_name);
    problems.add(bad_line, trf("байт {byte} не из UTF-8: сохраните таблицу как UTF-8 или, если "
                               "она в CP1251, перекодируйте: {command} и импортируйте новый файл",
                               {{"byte", byte}, {"command", command}}));
    return result;
  }

  std::string list = header ? *header : std::string();
  RowReader reader(table, detect_delimiter(table));
  Row row;
  int64_t unclosed = 0;
  bool first_row = true;
  Columns columns;
  int64_t entries = 0;
  int64_t first_beyond = 0;  // the line of the first entry beyond the capacity
  while (reader.next(row, unclosed)) {
    if (unclosed != 0) {
      problems.add(unclosed, tr("кавычка в этой строке не закрыта до конца таблицы; закройте её"));
      break;
    }
    if (blank_row(row)) continue;
    if (first_row) {
      bool is_header = false;
      if (!read_header(row, is_header, columns, problems)) break;
      if (is_header) {
        first_row = false;
        continue;
      }
    }
    ++entries;
    if (entries > settings.capacity) {
      if (first_beyond == 0) first_beyond = row.line;
      continue;
    }
    const std::optional<std::string> line = entry_line(row, columns, first_row, settings, problems);
    first_row = false;
    if (!line) continue;
    ++((*line)[0] == '-' ? result.separators : result.names);
    list += *line;
    result.entry_rows.push_back(row.line);
  }
  if (first_beyond != 0) {
    problems.add(first_beyond,
                 trnf("в таблице {n} запись, а список вмещает {capacity} (имена и разделители "
                      "вместе); сократите таблицу",
                      "в таблице {n} записей, а список вмещает {capacity} (имена и разделители "
                      "вместе); сократите таблицу",
                      entries, {{"capacity", std::to_string(settings.capacity)}}));
  }
  // A list of no names would replace a real one (with --force) and give a
  // run that stops at once. Only said of a table with nothing else wrong: a
  // refused header stops the reading before its rows are counted.
  if (entries == 0 && !problems.any()) {
    problems.add(0, tr("в таблице нет ни одной записи (имя, первый год, последний год): пустой "
                       "список не записывается; впишите записи в таблицу"));
  }
  if (!problems.any()) result.list = std::move(list);
  return result;
}

namespace {

// ---------------------------------------------------------------------------
// The command

// A text for the person at the terminal, on stderr in the encoding of texts
// for people.
void tell(const std::string& text) { say_to_person("namelinks import: " + text + "\n"); }

std::string errno_text(int error) { return system_error_text(error); }

// Reads the whole table, at most kImportTableLimit bytes.
bool read_table(const std::string& path, std::string& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const int e = errno;
    tell(trf("не открывается таблица {path}: {detail}", {{"path", path}, {"detail", errno_text(e)}}));
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    tell(trf("{path}: это папка, а нужна таблица", {{"path", path}}));
    return false;
  }
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const int e = errno;
      ::close(fd);
      tell(trf("не читается таблица {path}: {detail}", {{"path", path}, {"detail", errno_text(e)}}));
      return false;
    }
    bytes.append(buf, static_cast<size_t>(n));
    if (bytes.size() > kImportTableLimit) {
      ::close(fd);
      tell(trf("таблица {path} больше {size} МБ: это не список имён",
               {{"path", path}, {"size", std::to_string(kImportTableLimit >> 20)}}));
      return false;
    }
  }
  ::close(fd);
  return true;
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// The name the list is written under when --output is not given.
std::string default_output(int32_t number) {
  return number == 1 || number == 2 ? "rv-spsk-" + std::to_string(number) + ".TXT" : "";
}

// The capacity of the list the output becomes: by the file name the run
// reads, otherwise by the list number; a list that is neither takes the
// larger capacity (no list holds more).
int32_t capacity_for(const std::string& output, int32_t number) {
  std::string base = std::filesystem::path(output).filename().string();
  for (char& c : base) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (base == "rv-spsk-1.txt") return cap::kWorkingEntries - 1;
  if (base == "rv-spsk-2.txt") return cap::kLinkingEntries - 1;
  if (number == 1) return cap::kWorkingEntries - 1;
  return cap::kLinkingEntries - 1;
}

void (*temp_written_hook)() = nullptr;

// Puts the finished bytes in place: through a new file beside the output,
// which then takes the output's name (with --force, replacing it at once, so
// that the old file stays whole until then; without, only if no file of
// that name has appeared meanwhile).
int write_list(const std::string& output, const std::string& bytes, bool force,
               const struct stat* existing) {
  namespace fs = std::filesystem;
  const fs::path out(output);
  const fs::path dir = out.parent_path().empty() ? fs::path(".") : out.parent_path();
  std::string temp = (dir / ("." + out.filename().string() + ".import-XXXXXX")).string();
  // The temporary file is in the table of begun files from its creation on,
  // so that an interruption removes it.
  sigset_t interruptions, before;
  sigemptyset(&interruptions);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&interruptions, sig);
  pthread_sigmask(SIG_BLOCK, &interruptions, &before);
  const int fd = ::mkstemp(temp.data());
  const int slot = fd >= 0 ? begun_file_opened(temp.c_str()) : -1;
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  // Whatever the end, the temporary name is no longer the import's to remove.
  struct Settled {
    int slot;
    ~Settled() { begun_file_dropped(slot); }
  } settled{slot};
  if (fd < 0) {
    const int e = errno;
    tell(trf("не записывается {file}: {detail}", {{"file", output}, {"detail", errno_text(e)}}));
    return 1;
  }
  mode_t mode;
  if (existing != nullptr) {
    mode = existing->st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  bool ok = ::fchmod(fd, mode) == 0 && write_all(fd, bytes);
  int e = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    e = errno;
  }
  if (ok && temp_written_hook != nullptr) temp_written_hook();
  if (ok) {
    if (force) {
      ok = ::rename(temp.c_str(), output.c_str()) == 0;
      e = errno;
    } else if (::link(temp.c_str(), output.c_str()) == 0) {
      ::unlink(temp.c_str());
    } else if (errno == EEXIST) {
      ::unlink(temp.c_str());
      tell(trf("файл {file} уже есть; чтобы заменить его, добавьте --force", {{"file", output}}));
      return 1;
    } else {
      // A file system without hard links: the name is free (checked before).
      ok = ::rename(temp.c_str(), output.c_str()) == 0;
      e = errno;
    }
  }
  if (!ok) {
    ::unlink(temp.c_str());
    tell(trf("не записывается {file}: {detail}; ничего не записано",
             {{"file", output}, {"detail", errno_text(e)}}));
    return 1;
  }
  return 0;
}

// The side file beside the list: the table row of every entry and the
// command that writes the list again. An aid: one that cannot be written is
// said, and the list stays written.
void write_source(const ImportOptions& o, const std::string& output, const ImportResult& result) {
  ImportSource source;
  source.table = o.table;
  source.command = "namelinks import " + shell_quoted(o.table) + " --number " +
                   std::to_string(o.number) + " --title " + shell_quoted(o.title) +
                   (o.output.empty() ? std::string() : " --output " + shell_quoted(o.output)) +
                   (o.yo_to_e ? " --yo-to-e" : "") + " --force";
  source.rows = result.entry_rows;
  const std::string name = import_source_name(output);
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out << format_import_source(source, result.list);
  out.close();
  if (out.fail()) {
    tell(trf("не записывается {file} (строки таблицы для namelinks check); список записан",
             {{"file", name}}));
  }
}

}  // namespace

namespace testing {
void on_import_temp_written(void (*hook)()) { temp_written_hook = hook; }
}  // namespace testing

int run_import(const ImportOptions& o) {
  // Ctrl-C, SIGTERM, SIGHUP: the temporary file goes, one line says so.
  install_interrupt_handlers();
  set_running_stage("import");
  const std::string output = o.output.empty() ? default_output(o.number) : o.output;
  std::string table;
  if (!read_table(o.table, table)) return 1;

  ImportSettings settings;
  settings.number = o.number;
  // A title typed on a console shown in CP866 arrives in CP866.
  settings.title = console_shown() == ConsoleShown::cp866 && !is_utf8(o.title)
                       ? cp866_to_utf8(o.title)
                       : o.title;
  settings.capacity = capacity_for(output, o.number);
  settings.yo_to_e = o.yo_to_e;
  settings.table_name = o.table;
  const ImportResult result = convert_table(table, settings);
  if (result.problem_count > 0) {
    for (const ImportProblem& p : result.problems) {
      const std::string where =
          p.line > 0    ? trf("{table}, строка {n}: ", {{"table", o.table}, {"n", std::to_string(p.line)}})
          : p.line == 0 ? o.table + ": "
                        : std::string();
      tell(where + p.text);
    }
    if (result.problem_count > static_cast<int64_t>(result.problems.size())) {
      tell(trnf("и ещё {n} ошибка того же рода", "и ещё {n} ошибок того же рода",
                result.problem_count - static_cast<int64_t>(result.problems.size()), {}));
    }
    tell(trf("файл {file} не записан", {{"file", output}}));
    return 1;
  }

  struct stat in_st {
  }, out_st{};
  const bool out_exists = ::stat(output.c_str(), &out_st) == 0;
  if (out_exists && ::stat(o.table.c_str(), &in_st) == 0 && in_st.st_dev == out_st.st_dev &&
      in_st.st_ino == out_st.st_ino) {
    tell(trf("{file}: это сама таблица; запишите список в другой файл (--output)",
             {{"file", output}}));
    return 1;
  }
  if (out_exists && S_ISDIR(out_st.st_mode)) {
    tell(trf("{file}: это папка; укажите имя файла (--output)", {{"file", output}}));
    return 1;
  }
  // The list takes the place of the name itself: a device, a FIFO or a
  // socket there would be replaced by a regular file (as root even
  // /dev/null), so only a regular file or a symbolic link is replaced.
  struct stat link_st {};
  const bool name_taken = ::lstat(output.c_str(), &link_st) == 0;
  const bool is_link = name_taken && S_ISLNK(link_st.st_mode);
  if (name_taken && !is_link && !S_ISREG(link_st.st_mode)) {
    const bool fifo = S_ISFIFO(link_st.st_mode);
    const bool socket = S_ISSOCK(link_st.st_mode);
    tell(trf(fifo     ? N_("{file}: это не обычный файл, а именованный канал (FIFO); список "
                           "пишется только в обычный файл: укажите другое имя (--output)")
             : socket ? N_("{file}: это не обычный файл, а сокет; список пишется только в "
                           "обычный файл: укажите другое имя (--output)")
                      : N_("{file}: это не обычный файл, а устройство; список пишется только в "
                           "обычный файл: укажите другое имя (--output)"),
             {{"file", output}}));
    return 1;
  }
  // What a symbolic link names stays as it is: the link gives way to the list.
  std::string link_target;
  if (is_link) {
    std::error_code ec;
    link_target = std::filesystem::read_symlink(output, ec).string();
  }
  if (name_taken && !o.force) {
    if (is_link) {
      tell(trf("файл {file} уже есть: это ссылка на {target}; чтобы заменить саму ссылку "
               "списком, добавьте --force ({target} останется как есть)",
               {{"file", output}, {"target", link_target}}));
    } else {
      tell(trf("файл {file} уже есть; чтобы заменить его, добавьте --force", {{"file", output}}));
    }
    return 1;
  }
  const bool keep_mode = out_exists && S_ISREG(out_st.st_mode);
  if (write_list(output, result.list, o.force, keep_mode ? &out_st : nullptr) != 0) return 1;
  write_source(o, output, result);
  if (is_link) {
    tell(trf("ссылка {file} на {target} заменена списком; {target} не изменён",
             {{"file", output}, {"target", link_target}}));
  }
  for (const ImportProblem& w : result.warnings) {
    tell(trf("{table}, строка {n}: предупреждение: {text}",
             {{"table", o.table}, {"n", std::to_string(w.line)}, {"text", w.text}}));
  }
  if (result.warning_count > static_cast<int64_t>(result.warnings.size())) {
    tell(trnf("и ещё {n} такое же предупреждение", "и ещё {n} таких же предупреждений",
              result.warning_count - static_cast<int64_t>(result.warnings.size()), {}));
  }
  tell(trf("записан {file}: список {number}, {names} и {separators}",
           {{"file", output},
            {"number", std::to_string(o.number)},
            {"names", trnf("{n} имя", "{n} имён", result.names, {})},
            {"separators", trnf("{n} разделитель", "{n} разделителей", result.separators, {})}}));
  return 0;
}

void add_import_command(CLI::App& app, int& status) {
  auto options = std::make_shared<ImportOptions>();
  CLI::App* cmd = app.add_subcommand(
      "import",
      tr("Составить файл списка (rv-spsk-1.TXT, rv-spsk-2.TXT) из таблицы TSV или CSV в UTF-8"));
  cmd->set_help_flag("-h,--help", tr("показать эту справку"));
  cmd->add_option("TABLE", options->table, tr("таблица TSV или CSV в UTF-8"))->required()->type_name(tr("ТАБЛИЦА"));
  cmd->add_option("-n,--number", options->number, tr("номер списка, 0..9999"))
      ->required()
      ->check(CLI::Range(0, 9999).description(""));
  cmd->add_option("-t,--title", options->title, tr("название списка, до 64 знаков"))->required();
  cmd->add_option("-o,--output", options->output,
                  tr("файл списка; без него rv-spsk-1.TXT или rv-spsk-2.TXT по номеру 1 или 2"));
  cmd->add_flag("-f,--force", options->force, tr("заменить уже существующий файл"));
  cmd->add_flag("--yo-to-e", options->yo_to_e, tr("писать в именах е вместо ё"));
  cmd->footer(
      tr("В таблице три столбца: имя, первый год, последний год: либо первые три\n"
         "столбца, либо столбцы, названные так в строке заголовка (имя, от, до, начало,\n"
         "конец или name, from, to, start, end и похожие названия, также с продолжением:\n"
         "\"Начало правления\"; прочие столбцы не берутся). Годы можно записать и\n"
         "одним столбцом как 862-879 (или 862 - 879, 862–879). Разделитель полей\n"
         "(табуляция, точка с запятой или запятая) узнаётся по первой строке, поля\n"
         "могут быть в кавычках \"...\". Пробелы внутри имени становятся '_', имя,\n"
         "начинающееся с '-', разделяет список. Годы - целые числа. Латинские буквы\n"
         "вперемешку с русскими (Климeнт с латинской e, Лев I) не берутся: в таблицах\n"
         "букв только русские буквы. Если первый год больше последнего, об этом\n"
         "предупреждается со строкой таблицы.\n"
         "Файл пишется, только если верны все строки; иначе каждая ошибка называется\n"
         "со своей строкой, и ничего не пишется. Существующий файл заменяется только\n"
         "с --force. Рядом со списком пишется файл <список>.source: из какой строки\n"
         "таблицы пришла каждая запись (по нему namelinks check называет строку\n"
         "таблицы). В рабочем списке (rv-spsk-1.TXT, список 1) не больше 7699 записей,\n"
         "в связывающем - 8999 (вместе с разделителями).\n"
         "\n"
         "Пример:\n"
         "  namelinks import popes.tsv --number 1 --title \"Папы римские\"\n"
         "\n"
         "Код завершения: 0 записано, 1 отказ, 2 ошибка в командной строке.\n"));
  cmd->callback([options, &status] {
    if (options->output.empty() && default_output(options->number).empty()) {
      throw CLI::ValidationError("--output",
                                 tr("для номера списка не 1 и не 2 укажите --output"));
    }
    status = run_import(*options);
  });
}

}  // namespace nl
