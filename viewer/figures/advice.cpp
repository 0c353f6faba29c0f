#include "viewer/figures/advice.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "io/texts.hpp"

namespace nl::view {

namespace {

// One decimal with the separator of the language of the texts (33,3 / 33.3).
std::string one_decimal(double v) { return fixed_text(v, 1); }

}  // namespace

std::optional<std::pair<int32_t, int32_t>> central_span(const RvdTable& t) {
  std::array<int64_t, kLinkValues> n = pooled_counts(t);
  // Value 0 is left out: it holds the pairs whose second window brings no
  // name of its own (every pair of a window with itself among them), which
  // the histogram file never shows (its rows 0..2 stay empty) and no
  // threshold separates. On the exact links they are often more than the
  // 0.5 % at the lower end and would stretch the span down to 0.
  n[0] = 0;
  int64_t total = 0;
  for (int64_t v : n) total += v;
  if (total == 0) return std::nullopt;
  // The 0.5 % at either end: the lowest value whose running sum exceeds
  // total / 200, and the same from the top.
  int32_t low = 0, high = kMaxLink;
  int64_t run = 0;
  for (int32_t r = 0; r <= kMaxLink; ++r) {
    run += n[r];
    if (run * 200 > total) {
      low = r;
      break;
    }
  }
  run = 0;
  for (int32_t r = kMaxLink; r >= 0; --r) {
    run += n[r];
    if (run * 200 > total) {
      high = r;
      break;
    }
  }
  return std::make_pair(low, high);
}

int32_t few_values_limit(bool exact) { return exact ? kFewValues - 4 : kFewValues; }

std::vector<Note> histogram_advice(const AdviceInput& in) {
  std::vector<Note> out;
  const RvdTable& t = in.exact ? *in.exact : *in.table;
  const Suggestion& s = *in.suggestion;
  const int32_t limit = few_values_limit(in.exact != nullptr);

  if (const auto span = central_span(t)) {
    const int32_t width = span->second - span->first + 1;
    if (width < limit) {
      // The largest link value with pairs; in the histogram plus the two
      // values the smoothing takes off the top of a spike.
      int32_t top = 0;
      const auto n = pooled_counts(t);
      for (int32_t r = 0; r <= kMaxLink; ++r)
        if (n[r] > 0) top = r;
      if (!in.exact) top = std::min(kMaxLink, top + 2);
      if (in.avl && top > 0) {
        const double proposed = *in.avl * kAimedMaximum / top;
        out.push_back({"warn-few-values-avl",
                       {std::to_string(span->first), std::to_string(span->second), std::to_string(width),
                        std::to_string(limit), std::to_string(top), one_decimal(*in.avl),
                        one_decimal(proposed), std::to_string(kAimedMaximum)}});
      } else {
        out.push_back({"warn-few-values",
                       {std::to_string(span->first), std::to_string(span->second), std::to_string(width),
                        std::to_string(limit)}});
      }
    }
  }

  std::string wide, nothing, too_few;
  int32_t lower_istep = -1;
  for (int c = 0; c < kClasses; ++c) {
    const auto& n = t.count[c];
    const int64_t total = t.class_total(c);
    if (s.origin[c] == Origin::too_few) too_few += (too_few.empty() ? "" : ", ") + std::to_string(c);
    if (s.origin[c] != Origin::own_tail || total == 0 || in.table->class_total(c) == 0) continue;
    const LinkClassCounts lc = classify(n, s.threshold[c], in.istep);
    if ((lc.pairs[1] + lc.pairs[2]) * 2 > total) {
      wide += (wide.empty() ? "" : ", ") + std::to_string(c);
      for (int32_t i = in.istep - 1; i >= 0; --i) {
        const LinkClassCounts smaller = classify(n, s.threshold[c], i);
        if ((smaller.pairs[1] + smaller.pairs[2]) * 2 <= total) {
          lower_istep = lower_istep < 0 ? i : std::min(lower_istep, i);
          break;
        }
      }
    }
    if (lc.pairs[2] + lc.pairs[3] == 0) nothing += (nothing.empty() ? "" : ", ") + std::to_string(c);
  }
  if (!wide.empty()) {
    if (lower_istep >= 0) out.push_back({"warn-wide-band-istep", {wide, std::to_string(in.istep), std::to_string(lower_istep)}});
    else out.push_back({"warn-wide-band", {wide, std::to_string(in.istep)}});
  }
  if (!nothing.empty()) out.push_back({"warn-nothing-above", {nothing}});
  if (!too_few.empty())
    out.push_back({"warn-too-few", {too_few, format_share(s.share), std::to_string(kMinTailPairs),
                                    std::to_string(s.common)}});
  return out;
}

std::optional<Note> too_alike_note(double unit_weights, std::optional<double> phonetic, int32_t weights_mode) {
  const bool phonetic_run = weights_mode == 70;
  const double own = phonetic_run ? phonetic.value_or(0) : unit_weights;
  if (own <= kTooAlikeShare) return std::nullopt;
  const bool propose = phonetic_run && unit_weights * 2 <= own;
  // The share in percent with two decimals, as the page's percentages.
  const int64_t hundredths = static_cast<int64_t>(own * 10000 + 0.5);
  return Note{propose ? "warn-too-alike-mode1" : "warn-too-alike", {fixed_text(double(hundredths) / 100, 2) + "%"}};
}

}  // namespace nl::view
