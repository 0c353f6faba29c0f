#include "tools/check.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>

#include "histogram/41_norma.hpp"
#include "io/marker_search.hpp"
#include "io/record_io.hpp"
#include "io/terminal.hpp"
#include "io/texts.hpp"
#include "links/link_parameters.hpp"
#include "lists/10_uprcod.hpp"
#include "lists/list_files.hpp"
#include "lists/name_dictionary.hpp"
#include "lists/name_letters.hpp"
#include "matrix/52_lg.hpp"
#include "matrix/threshold_file.hpp"
#include "state/list_tables.hpp"
#include "tools/display_text.hpp"
#include "tools/explanations.hpp"

namespace nl {

namespace fs = std::filesystem;

int CheckResult::errors() const {
  return static_cast<int>(std::count_if(findings.begin(), findings.end(),
                                        [](const Finding& f) { return f.error; }));
}
int CheckResult::warnings() const { return static_cast<int>(findings.size()) - errors(); }

namespace {

// Findings of one kind in one file beyond this many are summed up in one line.
constexpr int kSameKindShown = 10;

// A year or a parameter as a person writes it.
std::string number_text(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

class Checker {
 public:
  explicit Checker(std::string folder) : folder_(std::move(folder)) {}
  CheckResult run();

 private:
  // The bytes of an input file, or nullopt with its finding when it is not
  // there (`error`: whether the run then fails).
  std::optional<std::string> input(const std::string& name, bool error);
  void add(Finding f, bool error);
  void add_capped(Finding f, bool error);
  void check_list(int list, const std::string& bytes);
  void check_letter_table(const std::string& name, const std::string& bytes, int capacity,
                          const char* code_page);
  void check_names();
  void check_segments();
  void check_positions(const ListTables& letters_done);
  void check_parameters(const std::string& bytes);
  void check_thresholds(const std::string& bytes);
  void check_utf8_lists();
  void check_more_entries(int list, const std::string& bytes, const ListFile& f);
  // A file of the folder as a shell word: the bare name in the current
  // folder, the path otherwise.
  std::string shell_path(const std::string& name) const;
  std::string recode_command(const std::string& file, const char* title_from,
                             const char* names_from) const;
  std::string iconv_command(const std::string& file, const char* from, const char* to) const;

  std::string folder_;
  CheckResult result_;
  std::map<std::pair<std::string, std::string>, int> counted_;  // (file, kind) -> findings
  std::optional<ListFile> lists_[3];
  bool list_utf8_[3] = {false, false, false};
  std::optional<LetterFile> small_, capital_;
  int32_t k_ = -1;  // the window half-width, when the parameters could be read
  bool tables_utf8_ = false;  // a letter table in UTF-8 makes every letter foreign
};

// A word the shell takes as it stands.
std::string shell_quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string Checker::shell_path(const std::string& name) const {
  if (folder_ == ".") return shell_quoted(name);
  return shell_quoted((fs::path(folder_) / name).string());
}

// The command that fixes a file of the wrong code page, the title (first
// line) and the names (the rest) each to their own.
std::string Checker::recode_command(const std::string& file, const char* title_from,
                                    const char* names_from) const {
  const std::string q = shell_path(file);
  std::string head = "head -n 1 " + q;
  if (title_from) head += std::string(" | iconv -f ") + title_from + " -t CP866";
  std::string tail = "tail -n +2 " + q;
  if (names_from) tail += std::string(" | iconv -f ") + names_from + " -t CP1251";
  return "{ " + head + "; " + tail + "; } > " + q + ".new && mv " + q + ".new " + q;
}

std::string Checker::iconv_command(const std::string& file, const char* from,
                                   const char* to) const {
  const std::string q = shell_path(file);
  return std::string("iconv -f ") + from + " -t " + to + " " + q + " > " + q + ".new && mv " + q +
         ".new " + q;
}

void Checker::add(Finding f, bool error) {
  f.error = error;
  result_.findings.push_back(std::move(f));
}

void Checker::add_capped(Finding f, bool error) {
  const int n = ++counted_[{f.file, f.kind}];
  if (n <= kSameKindShown) add(std::move(f), error);
}

std::optional<std::string> Checker::input(const std::string& name, bool error) {
  const fs::path path = fs::path(folder_) / name;
  std::error_code ec;
  if (fs::is_regular_file(path, ec)) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes;
    if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.is_open() || in.bad()) {
      add(Finding{"io.read", true, name, 0, "", tr("нет права на чтение или ошибка чтения"), {}},
          error);
      return std::nullopt;
    }
    return bytes;
  }
  const bool console_alphabet = name == "azbuka_win.txt" || name == "azbuka_dos.txt";
  // A folder or a device by that name: the run cannot read it. A console
  // alphabet that is a folder or a FIFO ends the run at once (it is opened
  // before the dialogue begins).
  if (fs::exists(path, ec)) {
    const bool fails = fs::is_directory(path, ec) || fs::is_fifo(path, ec);
    add(Finding{"check.not_file", true, name, 0, "", "", {}}, error || (console_alphabet && fails));
    return std::nullopt;
  }
  // A symbolic link that leads nowhere (or round in a loop). A console
  // alphabet is then created where the link points, when that folder is
  // there; otherwise the run fails at its open.
  if (fs::is_symlink(path, ec)) {
    const fs::path target = fs::read_symlink(path, ec);
    const fs::path resolved = target.is_absolute() ? target : path.parent_path() / target;
    const fs::path folder = resolved.parent_path().empty() ? fs::path(".") : resolved.parent_path();
    std::error_code loop;
    [[maybe_unused]] const fs::file_status followed = fs::status(path, loop);
    const bool creatable = loop != std::errc::too_many_symbolic_link_levels && fs::is_directory(folder, ec);
    if (error || (console_alphabet && !creatable)) {
      add(Finding{"check.broken_link", true, name, 0, "", "", {target.string()}}, true);
      return std::nullopt;
    }
  }
  // The same name in other letter case?
  std::string other;
  for (const fs::directory_entry& e : fs::directory_iterator(folder_, ec)) {
    const std::string found = e.path().filename().string();
    if (found.size() == name.size() && e.is_regular_file(ec) &&
        std::equal(found.begin(), found.end(), name.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) ==
                 std::tolower(static_cast<unsigned char>(b));
        })) {
      other = found;
    }
  }
  Finding f;
  f.file = name;
  if (!other.empty()) {
    f.kind = "check.case";
    f.args = {other, shell_path(other), shell_path(name)};
  } else if (name == "azbuka_win.txt" || name == "azbuka_dos.txt") {
    f.kind = "check.alphabet_missing";
  } else if (name == "rv-porog.txt") {
    f.kind = "check.porog_missing";
  } else {
    f.kind = "file.missing";
  }
  add(std::move(f), error);
  return std::nullopt;
}


// Which code page the high bytes of the names look like: the CP1251 letters
// are C0..FF, A8, B8; the CP866 ones 80..AF, E0..F1, with B0..DF box drawing.
struct HighBytes {
  int cp1251_only = 0;  // C0..DF, F2..FF: letters in CP1251, no letters in CP866
  int cp866_only = 0;   // 80..AF: letters in CP866, rare signs in CP1251
};
HighBytes high_bytes(std::string_view s) {
  HighBytes h;
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 0xC0 && c <= 0xDF) || c >= 0xF2) ++h.cp1251_only;
    else if (c >= 0x80 && c <= 0xAF) ++h.cp866_only;
  }
  return h;
}

void Checker::check_list(int list, const std::string& bytes) {
  const std::string name = list == 1 ? "rv-spsk-1.TXT" : "rv-spsk-2.TXT";
  const int32_t limit = list == 1 ? cap::kWorkingEntries : cap::kLinkingEntries;
  InFile in = InFile::memory(bytes, name);
  ListFile f = read_list_file(in, list, limit);

  list_utf8_[list] = looks_utf8_cyrillic(bytes);
  if (list_utf8_[list]) {
    // Said when both lists are read (check_utf8_lists).
  } else {
    std::string names;
    for (const ListEntry& e : f.entries) names += e.name;
    const HighBytes h = high_bytes(names);
    if (h.cp866_only > h.cp1251_only) {
      add(Finding{"check.cp866", false, name, 0, "", "", {recode_command(name, nullptr, "CP866")}},
          false);
    }
    const HighBytes t = high_bytes(f.title);
    if (f.failure.kind != "list.header" && t.cp1251_only > t.cp866_only) {
      add(Finding{"check.title_cp1251", false, name, f.header_record, "", "",
                  {recode_command(name, "CP1251", nullptr)}},
          false);
    }
  }
  if (f.failure.kind == "list.entry" || f.failure.kind == "list.year_range") {
    add_capped(f.failure, true);
    check_more_entries(list, bytes, f);
  } else if (!f.failure.empty()) {
    add(f.failure, true);
  }
  if (f.failure.kind == "list.header") return;
  if (f.title_cut) add(Finding{"check.title_cut", false, name, f.header_record, "", "", {}}, false);
  if (f.failure.empty() && f.entries_read == 0 && f.unfinished.empty()) {
    add(Finding{"check.no_entries", true, name, 0, "", "", {}}, true);
  }
  if (!f.unfinished.empty()) add(f.unfinished, true);
  if (f.failure.empty() && f.entries_read + 1 > limit) {
    add(Finding{"list.size", true, name, 0, "", "",
                {std::to_string(f.entries_read), std::to_string(limit - 1)}},
        true);
  }

  // The segments between separators, as indices of their entries.
  auto is_separator_entry = [](const ListEntry& e) {
    const size_t b = e.name.find_first_not_of(' ');
    return b != std::string::npos && e.name[b] == '-';
  };
  std::vector<std::vector<size_t>> segments(1);
  for (size_t i = 0; i < f.entries.size(); ++i) {
    if (is_separator_entry(f.entries[i])) segments.emplace_back();
    else segments.back().push_back(i);
  }

  // A year far from two neighbours of its segment, which lie close together
  // (the nearest on each side, or the two nearest on one side at a segment's
  // end): likely a typo. First years and last years each on their own.
  std::vector<bool> odd(f.entries.size(), false);
  constexpr double kFar = 300.0;
  for (const std::vector<size_t>& seg : segments) {
    const size_t n = seg.size();
    if (n < 3) continue;
    for (size_t j = 0; j < n; ++j) {
      const size_t a = j == 0 ? 1 : j == n - 1 ? n - 2 : j - 1;
      const size_t b = j == 0 ? 2 : j == n - 1 ? n - 3 : j + 1;
      const ListEntry& e = f.entries[seg[j]];
      const ListEntry& p = f.entries[seg[a]];
      const ListEntry& q = f.entries[seg[b]];
      for (const bool first : {true, false}) {
        const double y = first ? e.year_from : e.year_to;
        const double py = first ? p.year_from : p.year_to;
        const double qy = first ? q.year_from : q.year_to;
        if (std::fabs(y - py) > kFar && std::fabs(y - qy) > kFar && std::fabs(py - qy) <= kFar) {
          odd[seg[j]] = true;
          add_capped(Finding{"check.year_outlier", false, name, e.record, "", "",
                             {number_text(y), number_text(py), std::to_string(p.record),
                              number_text(qy), std::to_string(q.record)}},
                     false);
          break;
        }
      }
    }
  }

  // Entry by entry.
  const ListEntry* previous = nullptr;
  bool previous_odd = false;
  for (size_t i = 0; i < f.entries.size(); ++i) {
    const ListEntry& e = f.entries[i];
    if (e.name_cut) add_capped(Finding{"check.name_cut", false, name, e.record, "", "", {}}, false);
    if (is_separator_entry(e)) {
      previous = nullptr;
      continue;
    }
    if (e.year_from > e.year_to) {
      add_capped(Finding{"check.years_reversed", false, name, e.record, "", "",
                         {number_text(e.year_from), number_text(e.year_to)}},
                 false);
    }
    // A first year below the one before it (not where a typo was found): the
    // stage orders by the middle year, and inside a segment only.
    if (previous && !previous_odd && !odd[i] && e.year_from < previous->year_from) {
      add_capped(Finding{"check.years_order", false, name, e.record, "", "",
                         {number_text(e.year_from), number_text(previous->year_from),
                          std::to_string(previous->record)}},
                 false);
    }
    previous = &e;
    previous_odd = odd[i];
  }
  lists_[list] = std::move(f);
}

// The run stops at the first entry it cannot read; the lines after it are
// read on, each from the line after the last one found, so that all of them
// are shown at once, up to the number shown of one kind (each reading on
// takes the rest of the file).
void Checker::check_more_entries(int list, const std::string& bytes, const ListFile& first) {
  const std::string name = list == 1 ? "rv-spsk-1.TXT" : "rv-spsk-2.TXT";
  const int32_t limit = list == 1 ? cap::kWorkingEntries : cap::kLinkingEntries;
  std::vector<size_t> starts{0};  // of each line
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') starts.push_back(i + 1);
  }
  int64_t at = first.failure.record;
  int64_t entry = first.failed_entry;
  for (int shown = 1; shown < kSameKindShown && at > 0 && static_cast<size_t>(at) < starts.size() &&
                      entry < limit;
       ++shown) {
    InFile in = InFile::memory("1 \"-\"\n" + bytes.substr(starts[static_cast<size_t>(at)]), name);
    const ListFile rest = read_list_file(in, list, limit);
    if (rest.failure.kind != "list.entry" && rest.failure.kind != "list.year_range") break;
    Finding f = rest.failure;
    f.record = at + f.record - 1;  // the header put before counts as one line
    if (f.record <= at) break;
    entry += rest.failed_entry;
    f.args[0] = std::to_string(entry);
    add_capped(std::move(f), true);
    at = at + rest.failure.record - 1;
  }
}

// A list in UTF-8 beside one that is not: no name of one is like a name of
// the other, and the run stops with all links zero. Both in UTF-8, the
// names compare alike and the run goes to the end.
void Checker::check_utf8_lists() {
  for (int list = 1; list <= 2; ++list) {
    if (!list_utf8_[list]) continue;
    const std::string name = list == 1 ? "rv-spsk-1.TXT" : "rv-spsk-2.TXT";
    const std::string other = list == 1 ? "rv-spsk-2.TXT" : "rv-spsk-1.TXT";
    const bool one = lists_[1] && lists_[2] && !list_utf8_[3 - list];
    add(Finding{one ? "check.utf8_one" : "check.utf8", one, name, 0, "", "",
                {recode_command(name, "UTF-8", "UTF-8"), other}},
        one);
  }
}

void Checker::check_letter_table(const std::string& name, const std::string& bytes, int capacity,
                                 const char* code_page) {
  if (looks_utf8_cyrillic(bytes)) {
    if (capacity == 33) tables_utf8_ = true;
    add(Finding{"check.letters_utf8", false, name, 0, "", "",
                {iconv_command(name, "UTF-8", code_page)}},
        false);
  } else {
    // A table in the other of the two code pages.
    const HighBytes h = high_bytes(bytes);
    const bool wants_866 = std::string_view(code_page) == "CP866";
    const bool other = wants_866 ? h.cp1251_only > h.cp866_only : h.cp866_only > h.cp1251_only;
    if (other) {
      const char* from = wants_866 ? "CP1251" : "CP866";
      add(Finding{"check.letters_code_page", false, name, 0, "", "",
                  {from, code_page, iconv_command(name, from, code_page)}},
          false);
    }
  }
  InFile in = InFile::memory(bytes, name);
  LetterFile t = read_letter_file(in, capacity);
  if (t.count < capacity) {
    add(Finding{"check.letters_short", false, name, 0, "", "",
                {std::to_string(t.count), std::to_string(capacity)}},
        false);
  }
  if (name == "azbuka-mal.TXT") small_ = std::move(t);
  if (name == "azbuka-bol.TXT") capital_ = std::move(t);
}

bool latin_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The Latin letters among the foreign characters of a name, with their
// places among its letters ("латинская буква e (5-я буква имени)"), and the
// other foreign characters after them; empty when there is no Latin letter.
std::string latin_letters(std::string_view name, const std::string& foreign) {
  std::string letters, places, others;
  int count = 0;
  for (char c : foreign) {
    if (!latin_letter(c)) {
      others.push_back(c);
      continue;
    }
    int place = 0;
    for (char n : name) {
      if (n == '_' || n == ' ') continue;
      ++place;
      if (n == c) break;
    }
    letters += (count == 0 ? "" : ", ") + std::string(1, c);
    places += (count == 0 ? "" : ", ") + std::to_string(place);
    ++count;
  }
  if (count == 0) return "";
  std::string out = trnf("латинская буква {letters} ({places}-я буква имени)",
                         "латинские буквы {letters} (буквы имени по порядку: {places})", count,
                         {{"letters", letters}, {"places", places}});
  // Shown here, so that the whole text is UTF-8.
  if (!others.empty())
    out += trf(" и знаки вне таблиц букв: {signs}",
               {{"signs", shown_text(others, CodePage::cp1251)}});
  return out;
}

// The names as the list stage brings them to capital letters: foreign
// characters, and the distinct names in each simplification mode.
void Checker::check_names() {
  if (!small_ || !capital_) return;
  LetterTables letters;
  for (int32_t n = 1; n <= small_->count; ++n) letters.lower[n] = small_->letters[n];
  for (int32_t n = 1; n <= capital_->count; ++n) letters.upper[n] = capital_->letters[n];
  letters.lower_count = small_->count;
  letters.upper_count = capital_->count;

  auto tables = std::make_unique<ListTables>();
  ListTables& t = *tables;
  for (int list = 1; list <= 2; ++list) {
    if (!lists_[list]) return;
    const ListFile& f = *lists_[list];
    ListRecord* records = list == 1 ? t.working_list_records.data() : t.linking_list_records.data();
    int32_t k = 0;
    for (const ListEntry& e : f.entries) {
      ListRecord& r = records[++k];
      std::copy(e.name.begin(), e.name.end(), r.name.begin());
      r.name_length = static_cast<int32_t>(rtrim(e.name).size());
      r.year_from = e.year_from;
      r.year_to = e.year_to;
      trim_name(r);
      if (is_separator(r)) continue;
      std::string foreign;
      normalise_letters(r, letters, [&](ForeignChar c) {
        if (foreign.find(c.c) == std::string::npos) foreign.push_back(c.c);
      });
      if (!foreign.empty() && !list_utf8_[list] && !tables_utf8_) {
        const std::string shown(rtrim(e.name));
        const std::string latin = latin_letters(shown, foreign);
        add_capped(Finding{latin.empty() ? "check.foreign" : "check.latin", false,
                           list == 1 ? "rv-spsk-1.TXT" : "rv-spsk-2.TXT", e.record, "", shown,
                           {std::to_string(k), latin.empty() ? foreign : latin}},
                   false);
      }
    }
    (list == 1 ? t.kolnam_1 : t.kolnam_2) = k;
    if (!f.failure.empty() || f.entries_read != k) return;
  }
  for (int32_t k = 1; k <= t.kolnam_1; ++k) combine_letters(t.working_list_records[k], letters.upper);
  for (int32_t k = 1; k <= t.kolnam_2; ++k) combine_letters(t.linking_list_records[k], letters.upper);

  check_positions(t);

  // The counts in every mode; modes 1 and 2 only merge names.
  std::string fitting;
  Finding over;
  const auto plain = std::make_unique<ListTables>(t);
  for (int32_t mode = 0; mode <= 2; ++mode) {
    t = *plain;
    if (mode != 0) {
      simplify_names(t.working_list_records.data(), t.kolnam_1, mode, letters.upper);
      simplify_names(t.linking_list_records.data(), t.kolnam_2, mode, letters.upper);
    }
    build_dictionary(t);
    Finding f;
    if (t.koldif_1 > cap::kWorkingDistinct) {
      f = Finding{"list.distinct", true, "rv-spsk-1.TXT", 0, "", "",
                  {std::to_string(t.koldif_1), std::to_string(cap::kWorkingDistinct)}};
    } else if (t.koldif > cap::kDistinct || t.koldif_2 > cap::kDistinct) {
      f = Finding{"list.distinct", true, "rv-spsk-2.TXT", 0, "", "",
                  {std::to_string(std::max(t.koldif, t.koldif_2)), std::to_string(cap::kDistinct)}};
    }
    if (f.empty()) fitting += (fitting.empty() ? "" : tr(" или ")) + std::to_string(mode);
    else if (mode == 0) over = f;
  }
  if (over.empty()) return;
  if (fitting.empty()) {
    add(over, true);
  } else {
    over.kind = "check.distinct_mode";
    over.args.push_back(fitting);
    add(over, false);
  }
}

// The working list's positions as the run orders them (by middle year
// inside each segment), checked as the walk and the matrix pass check them:
// two separators in a row, a middle year below the earliest one the walk
// takes, and the time buckets (the window starts of one bucket at most 600).
void Checker::check_positions(const ListTables& letters_done) {
  if (!lists_[1] || !lists_[1]->failure.empty()) return;
  const ListFile& f = *lists_[1];
  auto t = std::make_unique<ListTables>(letters_done);
  build_dictionary(*t);
  const int32_t n = std::min(t->kolnam_1, cap::kWorkingEntries - 1);
  order_positions(t->working_positions.data(), n);
  const std::vector<int32_t> entry = working_position_entries(*t);
  auto record_of = [&](int32_t p) { return f.entries[size_t(entry[size_t(p)] - 1)].record; };
  const auto& positions = t->working_positions;

  for (int32_t p = 1; p < n; ++p) {
    if (positions[p].name_code == 0 && positions[p + 1].name_code == 0) {
      add(Finding{"list.separators", true, "rv-spsk-1.TXT", record_of(p + 1), "", "", {std::to_string(p)}},
          true);
      return;
    }
  }
  std::vector<int32_t> year(size_t(cap::kWorkingEntries) + 1, 0), code(size_t(cap::kWorkingEntries) + 1, 0);
  int32_t previous = kEarliestMiddleYear;
  for (int32_t p = 1; p <= n; ++p) {
    if (positions[p].name_code == 0) {
      code[p] = -1;
      previous = kEarliestMiddleYear;
      continue;
    }
    code[p] = 1;
    year[p] = whole_year(positions[p].mid_year);
    if (year[p] < previous) {
      add(Finding{"list.order", true, "rv-spsk-1.TXT", record_of(p), "", "",
                  {std::to_string(p), std::to_string(year[p])}},
          true);
      return;
    }
    previous = year[p];
  }
  if (k_ < 1 || n <= 2 * k_) return;
  carry_separator_years(year.data(), code.data(), n);
  std::vector<int32_t> na(size_t(cap::kTimeSide) + 1), nb(size_t(cap::kTimeSide) + 1);
  const TimeBuckets b = lay_time_buckets(year.data(), n, k_, na.data(), nb.data());
  if (b.axis != TimeBuckets::Axis::laid) {
    add(Finding{"matrix.time_axis", true, "rv-spsk-1.TXT", 0, "", "", {}}, true);
  } else if (b.longest > cap::kBucketStarts) {
    add(Finding{"matrix.bucket", true, "rv-spsk-1.TXT", 0, "", "", {std::to_string(b.longest)}}, true);
  }
}

// Windows of 2k+1 names of the working list between separators.
void Checker::check_segments() {
  if (k_ < 1 || !lists_[1] || !lists_[1]->failure.empty()) return;
  const ListFile& f = *lists_[1];
  const int32_t window = 2 * k_ + 1;
  bool any_window = false;
  struct Segment {
    int64_t first, last;
    int32_t names;
  };
  std::vector<Segment> short_ones;
  Segment s{0, 0, 0};
  auto close = [&] {
    if (s.names == 0) return;
    if (s.names >= window) any_window = true;
    else short_ones.push_back(s);
  };
  for (const ListEntry& e : f.entries) {
    const size_t b = e.name.find_first_not_of(' ');
    if (b != std::string::npos && e.name[b] == '-') {
      close();
      s = Segment{0, 0, 0};
      continue;
    }
    if (s.names == 0) s.first = e.record;
    s.last = e.record;
    ++s.names;
  }
  close();
  if (f.entries.empty()) return;
  if (!any_window) {
    add(Finding{"check.no_window", true, "rv-spsk-1.TXT", 0, "", "", {std::to_string(window)}},
        true);
    return;
  }
  for (const Segment& g : short_ones) {
    add_capped(Finding{"check.short_segment", false, "rv-spsk-1.TXT", g.first, "", "",
                       {std::to_string(g.first), std::to_string(g.last), std::to_string(g.names),
                        std::to_string(window)}},
               false);
  }
}

// "80,9": a number followed by a comma and a digit.
bool decimal_comma(std::string_view text) {
  size_t i = text.find_first_not_of(" \t");
  if (i == std::string_view::npos) return false;
  if (text[i] == '+' || text[i] == '-') ++i;
  const size_t digits = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  return i > digits && i + 1 < text.size() && text[i] == ',' && text[i + 1] >= '0' &&
         text[i + 1] <= '9';
}

void Checker::check_parameters(const std::string& bytes) {
  const std::string name = "rv-param.txt";
  InFile in = InFile::memory(bytes, name);
  const NormaParameters p = read_norma_parameters(in);
  if (p.failure.kind == "param.missing") {
    // The marker is missing at the end of the file, not at the record read
    // last.
    Finding f = p.failure;
    f.record = 0;
    f.text.clear();
    f.value.clear();
    add(std::move(f), true);
    return;
  }
  if (!p.failure.empty()) {
    // Link counting passes such a marker over and reads another value: said
    // so when that is what happens here.
    InFile again = InFile::memory(bytes, name);
    const LinkParameterReading links = read_link_parameter_file(again);
    if (p.failure.kind == "param.value" && !links.passed_over.empty() &&
        links.passed_over.front().record == p.failure.record) {
      add(links.passed_over.front(), true);
    } else {
      add(p.failure, true);
    }
    return;
  }
  const Finding refused = refused_norma_parameter(p);
  if (!refused.empty()) {
    add(refused, true);
    return;
  }
  k_ = p.k;
  const char* names[4] = {"np", "k", "AVL", "istep"};
  const std::string read[4] = {std::to_string(p.np), std::to_string(p.k), number_text(p.AVL),
                               std::to_string(p.istep)};
  for (int n = 0; n < 4; ++n) {
    const MarkedValue& at = p.places[n];
    if (decimal_comma(at.value_text)) {
      std::string_view t = at.value_text;
      t.remove_prefix(std::min(t.size(), t.find_first_not_of(" \t")));
      t = t.substr(0, t.find_first_of(" \t"));
      add(Finding{"check.decimal_comma", false, name, at.value_record, at.value_text,
                  std::string(t), {read[n], names[n]}},
          false);
    }
  }
  auto at = [&](int n, const char* kind, bool error) {
    add(Finding{kind, error, name, p.places[n].value_record, p.places[n].value_text, read[n],
                {names[n]}},
        error);
  };
  if (p.np == 0) at(0, "check.np_zero", true);
  if (p.k == 0) at(1, "param.k_zero", true);
  if (p.AVL == 0.0) at(2, "check.avl_zero", true);
  // The histogram counts link values 0..200 and puts larger ones at 200;
  // the links are normalised to the mean AVL, so above 150 a good part of
  // them is clipped.
  if (p.AVL > 150.0) at(2, "check.avl_large", false);
  if (p.istep > 100) at(3, "check.istep_large", false);
}

void Checker::check_thresholds(const std::string& bytes) {
  InFile in = InFile::memory(bytes, "rv-porog.txt");
  const ThresholdReading r = read_threshold_records(in);
  if (!r.failure.empty()) {
    add(r.failure, true);
    return;
  }
  // The first value with a decimal comma: the integer before it is read.
  {
    InFile again = InFile::memory(bytes, "rv-porog.txt");
    MarkerSearch markers(again);
    int32_t t = 0;
    if (markers.next(MarkerSearch::Unreadable::report) == kReadOk &&
        again.read_status({t}) == kReadOk && decimal_comma(again.last_place().text)) {
      const ReadPlace& at = again.last_place();
      std::string_view v = at.text;
      v.remove_prefix(std::min(v.size(), v.find_first_not_of(" \t")));
      v = v.substr(0, v.find_first_of(" \t"));
      add(Finding{"check.porog_comma", false, "rv-porog.txt", at.record, at.text, std::string(v),
                  {std::to_string(t)}},
          false);
    }
  }
  if (r.file.common) return;
  for (int n = 0; n <= 20; ++n) {
    const int32_t t = r.file.thresholds[n];
    if (t >= 0 && t <= 200) continue;
    const int group = n / 7 + 1;
    add(Finding{"check.porog_range", false, "rv-porog.txt", r.marker_records[group], "",
                std::to_string(t), {std::to_string(group), std::to_string(n % 7 + 1)}},
        false);
  }
}

CheckResult Checker::run() {
  const auto list1 = input("rv-spsk-1.TXT", true);
  const auto list2 = input("rv-spsk-2.TXT", true);
  const auto small = input("azbuka-mal.TXT", true);
  const auto capital = input("azbuka-bol.TXT", true);
  const auto win = input("azbuka_win.txt", false);
  const auto dos = input("azbuka_dos.txt", false);
  const auto param = input("rv-param.txt", true);
  const auto porog = input("rv-porog.txt", false);

  // A file with a record over the record limit is that one finding.
  auto guarded = [this](const std::function<void()>& check) {
    try {
      check();
    } catch (const RecordTooLong& f) {
      add(f.why, true);
    }
  };
  if (param) guarded([&] { check_parameters(*param); });
  if (list1) guarded([&] { check_list(1, *list1); });
  if (list2) guarded([&] { check_list(2, *list2); });
  check_utf8_lists();
  if (small) guarded([&] { check_letter_table("azbuka-mal.TXT", *small, 33, "CP1251"); });
  if (capital) guarded([&] { check_letter_table("azbuka-bol.TXT", *capital, 33, "CP1251"); });
  if (win) guarded([&] { check_letter_table("azbuka_win.txt", *win, 66, "CP1251"); });
  if (dos) guarded([&] { check_letter_table("azbuka_dos.txt", *dos, 66, "CP866"); });
  check_names();
  check_segments();
  if (porog) guarded([&] { check_thresholds(*porog); });

  // One line for what the cap left out, per file and kind.
  for (const auto& [key, n] : counted_) {
    if (n > kSameKindShown) {
      add(Finding{"check.more", false, key.first, 0, "", "",
                  {std::to_string(n - kSameKindShown), key.second}},
          false);
    }
  }
  // The table rows of the entries of imported lists.
  std::optional<ImportSource> sources[3];
  for (int list = 1; list <= 2; ++list) {
    const auto& bytes = list == 1 ? list1 : list2;
    if (bytes) sources[list] = read_import_source((fs::path(folder_) / (list == 1 ? "rv-spsk-1.TXT" : "rv-spsk-2.TXT")).string(), *bytes);
  }
  for (const Finding& f : result_.findings) {
    const int list = f.file == "rv-spsk-1.TXT" ? 1 : f.file == "rv-spsk-2.TXT" ? 2 : 0;
    result_.origins.push_back(list != 0 && sources[list] ? import_origin(f, *sources[list]) : ImportOrigin{});
  }
  return std::move(result_);
}

}  // namespace

CheckResult check_folder(const std::string& folder) { return Checker(folder).run(); }

std::string finding_lines(const CheckResult& r) {
  std::string out;
  for (size_t i = 0; i < r.findings.size(); ++i)
    out += finding_line(r.findings[i], i < r.origins.size() ? r.origins[i] : ImportOrigin{}) + "\n";
  return out;
}

namespace {

// A text for people on `to`, in the encoding of texts for people on
// standard output; false (errno set) when it could not all be written.
bool say(std::FILE* to, const std::string& utf8) {
  const std::string shown = text_shown() == ConsoleShown::utf8 ? utf8 : utf8_to_cp866(utf8);
  errno = 0;
  const bool written = std::fwrite(shown.data(), 1, shown.size(), to) == shown.size();
  return std::fflush(to) == 0 && written && !std::ferror(to);
}

}  // namespace

int check_command(const std::string& folder, std::FILE* out) {
  const CheckResult r = check_folder(folder);
  if (!say(out, finding_lines(r) + trf("Итог: {summary}.", {{"summary", summary_line(r)}}) + "\n")) {
    // The findings did not reach their reader: never a silent status 0.
    const int error = errno;
    say_to_person("namelinks check: " +
                  (error ? trf("находки не записаны в стандартный вывод: {detail}",
                               {{"detail", system_error_text(error)}})
                         : tr("находки не записаны в стандартный вывод")) +
                  "\n");
    return 1;
  }
  return r.errors() > 0 ? 1 : 0;
}

void add_check_command(CLI::App& app, int& status) {
  auto folder = std::make_shared<std::string>(".");
  CLI::App* cmd = app.add_subcommand(
      "check", tr("Прочитать входные файлы расчёта так, как их прочтёт расчёт, и перечислить, что "
                  "не так"));
  cmd->set_help_flag("-h,--help", tr("показать эту справку"));
  cmd->add_option("FOLDER", *folder, tr("папка входных файлов, по умолчанию текущая"))
      ->type_name(tr("ПАПКА"))
      ->check(CLI::ExistingDirectory);
  cmd->footer(
      tr("По строке на находку: файл, строка, что найдено и как исправить. Ошибка -\n"
         "расчёт на этом остановится или завершится сбоем; предупреждение - расчёт\n"
         "пойдёт дальше, но результат, скорее всего, не тот, что задуман. В папку\n"
         "ничего не пишется. О записи списка, сделанного командой namelinks import,\n"
         "сказано, из какой строки таблицы она пришла.\n"
         "\n"
         "Код завершения: 0 ошибок нет, 1 есть ошибки, 2 ошибка в командной строке.\n"));
  cmd->callback([folder, &status] { status = check_command(*folder, stdout); });
}

std::string summary_line(const CheckResult& r) {
  return trnf("найдена {n} ошибка", "найдено {n} ошибок", r.errors(), {}) + ", " +
         trnf("{n} предупреждение", "{n} предупреждений", r.warnings(), {});
}

std::string report_before_run() {
  const CheckResult r = check_folder(".");
  if (r.findings.empty()) return "";
  if (r.errors() == 0) {
    return finding_lines(r) + "namelinks: " +
           trf("перед расчётом {summary} (namelinks check покажет их снова); расчёт начинается.",
               {{"summary", summary_line(r)}}) +
           "\n";
  }
  return finding_lines(r) + "namelinks: " +
         trf("перед расчётом {summary}: расчёт, скорее всего, остановится на первой ошибке; они "
             "перечислены выше (namelinks check покажет их снова). Расчёт начинается.",
             {{"summary", summary_line(r)}}) +
         "\n";
}

}  // namespace nl
