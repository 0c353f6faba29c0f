/*
 * Turns linked stretch pairs and repeated stretches into tables of text, and a table into TSV.
 * Both builders keep the order of the findings they are given and look up years, codes and names
 * by position in the same recomputed run, so the findings must come from that run. Cells are
 * matched to columns by order alone, and two shared helpers fill the groups of columns both tables
 * have. Names are converted from cp1251 to UTF-8 on the way.
 */
#include "viewer/findings_table.hpp"

#include <cstdio>

namespace nl::view {
namespace {

// The letters 0xC0..0xFF are А..я in order; 0xA8 and 0xB8 are Ё and ё. Other
// bytes above 0x7F stand for signs the lists do not use and are shown as "?".
void append_utf8(std::string& out, uint32_t cp) {
  // Two bytes reach up to 0x7FF, enough for the code points passed here, of which 0x451 is the
  // highest. Example: 0x410 gives 0xD0 0x90.
  if (cp < 0x80) {
    out += char(cp);
  } else {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  }
}

std::string fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// Three significant digits: 0.322, 0.0123, 1.5e-05.
std::string significant(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3g", v);
  return buf;
}

std::string name_at(const Recomputation& run, int32_t p) { return utf8_of_cp1251(run.position_name(p)); }

// The name of a code as the list spells it at its first position in from..to.
std::string name_of_code(const Recomputation& run, int32_t code, int32_t from, int32_t to) {
  const auto& codes = run.state().walk.working_list_codes;
  // Both ends belong to the range. A code that does not occur in it gives "?".
  for (int32_t p = from; p <= to; ++p) {
    if (codes[size_t(p)] == code) return name_at(run, p);
  }
  return "?";
}

// An empty list gives an empty cell, so the row keeps its number of columns.
std::string joined(const std::vector<std::string>& items, const char* between) {
  std::string s;
  for (size_t n = 0; n < items.size(); ++n) {
    if (n > 0) s += between;
    s += items[n];
  }
  return s;
}

// Adds eight cells, positions then years for A and the same for B, in the order of columns two to
// nine of both tables.
void stretch_columns(std::vector<std::string>& row, const Recomputation& run, int32_t a_from,
                     int32_t a_to, int32_t b_from, int32_t b_to) {
  const auto& years = run.state().walk.working_list_years;
  for (int32_t v : {a_from, a_to, years[size_t(a_from)], years[size_t(a_to)], b_from, b_to,
                    years[size_t(b_from)], years[size_t(b_to)]}) {
    row.push_back(std::to_string(v));
  }
}

// Adds five cells, years_apart and four names, which must stay next to each other in both column
// lists.
void name_columns(std::vector<std::string>& row, const Recomputation& run, int32_t a_from,
                  int32_t a_to, int32_t b_from, int32_t b_to) {
  const auto& years = run.state().walk.working_list_years;
  // Measured between the first years: 862 and 1015 give 153, and a B that starts earlier gives a
  // negative number. The subtraction is done in 64 bits so that it cannot overflow.
  row.push_back(std::to_string(int64_t(years[size_t(b_from)]) - years[size_t(a_from)]));
  for (int32_t p : {a_from, a_to, b_from, b_to}) row.push_back(name_at(run, p));
}

}  // namespace

std::string utf8_of_cp1251(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  // unsigned char matters: where char is signed, bytes above 0x7F would be negative and pass the
  // ASCII test.
  for (unsigned char c : text) {
    if (c < 0x80) {
      out += char(c);
    } else if (c >= 0xC0) {
      // The letters run in the same order in both encodings: 0xCB is 0x410 + 0x0B = 0x41B. The two
      // letters tested next lie outside this run.
      append_utf8(out, 0x410 + (c - 0xC0));
    } else if (c == 0xA8) {
      append_utf8(out, 0x401);
    } else if (c == 0xB8) {
      append_utf8(out, 0x451);
    } else {
      out += '?';
    }
  }
  return out;
}

TextTable stretches_table(const Recomputation& run, const std::vector<StretchPair>& found) {
  TextTable t;
  // Keep this list in step with the push_back calls below; nothing checks that a row has as many
  // cells.
  t.columns = {"rank",        "a_from_pos",   "a_to_pos",    "a_from_year", "a_to_year",
               "b_from_pos",  "b_to_pos",     "b_from_year", "b_to_year",   "pairs",
               "class3_pairs", "mean_link",   "max_link",    "score",       "top_names",
               "years_apart", "a_first_name", "a_last_name", "b_first_name", "b_last_name",
               "shared_names"};
  for (size_t n = 0; n < found.size(); ++n) {
    const StretchPair& r = found[n];
    // The rank is the place in `found`, counted from 1; nothing is sorted here.
    std::vector<std::string> row{std::to_string(n + 1)};
    stretch_columns(row, run, r.a_from, r.a_to, r.b_from, r.b_to);
    row.push_back(std::to_string(r.pairs));
    row.push_back(std::to_string(r.class3_pairs));
    row.push_back(fixed(r.mean_link, 1));
    row.push_back(std::to_string(r.max_link));
    row.push_back(std::to_string(r.score));
    std::vector<std::string> names;
    // Each name of a pair is looked up in its own stretch, the first in A and the second in B.
    for (const NamePairShare& s : r.top_names) {
      names.push_back(name_of_code(run, s.a, r.a_from, r.a_to) + "~" +
                      name_of_code(run, s.b, r.b_from, r.b_to) + ":" + significant(s.share));
    }
    row.push_back(joined(names, "; "));
    name_columns(row, run, r.a_from, r.a_to, r.b_from, r.b_to);
    std::vector<std::string> shared;
    // Shared names are spelled as in stretch A.
    for (int32_t c : r.shared_names) shared.push_back(name_of_code(run, c, r.a_from, r.a_to));
    row.push_back(joined(shared, ", "));
    t.rows.push_back(std::move(row));
  }
  return t;
}

TextTable repeats_table(const Recomputation& run, const std::vector<RepeatedStretch>& found) {
  TextTable t;
  t.columns = {"rank",      "a_from_pos",  "a_to_pos",     "a_from_year", "a_to_year",
               "b_from_pos", "b_to_pos",   "b_from_year",  "b_to_year",   "score",
               "same_names", "names",      "length",       "offset",      "years_apart",
               "a_first_name", "a_last_name", "b_first_name", "b_last_name"};
  const auto& codes = run.state().walk.working_list_codes;
  for (size_t n = 0; n < found.size(); ++n) {
    const RepeatedStretch& r = found[n];
    std::vector<std::string> row{std::to_string(n + 1)};
    stretch_columns(row, run, r.a_from, r.a_to, r.b_from, r.b_to);
    row.push_back(fixed(r.score, 1));
    row.push_back(std::to_string(r.same_names));
    std::vector<std::string> names;
    for (int32_t p = r.a_from; p <= r.a_to; ++p) {
      // Compares codes, not spellings, so two spellings under one code count as the same name and
      // A's is shown. With A at 10..14 and offset 50, 10 is compared with 60 and 14 with 64; a
      // difference is written "*" and both names. p + offset must be a position of the list.
      if (codes[size_t(p)] == codes[size_t(p + r.offset)]) {
        names.push_back(name_at(run, p));
      } else {
        names.push_back("*" + name_at(run, p) + "/" + name_at(run, p + r.offset));
      }
    }
    row.push_back(joined(names, ", "));
    // Both ends count: 10..14 is 5 long.
    row.push_back(std::to_string(r.a_to - r.a_from + 1));
    row.push_back(std::to_string(r.offset));
    name_columns(row, run, r.a_from, r.a_to, r.b_from, r.b_to);
    t.rows.push_back(std::move(row));
  }
  return t;
}

std::string to_tsv(const TextTable& table) {
  std::string s = joined(table.columns, "\t") + "\n";
  // Cells are joined unescaped, so they must hold no tab or line end.
  for (const auto& row : table.rows) s += joined(row, "\t") + "\n";
  return s;
}

}  // namespace nl::view
