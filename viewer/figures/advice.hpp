// The warnings a histogram page can give from its own numbers, each by a rule
// stated on the page:
//
// - few link values: 99 % of the pairs (all classes together, the 0.5 % at
//   either end left out, and the pairs of link value 0, which the file never
//   shows) lie within fewer than kFewValues neighbouring link
//   values of the file. The file is smoothed over five values, so a spread of
//   w values in the exact links shows as w + 4. Advice: an AVL that puts the
//   largest link value near kAimedMaximum.
// - wide band: in a class with pairs of its own, more than half of its pairs
//   lie in the band T - h < value <= T + h (link classes 1 and 2). Advice: the
//   largest smaller istep whose band holds at most half of them, if any.
// - nothing above: a class with a threshold of its own has no pair above it.
// - too few pairs: a class whose upper tail would hold fewer than
//   kMinTailPairs pairs (N x P % < 5) takes the common threshold (suggest()
//   does so); the page lists these classes.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "viewer/figures/histogram.hpp"
#include "viewer/texts/texts.hpp"

namespace nl::view {

constexpr int32_t kFewValues = 16;
constexpr int32_t kAimedMaximum = 150;

struct AdviceInput {
  const RvdTable* table = nullptr;
  // The exact links of the run by class and value, when recomputed: the rules
  // then count on them (few values: fewer than kFewValues - 4 values, no
  // smoothing to allow for), the histogram is used otherwise.
  const RvdTable* exact = nullptr;
  const Suggestion* suggestion = nullptr;
  int32_t istep = 10;
  std::optional<double> avl;  // from rv-param.txt, when read
};

// The central span of the link values (see central_span) must hold at least
// this many values, on the histogram or on the exact links.
int32_t few_values_limit(bool exact);

// The link values holding 99 % of the pairs of all classes with a link value
// above 0: [low, high]; nullopt when there are none.
std::optional<std::pair<int32_t, int32_t>> central_span(const RvdTable& t);

std::vector<Note> histogram_advice(const AdviceInput& in);

// The names too alike for the links to separate anything: more than
// kTooAlikeShare of the (working name, linking name) pairs close in the run's
// weight mode (1 or 70); weight mode 1 is proposed when its share is at most
// half of the phonetic one. `phonetic` is needed only for a run in mode 70.
constexpr double kTooAlikeShare = 0.5;
std::optional<Note> too_alike_note(double unit_weights, std::optional<double> phonetic, int32_t weights_mode);

}  // namespace nl::view
