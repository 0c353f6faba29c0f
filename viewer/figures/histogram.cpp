/*
 * Reads the histogram text into a table of pair counts by coincidence class and link value, and
 * derives from it the totals, thresholds and link class counts that the pages show. Parsing goes
 * from bytes to records to fields to counts and throws RvdError at the first mismatch, so a
 * returned table had all its records. Shares are whole hundredths of a percent throughout, which
 * keeps them exact. The suggested thresholds go on to the two porog writers, which lay them out as
 * CRLF text. Reading istep is a separate path that reports failure by its return value instead of
 * throwing.
 */
#include "io/texts.hpp"
#include "viewer/figures/histogram.hpp"
#include "viewer/texts/numbers.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

#include "matrix/51_sviazi.hpp"
#include "viewer/run/input_file.hpp"

namespace nl::view {

namespace {

// Splits contents into records at LF, dropping a CR before it.
std::vector<std::string_view> split_records(std::string_view contents) {
  // The views point into contents, which must outlive them. A last record without LF is still
  // taken, and an LF at the very end adds no empty record: "a\r\nb" and "a\r\nb\n" both give "a"
  // and "b".
  std::vector<std::string_view> records;
  size_t start = 0;
  while (start < contents.size()) {
    size_t end = contents.find('\n', start);
    if (end == std::string_view::npos) end = contents.size();
    std::string_view rec = contents.substr(start, end - start);
    if (!rec.empty() && rec.back() == '\r') rec.remove_suffix(1);
    records.push_back(rec);
    start = end + 1;
  }
  return records;
}

bool is_blank(char ch) { return ch == ' ' || ch == '\t'; }

std::vector<std::string_view> split_fields(std::string_view rec) {
  std::vector<std::string_view> fields;
  size_t i = 0;
  while (i < rec.size()) {
    while (i < rec.size() && is_blank(rec[i])) ++i;
    size_t j = i;
    while (j < rec.size() && !is_blank(rec[j])) ++j;
    // Blanks at the end of a record leave j equal to i, and no empty field is added for them.
    if (j > i) fields.push_back(rec.substr(i, j - i));
    i = j;
  }
  return fields;
}

// True for an empty record too, since all_of holds over nothing.
bool all_blank(std::string_view rec) {
  return std::all_of(rec.begin(), rec.end(), [](char ch) { return is_blank(ch); });
}

// A whole non-negative decimal number of at most 15 digits.
bool parse_count(std::string_view s, int64_t& v) {
  // Fifteen digits keep r below 10^15, so the multiplication cannot overflow int64_t. The caller's
  // v is written only on success.
  if (s.empty() || s.size() > 15) return false;
  int64_t r = 0;
  for (char ch : s) {
    if (ch < '0' || ch > '9') return false;
    r = r * 10 + (ch - '0');
  }
  v = r;
  return true;
}

// Makes a field fit for a one-line message: control bytes become '?', and a field of 25 bytes
// shows its first 20 followed by "...".
std::string shown(std::string_view s) {
  std::string out;
  for (char ch : s.substr(0, 20)) {
    unsigned char u = static_cast<unsigned char>(ch);
    if (u < 32 || u == 127) {
      out += '?';
    } else {
      out += ch;
    }
  }
  if (s.size() > 20) out += "...";
  return out;
}

}  // namespace

int64_t RvdTable::class_total(int c) const {
  int64_t s = 0;
  for (int64_t v : count[c]) s += v;
  return s;
}

int64_t RvdTable::max_count() const {
  int64_t m = 0;
  for (const auto& row : count)
    for (int64_t v : row) m = std::max(m, v);
  return m;
}

// The position carries the meaning: record i holds the counts of link value i, field c those of
// class c. Blank records at the end are dropped first; one in the middle stays and is refused for
// having 0 fields. Messages number records and fields from 1, link values and classes from 0.
RvdTable parse_rvd(std::string_view contents, std::string_view name) {
  std::vector<std::string_view> records = split_records(contents);
  while (!records.empty() && all_blank(records.back())) records.pop_back();

  const std::string file(name);
  RvdTable t;
  for (size_t i = 0; i < records.size(); ++i) {
    const size_t number = i + 1;
    // Tested before anything is stored, so that link stays a valid index into t.count.
    if (number > static_cast<size_t>(kLinkValues)) {
      throw RvdError(words(nl::trf("{file}: запись {n}: записей больше {count} (по одной на значение связи 0..{max})",
                                   {{"file", file}, {"n", std::to_string(number)}, {"count", std::to_string(kLinkValues)},
                                    {"max", std::to_string(kMaxLink)}})));
    }
    const std::vector<std::string_view> fields = split_fields(records[i]);
    const int link = static_cast<int>(i);
    if (fields.size() != static_cast<size_t>(kClasses)) {
      throw RvdError(words(nl::trf("{file}: в записи {n} (значение связи {link}) полей: {fields}; в записи должно быть "
                                   "по числу на каждый класс совпадений 0..{last}, всего {classes}",
                                   {{"file", file}, {"n", std::to_string(number)}, {"link", std::to_string(link)},
                                    {"fields", std::to_string(fields.size())}, {"last", std::to_string(kClasses - 1)},
                                    {"classes", std::to_string(kClasses)}})));
    }
    for (int c = 0; c < kClasses; ++c) {
      int64_t v = 0;
      if (!parse_count(fields[c], v)) {
        throw RvdError(words(nl::trf("{file}: запись {n} (значение связи {link}), поле {field} (класс совпадений "
                                     "{class}): \"{value}\" не число пар (нужно целое число, 0 или больше)",
                                     {{"file", file}, {"n", std::to_string(number)}, {"link", std::to_string(link)},
                                      {"field", std::to_string(c + 1)}, {"class", std::to_string(c)},
                                      {"value", shown(fields[c])}})));
      }
      t.count[c][link] = v;
    }
  }
  // Only a short file can get here, as a surplus record has already thrown in the loop. An empty
  // file is reported with n = 0.
  if (records.size() != static_cast<size_t>(kLinkValues)) {
    throw RvdError(words(nl::trf("{file}: файл кончается после записи {n}; в нём должна быть {count} запись, по одной "
                                 "на значение связи 0..{max}",
                                 {{"file", file}, {"n", std::to_string(records.size())},
                                  {"count", std::to_string(kLinkValues)}, {"max", std::to_string(kMaxLink)}})));
  }
  return t;
}

RvdTable read_rvd_file(const std::string& path) {
  Words why;
  const std::optional<std::string> bytes = read_input_file(path, &why);
  if (!bytes) throw RvdError(why.ru, why.en);
  return parse_rvd(*bytes, path);
}

// Takes a percentage with a point and gives hundredths of a percent: "2.5" becomes 2 * 100 + 50 =
// 250. Either side of the point may be missing (".5" is 50, "5." is 500), but not both. A sign, a
// comma or a second point fails the digit tests, and share is left alone on failure.
bool parse_share(std::string_view text, ShareBp& share) {
  size_t dot = text.find('.');
  std::string_view whole = text.substr(0, dot);
  std::string_view frac = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  if (whole.empty() && frac.empty()) return false;
  if (whole.size() > 3 || frac.size() > 2) return false;
  int32_t w = 0;
  for (char ch : whole) {
    if (ch < '0' || ch > '9') return false;
    w = w * 10 + (ch - '0');
  }
  int32_t f = 0;
  for (size_t i = 0; i < 2; ++i) {
    int32_t digit = 0;
    // A missing digit counts as 0, so ".5" means 50 hundredths and not 5.
    if (i < frac.size()) {
      if (frac[i] < '0' || frac[i] > '9') return false;
      digit = frac[i] - '0';
    }
    f = f * 10 + digit;
  }
  const int32_t bp = w * 100 + f;
  // Three whole digits allow up to 999, so the upper limit needs its own test: "100.01" gives
  // 10001 and is refused.
  if (bp > 10000) return false;
  share = bp;
  return true;
}

// The reverse of parse_share, without trailing zeros: 250 gives "2.5", 205 gives "2.05", 300 gives
// "3". It expects a share that is not negative and writes a point; the porog writers change the
// separator for their language.
std::string format_share(ShareBp share) {
  std::string s = std::to_string(share / 100);
  const int32_t f = share % 100;
  if (f != 0) {
    s += '.';
    s += static_cast<char>('0' + f / 10);
    if (f % 10 != 0) s += static_cast<char>('0' + f % 10);
  }
  return s;
}

std::array<int64_t, kLinkValues> pooled_counts(const RvdTable& t) { return nl::pooled_counts(t.count); }

Suggestion suggest(const RvdTable& t, ShareBp share) { return nl::suggest_thresholds(t.count, share); }

// Measured on the band itself, as classify does, so both give the same half width for the same
// istep and threshold.
int64_t band_half_width(int32_t istep, int32_t threshold) {
  const ThresholdBand band = threshold_band(istep, threshold);
  return band.upper - band.threshold;
}

LinkClassCounts classify(const std::array<int64_t, kLinkValues>& n, int32_t threshold,
                         int32_t istep) {
  LinkClassCounts out;
  out.threshold = threshold;
  const ThresholdBand band = threshold_band(istep, threshold);
  out.half_width = band.upper - band.threshold;
  // Each link value goes to one link class, so the pair counts add up to the total of n.
  for (int32_t r = 0; r < kLinkValues; ++r) out.pairs[size_t(link_class(r, band))] += n[r];
  return out;
}

// Thresholds for the upper 1, 2, 5, 10 and 20 % and for the chosen share, ascending and without
// repeats. A negative result of tail_threshold is left out, so the list can be empty.
std::vector<int32_t> candidate_thresholds(const std::array<int64_t, kLinkValues>& n,
                                          ShareBp chosen) {
  std::vector<int32_t> out;
  for (ShareBp share : {ShareBp{100}, ShareBp{200}, ShareBp{500}, ShareBp{1000}, ShareBp{2000},
                        chosen}) {
    const int32_t t = tail_threshold(n, share);
    if (t >= 0) out.push_back(t);
  }
  std::sort(out.begin(), out.end());
  // unique removes only neighbouring repeats, hence the sort before it. Repeats arise when two
  // shares end at the same link value or the chosen share is one of the fixed ones.
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

namespace {

// Seven thresholds right-aligned in columns of four: 35 is written as two blanks and "35", 200 as
// one blank and "200". A longer value still gets one blank, so that neighbours never run together.
std::string group_record(const Suggestion& s, int first) {
  std::string rec;
  for (int c = first; c < first + 7; ++c) {
    std::string v = std::to_string(s.threshold[c]);
    rec += std::string(v.size() < 4 ? 4 - v.size() : 1, ' ');
    rec += v;
  }
  return rec + "\r\n";
}

}  // namespace

namespace {

nl::Language language_of(Lang l) { return l == Lang::ru ? nl::Language::ru : nl::Language::en; }

}  // namespace

// The selector -1 lies outside 0..200 and so announces three groups; the groups must follow in
// class order, seven values each. The language changes only the comment text, not the numbers or
// their layout.
std::string porog_three_groups(const Suggestion& s, Lang comments) {
  const std::string share = with_separator(format_share(s.share), comments);
  std::string out;
  const nl::Language l = language_of(comments);
  out += nl::fill(nl::tr_in_context(l, "porog-groups-head",
                                    "предложенные пороги: верхние {share}% в каждом классе совпадений (namelinks-view)"),
                  {{"share", share}}) +
         "\r\n";
  out += nl::tr_in_context(l, "porog-selector", "# выбор: значение вне 0..200 выбирает три группы по семь") + "\r\n";
  out += "-1\r\n";
  const std::string classes = nl::tr_in_context(l, "porog-classes", "# классы") + " ";
  out += std::string(classes) + "0..6\r\n";
  out += group_record(s, 0);
  out += std::string(classes) + "7..13\r\n";
  out += group_record(s, 7);
  out += std::string(classes) + "14..20\r\n";
  out += group_record(s, 14);
  return out;
}

std::string porog_one_threshold(const Suggestion& s, Lang comments) {
  const std::string share = with_separator(format_share(s.share), comments);
  std::string out;
  const nl::Language l = language_of(comments);
  out += nl::fill(nl::tr_in_context(l, "porog-one-head",
                                    "предложенный порог: верхние {share}% всех классов вместе (namelinks-view)"),
                  {{"share", share}}) +
         "\r\n";
  out += nl::tr_in_context(l, "porog-one", "# один порог для всех классов") + "\r\n";
  // The threshold of all classes pooled, not one of the per-class values.
  out += std::to_string(s.common) + "\r\n";
  return out;
}

namespace {

// The first free-form value of a record: up to a blank, tab, comma or slash.
std::string_view first_value(std::string_view rec) {
  // A record that is blank or starts with a comma or slash gives an empty value; "12/ text" gives
  // "12".
  size_t i = 0;
  while (i < rec.size() && is_blank(rec[i])) ++i;
  size_t j = i;
  while (j < rec.size() && !is_blank(rec[j]) && rec[j] != ',' && rec[j] != '/') ++j;
  return rec.substr(i, j - i);
}

// One leading sign is allowed, but a sign alone is no number.
bool whole_number(std::string_view s) {
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) s.remove_prefix(1);
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

bool real_number(std::string_view s) {
  if (s.empty()) return false;
  std::string text(s);
  // strtod does not know the Fortran exponent letter D, so 1.5D1 is turned into 1.5E1 first.
  for (char& ch : text)
    if (ch == 'd' || ch == 'D') ch = 'E';
  char* end = nullptr;
  std::strtod(text.c_str(), &end);
  // The whole text must have been used: "1.5x" stops at the x and is refused.
  return end == text.c_str() + text.size();
}

}  // namespace

// Looks for records starting with '#', each followed by its value, and takes the fourth value that
// parses as istep. With fewer than four it returns false and leaves istep unchanged.
bool istep_from_parameters(std::string_view contents, int32_t& istep) {
  const std::vector<std::string_view> records = split_records(contents);
  int found = 0;  // parameters read so far: np, k, AVL, istep
  size_t i = 0;
  while (i < records.size()) {
    std::string_view v = first_value(records[i]);
    ++i;
    if (v.empty() || v[0] != '#') continue;
    // The value is the first one on the next record that holds any.
    while (i < records.size() && first_value(records[i]).empty()) ++i;
    if (i >= records.size()) break;
    std::string_view value = first_value(records[i]);
    ++i;
    // The third parameter, AVL, may have a fraction; the others must be whole numbers.
    const bool ok = found == 2 ? real_number(value) : whole_number(value);
    // The record is used up but found does not advance, so the same parameter is looked for after
    // the next '#' record.
    if (!ok) continue;
    if (found == 3) {
      // Nine characters, sign included, give at most 999999999, which fits int32_t.
      if (value.size() > 9) return false;
      istep = static_cast<int32_t>(std::strtol(std::string(value).c_str(), nullptr, 10));
      return true;
    }
    ++found;
  }
  return false;
}

}  // namespace nl::view
