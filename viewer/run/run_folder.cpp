/*
 * Collects what a run's folder shows about it into one RunFolder value, and holds the text, year
 * and tick helpers used on that data. A folder read goes from the list headers, parameters and
 * current thresholds to the file names, from which the histogram copy and the matrix passes are
 * built, and ends with warnings that compare those earlier results. File contents are first read
 * whole and then parsed from memory by the core library's readers or by parsers here. A failed
 * part leaves a problem key, a message or an empty optional, and the reading goes on with the next
 * part.
 */
#include "viewer/run/run_folder.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "io/record_io.hpp"
#include "io/utf8.hpp"
#include "matrix/51_sviazi.hpp"
#include "viewer/run/input_file.hpp"
#include "viewer/run/recompute.hpp"

namespace nl::view {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> read_whole(const fs::path& p) { return read_whole_file(p); }

// The message of a reader of the core library, as a plain text.
template <class F>
std::string failure_of(F&& read) {
  try {
    read();
  } catch (const StopRun& s) {
    // An empty result is the caller's sign of success, so a stop that carries no text has to come
    // back as some word.
    return s.message.empty() ? "stop" : s.message;
  } catch (const IoFailure& e) {
    return e.what();
  } catch (const std::exception& e) {
    return e.what();
  }
  return std::string();
}

// The header record gives the number and title, then records are read until the end of the text.
// When an entry is damaged, the counts and years gathered up to it stay in the result beside the
// problem.
ListHeader read_list_header(const fs::path& dir, const std::string& file) {
  ListHeader h;
  h.file = file;
  const std::optional<std::string> contents = read_whole(dir / file);
  if (!contents) {
    h.problem = {"list-missing", {file}};
    return h;
  }
  InFile in = InFile::memory(*contents, file);
  std::string title;
  if (in.read_status({h.number, text(title, 64)}) != kReadOk) {
    h.problem = {"list-header", {file}};
    return h;
  }
  h.title = console_text_to_utf8(rtrim(title));
  for (;;) {
    std::string name;
    float from = 0, to = 0;
    const int status = in.read_status({text(name, 60), from, to});
    // A negative status is the normal end of the list; a positive one is a damaged record,
    // reported by its place counted from 1, so a failure after 12 good entries names entry 13.
    if (status < 0) break;
    if (status > 0) {
      h.problem = {"list-entry", {file, std::to_string(h.entries + 1)}};
      return h;
    }
    ++h.entries;
    const size_t first = name.find_first_not_of(' ');
    // An entry whose first non-blank character is '-' is a separator. It is counted in entries as
    // well, and its years take part in first_year and last_year like those of a name.
    if (first != std::string::npos && name[first] == '-') ++h.separators;
    // Truncated toward zero, as the list reader does; a year beyond the
    // 32-bit range is shown as 0 rather than cast.
    const auto whole = [](float y) {
      // The range test must come before the cast, since casting a float that does not fit int32_t
      // is undefined in C++. 1066.7 gives 1066, while 3e9 or a NaN gives 0.
      return std::isfinite(y) && std::fabs(y) < 2e9f ? static_cast<int32_t>(y) : 0;
    };
    if (h.entries == 1) h.first_year = whole(from);
    // Overwritten by each entry, so it ends as the last entry's closing year.
    h.last_year = whole(to);
  }
  return h;
}

// A file whose time cannot be read gets the earliest possible time, so comparisons place it before
// files with a real one.
fs::file_time_type mtime(const fs::path& p) {
  std::error_code ec;
  const auto t = fs::last_write_time(p, ec);
  return ec ? fs::file_time_type::min() : t;
}

// Where a threshold file the matrix pass's reader refuses goes wrong, as a
// person would find it: the record and the reason. (The thresholds of a file
// the reader takes always come from the reader itself.)
std::string explain_threshold_file(std::string_view contents) {
  // Split at line feeds with a trailing carriage return dropped, so record numbers in the messages
  // match the lines seen in an editor. A final line feed adds one empty record.
  std::vector<std::string> records;
  for (size_t start = 0; start <= contents.size();) {
    size_t end = contents.find('\n', start);
    if (end == std::string_view::npos) end = contents.size();
    std::string r(contents.substr(start, end - start));
    if (!r.empty() && r.back() == '\r') r.pop_back();
    records.push_back(r);
    start = end + 1;
    if (end == contents.size()) break;
  }
  auto items = [](const std::string& r) {
    std::vector<std::string> out;
    std::string cur;
    // The added blank closes the last item. Runs of separators yield no empty items, which is what
    // allows it[0][0] to be read below once the list is known not to be empty.
    for (char c : r + " ") {
      if (c == ' ' || c == '\t' || c == ',') {
        if (!cur.empty()) out.push_back(cur);
        cur.clear();
      } else {
        cur += c;
      }
    }
    return out;
  };
  auto whole = [](const std::string& v) {
    size_t i = !v.empty() && (v[0] == '-' || v[0] == '+') ? 1 : 0;
    // A lone sign fails because no digit follows it. Eleven characters are enough for the longest
    // 32-bit value, -2147483648.
    return i < v.size() && v.size() <= 11 && std::all_of(v.begin() + static_cast<long>(i), v.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  // One position shared by to_marker and the loops below: to_marker leaves it on the record after
  // the marker, and the search only moves forward.
  size_t i = 0;
  auto to_marker = [&]() {
    for (; i < records.size(); ++i) {
      const auto it = items(records[i]);
      if (!it.empty() && it[0][0] == '#') {
        ++i;
        return true;
      }
    }
    return false;
  };
  if (!to_marker()) return "no marker record (a record beginning with #) in the file";
  while (i < records.size() && items(records[i]).empty()) ++i;
  if (i >= records.size()) return "the file ends after the first marker, before the threshold";
  const auto first = items(records[i]);
  if (!whole(first[0])) return "record " + std::to_string(i + 1) + ": \"" + first[0].substr(0, 20) + "\" is not a whole number";
  const long t = std::stol(first[0]);
  // A first value within 0..200 ends the check with nothing to report. With another value, such as
  // -1 or 201, three groups of seven thresholds must follow, each after its own marker.
  if (t >= 0 && t <= 200) return "";
  ++i;
  for (int group = 1; group <= 3; ++group) {
    if (!to_marker()) return "the file ends before the marker of group " + std::to_string(group) + " (classes " +
                             std::to_string(7 * group - 7) + ".." + std::to_string(7 * group - 1) + ")";
    int got = 0;
    // The seven values may be spread over several records, and items after the seventh are
    // ignored. A marker met too early is reported as not a whole number. Group 2 stands for
    // classes 7..13.
    for (; i < records.size() && got < 7; ++i) {
      for (const std::string& v : items(records[i])) {
        if (got == 7) break;
        if (!whole(v)) return "record " + std::to_string(i + 1) + ": \"" + v.substr(0, 20) + "\" is not a whole number (group " +
                              std::to_string(group) + ")";
        ++got;
      }
    }
    if (got < 7) return "the file ends in group " + std::to_string(group) + " after " + std::to_string(got) + " of its 7 thresholds";
  }
  return "";
}

}  // namespace

std::optional<std::string> read_whole_file(const fs::path& p) { return read_input_file(p); }

std::string console_text_to_utf8(std::string_view text) {
  return code_page_to_utf8(kCp866UpperHalf, text);
}
std::string cp1251_to_utf8(std::string_view text) {
  return code_page_to_utf8(kCp1251UpperHalf, text);
}

// Works byte by byte, so a letter that takes two bytes in UTF-8 becomes two underscores, and
// different names can give the same result.
std::string shell_safe(std::string_view name) {
  std::string out;
  for (char c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                       c == '_' || c == '-';
    out += plain ? c : '_';
  }
  return out;
}

std::optional<std::array<int32_t, 21>> thresholds_of_report(std::string_view report) {
  // " Пороги: " (CP1251, nine characters), then 21 fields of 4.
  const std::string_view marker = "\xCF\xEE\xF0\xEE\xE3\xE8: ";
  const size_t at = report.find(marker);
  // The marker must have at least one character before it, since the record begins with a blank.
  if (at == std::string_view::npos || at < 1) return std::nullopt;
  const size_t start = at + marker.size();
  size_t end = report.find_first_of("\r\n", start);
  if (end == std::string_view::npos) end = report.size();
  const std::string_view rest = report.substr(start, end - start);
  // 21 fields of 4 characters need 84; a shorter record is refused whole rather than filled with
  // zeros.
  if (rest.size() < 84) return std::nullopt;
  std::array<int32_t, 21> t{};
  for (size_t c = 0; c < 21; ++c) {
    // Fields are cut by position, because full ones may touch: "-100 200" is -100 and 200. After
    // the leading blanks and an optional '-', only digits are accepted, so a blank field or one
    // with a trailing blank refuses the report.
    std::string_view f = rest.substr(4 * c, 4);
    while (!f.empty() && f.front() == ' ') f.remove_prefix(1);
    bool neg = !f.empty() && f.front() == '-';
    if (neg) f.remove_prefix(1);
    if (f.empty()) return std::nullopt;
    int32_t v = 0;
    for (char ch : f) {
      if (ch < '0' || ch > '9') return std::nullopt;
      v = v * 10 + (ch - '0');
    }
    t[c] = neg ? -v : v;
  }
  return t;
}

std::vector<StrongLinkRow> parse_strong_links(std::string_view contents, std::string_view name) {
  InFile in = InFile::memory(std::string(contents), std::string(name));
  std::vector<StrongLinkRow> rows;
  for (;;) {
    int32_t d = 0;
    float years = 0, share = 0;
    const int status = in.read_status({d, years, share});
    if (status < 0) break;
    // Infinite or NaN values are treated like a record that does not parse, so callers get finite
    // numbers only.
    if (status > 0 || !std::isfinite(years) || !std::isfinite(share))
      throw std::runtime_error(std::string(name) + ": record " + std::to_string(rows.size() + 1) +
                               ": not three numbers (distance, years, share)");
    rows.push_back({d, years, share});
  }
  // The exact count lets callers index the rows without a check of their own, as bucket_years()
  // does.
  if (rows.size() != 620)
    throw std::runtime_error(std::string(name) + ": " + std::to_string(rows.size()) +
                             " records where 620 are written");
  return rows;
}

std::vector<int64_t> nice_ticks(double from, double to, int most) {
  std::vector<int64_t> out;
  if (!(to > from) || most < 1) return out;
  const int64_t span = static_cast<int64_t>(std::ceil(to - from));
  int64_t step = 1;
  for (int64_t p = 1;; p *= 10) {
    bool found = false;
    for (int64_t m : {1, 2, 5}) {
      // Rounds the number of steps up and takes the first step that gives at most `most` of them.
      // For 0..620 and most 7, a step of 50 needs 13 and 100 needs 7, so 100 is chosen. Both ends
      // can be ticks, so 0..700 gives 8 marks.
      if ((span + m * p - 1) / (m * p) <= most) {
        step = m * p;
        found = true;
        break;
      }
    }
    if (found) break;
  }
  // Starts at the first multiple of the step not below `from`: with step 100, 130 starts at 200
  // and -130 at -100.
  for (int64_t v = static_cast<int64_t>(std::ceil(from / static_cast<double>(step))) * step;
       static_cast<double>(v) <= to; v += step)
    out.push_back(v);
  return out;
}

std::vector<int64_t> year_ticks(double from, double to, int most) {
  if (!(to > from) || most < 1) return {};
  // Steps are tried from the finest up until the marks fit. For 1000..1800 and most 10, a step of
  // 50 gives 17 marks and 100 gives 9, so the centuries are returned.
  for (int64_t step : {50, 100, 200, 250, 500, 1000, 2000, 2500, 5000, 10000}) {
    std::vector<int64_t> out;
    for (int64_t v = static_cast<int64_t>(std::ceil(from / static_cast<double>(step))) * step;
         static_cast<double>(v) <= to; v += step)
      out.push_back(v);
    if (out.size() < 2 && step == 50) return nice_ticks(from, to, most);
    if (static_cast<int>(out.size()) <= most) return out;
  }
  return nice_ticks(from, to, most);
}

bool labelled_year(int64_t year, const std::vector<int64_t>& marks) {
  // The spacing is read from the first two marks. With marks 1000, 1050, 1100 the year 1050 has no
  // label; at other spacings, or with fewer than two marks, every year has one.
  return marks.size() < 2 || marks[1] - marks[0] != 50 || year % 100 == 0;
}

std::optional<BucketYears> bucket_years(const RunFolder& folder, const MatrixPass& pass) {
  const auto log = read_whole(folder.dir / "temp-53m.txt");
  if (!log || pass.strong_links.empty()) return std::nullopt;
  const size_t at = log->find("LIST EXPANDS TIME FROM");
  if (at == std::string::npos) return std::nullopt;
  double first = 0, last = 0;
  char to[8] = {};
  // 22 is the length of the phrase searched for. The word "TO" and the second year are read only
  // to confirm the layout; the year itself is not used.
  if (std::sscanf(log->c_str() + at + 22, "%lf %7s %lf", &first, to, &last) != 3 || std::string(to) != "TO")
    return std::nullopt;
  const auto table = read_whole(pass.strong_links);
  if (!table) return std::nullopt;
  try {
    const std::vector<StrongLinkRow> rows = parse_strong_links(*table, pass.strong_links.filename().string());
    // Row 1 exists because parse_strong_links() throws unless there are 620 rows.
    return BucketYears{first, rows[1].years};
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

RunFolder read_run_folder(const fs::path& dir_in) {
  RunFolder r;
  std::error_code ec;
  r.dir = fs::absolute(dir_in, ec).lexically_normal();
  // After a failure absolute() gives no usable path, so the folder is taken as the caller wrote
  // it.
  if (ec) r.dir = dir_in;
  if (r.dir.has_relative_path() && r.dir.filename().empty()) r.dir = r.dir.parent_path();  // no trailing "/"
  const fs::path& dir = r.dir;

  r.lists[0] = read_list_header(dir, "rv-spsk-1.TXT");
  r.lists[1] = read_list_header(dir, "rv-spsk-2.TXT");

  if (const auto params = read_whole(dir / "rv-param.txt")) {
    // The reader writes a log and console text as it goes; memory streams take both, so neither
    // the folder nor the screen receives them.
    OutFile log = OutFile::memory(), console = OutFile::memory();
    InFile in = InFile::memory(*params, "rv-param.txt");
    LinkParameters p;
    const std::string why = failure_of([&] { p = read_link_parameters(in, log, console); });
    // Stored only after a complete read, so a half-filled set of parameters never reaches the
    // result.
    if (why.empty()) r.parameters = p;
    else r.parameters_problem = why;
  } else {
    r.parameters_problem = "missing";
  }

  if (const auto porog = read_whole(dir / "rv-porog.txt")) {
    InFile in = InFile::memory(*porog, "rv-porog.txt");
    ThresholdFile t;
    const std::string why = failure_of([&] { t = read_threshold_file(in); });
    if (why.empty()) {
      r.current.read = true;
      r.current.thresholds = t.thresholds;
      r.current.common = t.common;
    } else {
      const std::string where = explain_threshold_file(*porog);
      // The reader's own message stays first, and the located record is added when the second look
      // finds one.
      r.current.problem = where.empty() ? why : why + ": " + where;
    }
  } else {
    r.current.problem = "missing";
  }

  // The folder's files by name.
  std::vector<fs::path> files;
  // With the error code passed, a folder that cannot be opened gives an empty loop instead of an
  // exception.
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.is_regular_file(ec)) files.push_back(e.path());
  // Directory order is unspecified; sorting makes the choices below the same each time.
  std::sort(files.begin(), files.end());

  const std::optional<std::string> rvd = read_whole(dir / "rvd.txt");
  fs::file_time_type copy_time = fs::file_time_type::min();
  for (const fs::path& p : files) {
    const std::string name = p.filename().string();
    // The lengths are "$rvd", a 27-character stem and ".txt", 35 in all, so the extension starts
    // at 31.
    if (name.size() == 4 + 27 + 4 && name.rfind("$rvd", 0) == 0 && name.substr(31) == ".txt" && rvd) {
      const auto contents = read_whole(p);
      // Only a copy equal to rvd.txt byte for byte can name the run. Of several equal copies the
      // newest wins, and at equal times the later name.
      if (contents && *contents == *rvd && mtime(p) >= copy_time) {
        copy_time = mtime(p);
        r.histogram_copy = name;
        r.stem_text = name.substr(4, 27);
        r.stem = parse_result_stem(r.stem_text);
      }
    }
  }

  // Matrix passes: "#<key>.bmp", "@<key>.bmp", "$<key>.txt", "$gist_m_y<key>.txt".
  auto pass_of = [&r](const std::string& key) -> MatrixPass& {
    for (MatrixPass& m : r.passes)
      if (m.key == key) return m;
    // Adding a pass can move the vector's elements, so a returned reference is to be used before
    // the next call.
    r.passes.push_back(MatrixPass{key, key.substr(0, 27), {}, {}, {}, {}, {}, {}});
    return r.passes.back();
  };
  auto is_key = [](std::string_view k) {
    // The key is the 27-character stem, an underscore and 18 characters, each a digit or an
    // asterisk.
    if (k.size() != 46 || k[27] != '_' || !parse_result_stem(k.substr(0, 27))) return false;
    return std::all_of(k.begin() + 28, k.end(), [](char c) { return (c >= '0' && c <= '9') || c == '*'; });
  };
  for (const fs::path& p : files) {
    const std::string name = p.filename().string();
    // The length of 51 is one sign, the 46-character key and the extension. Testing it first keeps
    // the substr() calls within the name.
    if (name.size() == 51 && (name[0] == '#' || name[0] == '@') && name.substr(47) == ".bmp" &&
        is_key(name.substr(1, 46))) {
      MatrixPass& m = pass_of(name.substr(1, 46));
      (name[0] == '#' ? m.bw_image : m.grey_image) = p;
    } else if (name.size() == 51 && name[0] == '$' && name.substr(47) == ".txt" && is_key(name.substr(1, 46))) {
      pass_of(name.substr(1, 46)).report = p;
    } else if (name.size() == 59 && name.rfind("$gist_m_y", 0) == 0 && name.substr(55) == ".txt" &&
               is_key(name.substr(9, 46))) {
      pass_of(name.substr(9, 46)).strong_links = p;
    }
  }
  // Passes were added as file names turned up, with '#' names before '$' and '@' ones, so their
  // order did not follow the keys.
  std::sort(r.passes.begin(), r.passes.end(),
            [](const MatrixPass& a, const MatrixPass& b) { return a.key < b.key; });
  for (MatrixPass& m : r.passes) {
    if (m.report.empty()) continue;
    const auto text = read_whole(m.report);
    if (text) m.thresholds = thresholds_of_report(*text);
  }

  // Warnings: a histogram older than what it was made from, stems that
  // disagree with the parameters or the list headers.
  if (rvd) {
    const auto t = mtime(dir / "rvd.txt");
    for (const char* input : {"rv-spsk-1.TXT", "rv-spsk-2.TXT", "rv-param.txt"})
      if (fs::exists(dir / input) && mtime(dir / input) > t) r.warnings.push_back({"warn-stale", {input}});
    // Without an equal copy r.stem is empty too, and the stem comparisons below are skipped.
    if (r.histogram_copy.empty()) r.warnings.push_back({"warn-no-copy", {}});
  }
  if (r.stem && r.parameters) {
    if (r.stem->k != r.parameters->k)
      r.warnings.push_back({"warn-stem-k", {std::to_string(r.stem->k), std::to_string(r.parameters->k)}});
    if (r.stem->np != r.parameters->np)
      r.warnings.push_back({"warn-stem-np", {std::to_string(r.stem->np), std::to_string(r.parameters->np)}});
  }
  if (r.stem) {
    for (int l = 0; l < 2; ++l) {
      const int32_t in_stem = l == 0 ? r.stem->list_number_1 : r.stem->list_number_2;
      // A list with any problem is left out here, since its own problem is already recorded.
      if (r.lists[l].problem.key.empty() && r.lists[l].number != in_stem)
        r.warnings.push_back(
            {"warn-stem-list", {r.lists[l].file, std::to_string(in_stem), std::to_string(r.lists[l].number)}});
    }
  }
  return r;
}

}  // namespace nl::view
