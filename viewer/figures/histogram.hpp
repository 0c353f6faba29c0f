// The histogram file "rvd.txt" as the viewer sees it, the threshold
// suggestion rule, the band of a threshold and the sensitivity figures.
//
// "rvd.txt" holds 201 records, one per link value 0..200; each record holds
// 21 counts of window pairs, one per coincidence class 0..20, in fields of 9
// characters. The counts are those of the histogram stage after its
// five-value smoothing, so they are the pairs as the histogram shows them.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/texts/texts.hpp"

#include "histogram/42_gist.hpp"
#include "matrix/threshold_suggestion.hpp"
#include "viewer/texts/say.hpp"

namespace nl::view {

// The histogram's dimensions are the histogram stage's own: the number of
// coincidence classes (21: classes 0..20), the number of link values of the
// file (201: values 0..200) and the largest of them (200).
constexpr int kClasses = kCoincidenceClasses;
constexpr int kLinkValues = kFileLinks;
constexpr int kMaxLink = kLargestFileLink;

// A malformed histogram file; the message, in Russian and in English, names
// the file and the record.
struct RvdError : TwoLanguageError {
  using TwoLanguageError::TwoLanguageError;
};

struct RvdTable {
  // count[c][r]: window pairs of coincidence class c with link value r.
  std::array<std::array<int64_t, kLinkValues>, kClasses> count{};

  int64_t class_total(int c) const;
  int64_t max_count() const;
};

// Parses the contents of a histogram file. Records end with LF or CR LF;
// fields are separated by blanks or tabs. Every record must hold exactly 21
// whole non-negative numbers, and there must be exactly 201 records (empty
// records at the very end are ignored). `name` is used in the messages.
RvdTable parse_rvd(std::string_view contents, std::string_view name);
// Reads and parses a file; a file that cannot be read is an RvdError too.
RvdTable read_rvd_file(const std::string& path);

// A share of pairs in hundredths of a percent (500 = 5%), 0..10000.
using ShareBp = int32_t;
// Parses "5", "2.5" or "0.25" (percent, at most two decimals) into a share;
// false when the text is not such a number in 0..100.
bool parse_share(std::string_view text, ShareBp& share);
// "5", "2.5", "0.25": the share as the user writes it.
std::string format_share(ShareBp share);

// The suggestion rule is the core's (matrix/threshold_suggestion.hpp): the
// smallest link value T with at most the share P of a class's pairs above
// it, a class with too few pairs taking the common threshold of all classes.
using nl::tail_threshold;
using nl::kMinTailPairs;
using Origin = nl::SuggestionOrigin;
using Suggestion = nl::ThresholdSuggestion;

// Counts of all classes added together, for the one common threshold.
std::array<int64_t, kLinkValues> pooled_counts(const RvdTable& t);

// The core's rule on the histogram file's counts.
Suggestion suggest(const RvdTable& t, ShareBp share);

// The half-width h of the band around a threshold: the links table's own
// band (threshold_band of the matrix pass), threshold - h .. threshold + h.
int64_t band_half_width(int32_t istep, int32_t threshold);

// How many pairs of one class (by the histogram's counts) would get each link
// class with a threshold and the band of an istep: the links table's own
// link_class of each link value (3 above threshold + h, 2 above the
// threshold, 1 above threshold - h, 0 otherwise).
struct LinkClassCounts {
  int32_t threshold = 0;
  int64_t half_width = 0;
  std::array<int64_t, 4> pairs{};  // by link class 0..3
};
LinkClassCounts classify(const std::array<int64_t, kLinkValues>& n, int32_t threshold,
                         int32_t istep);

// The candidate thresholds shown for a class in the sensitivity table: the
// rule's thresholds for the shares 1, 2, 5, 10 and 20 percent and for the
// chosen share, without repeats, ascending. Empty for a class without pairs.
std::vector<int32_t> candidate_thresholds(const std::array<int64_t, kLinkValues>& n,
                                          ShareBp chosen);

// The text of a threshold file in the three-group layout (selector -1, then
// classes 0..6, 7..13 and 14..20 after their markers) and in the
// one-threshold layout. Records end with CR LF. The comments are in the
// language asked (--write-thresholds and the page's copy take the language of
// the texts, so that both are the same file; a survey's jobs take English,
// the same on every machine); the matrix pass skips them either way.
std::string porog_three_groups(const Suggestion& s, Lang comments = Lang::en);
std::string porog_one_threshold(const Suggestion& s, Lang comments = Lang::en);

// The fourth parameter (istep) of a parameter file: the value on the record
// after the fourth marker (a record whose first value begins with "#"); a
// marker whose following record does not begin with a whole number is passed
// over. False when the file holds no such value.
bool istep_from_parameters(std::string_view contents, int32_t& istep);

}  // namespace nl::view
