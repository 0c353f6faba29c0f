// What a run folder tells about its run, read from its own files: the list
// headers, the parameters, the stem of the histogram's named copy, the
// current thresholds and the matrix passes found (report, images, strong-link
// table). Nothing in the folder is changed. What cannot be read is recorded
// with the reason, so that a page can still be written for the rest.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "histogram/result_file_stem.hpp"
#include "links/link_parameters.hpp"
#include "viewer/texts/texts.hpp"

namespace nl::view {

struct ListHeader {
  std::string file;       // "rv-spsk-1.TXT"
  Note problem;           // key empty when the file was read
  int32_t number = 0;
  std::string title;      // UTF-8 (the file holds console text, CP866)
  int32_t entries = 0;    // separators included
  int32_t separators = 0;
  int32_t first_year = 0, last_year = 0;  // year_from of the first entry, year_to of the last
};

// The current thresholds: the folder's rv-porog.txt read by the matrix
// stage's own reader.
struct CurrentThresholds {
  bool read = false;
  std::string problem;    // why not (missing, or the reader's message and the record)
  std::array<int32_t, 21> thresholds{};
  bool common = false;
};

// One matrix pass: the files named after "<stem>_<t>".
struct MatrixPass {
  std::string key;        // "<stem>_<t>", 46 characters
  std::string stem;       // the first 27 characters
  std::filesystem::path report, bw_image, grey_image, strong_links;  // empty when absent
  std::optional<std::array<int32_t, 21>> thresholds;  // from the report
  std::vector<std::string> problems;  // what could not be read, and why
};

// One record of "gist_m_y.txt": bucket distance, years, share of strong links.
struct StrongLinkRow {
  int32_t distance = 0;
  double years = 0;
  double share = 0;
};

struct RunFolder {
  std::filesystem::path dir;  // absolute
  std::array<ListHeader, 2> lists;
  std::optional<LinkParameters> parameters;
  std::string parameters_problem;
  std::string histogram_copy;               // "$rvd<stem>.txt" equal to rvd.txt, or empty
  std::optional<StemFields> stem;           // of that copy
  std::string stem_text;
  CurrentThresholds current;
  std::vector<MatrixPass> passes;           // by key
  std::vector<Note> warnings;               // stale or disagreeing files
};

// The years of the grey image's 620 buckets: the first position's year (from
// the time-matrix log "temp-53m.txt") and the years per bucket (distance 1
// of the pass's strong-link table).
struct BucketYears {
  double first_year = 0;
  double step = 0;
};
std::optional<BucketYears> bucket_years(const RunFolder& folder, const MatrixPass& pass);

// Tick values for a span: the multiples of a step of 1, 2 or 5 times a power
// of ten, about `most` of them.
std::vector<int64_t> nice_ticks(double from, double to, int most);
// Ticks for a span of years, for a reader who counts in centuries: every 50
// or 100 years, or every 200, 250, 500, 1000 ... years on a long span
// (at most `most` of them); a span too short for two ticks at 50 years
// takes nice_ticks.
std::vector<int64_t> year_ticks(double from, double to, int most);
// Whether a mark of year_ticks carries its label: with marks every 50 years
// only the centuries do (the others are marks between them).
bool labelled_year(int64_t year, const std::vector<int64_t>& marks);

// Reads what there is; never throws for a damaged or missing file.
RunFolder read_run_folder(const std::filesystem::path& dir);

// The 21 thresholds of a run report (its record "Пороги:", CP1251).
std::optional<std::array<int32_t, 21>> thresholds_of_report(std::string_view report);

// "gist_m_y.txt": 620 records of three values. Throws std::runtime_error
// naming the record on damage.
std::vector<StrongLinkRow> parse_strong_links(std::string_view contents, std::string_view name);

// The whole contents of a file; nullopt when it cannot be read (also when it
// is not a regular file or larger than any file of a run: run/input_file.hpp).
std::optional<std::string> read_whole_file(const std::filesystem::path& p);

// Console text (CP866, or plain Latin) as UTF-8.
std::string console_text_to_utf8(std::string_view text);
// CP1251 text as UTF-8.
std::string cp1251_to_utf8(std::string_view text);

// A file name safe to type in a shell: '#', '$', '@' and every character but
// letters, digits, '.', '_' and '-' replaced.
std::string shell_safe(std::string_view name);

}  // namespace nl::view
