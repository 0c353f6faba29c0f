// The words that name a run for a title or a caption a paper can quote: both
// lists by their titles and years, and the run's parameters in words.
#pragma once

#include <optional>
#include <string>

#include "histogram/result_file_stem.hpp"
#include "viewer/run/run_folder.hpp"
#include "viewer/texts/texts.hpp"

namespace nl::view {

struct RunWords {
  std::string lists;       // «Папы римские» (30–2025) через «Патриархи Константинопольские» (105–2025)
  std::string parameters;  // окна по 7 имён, ... (empty when neither the stem nor rv-param.txt tells)
};

// From the list headers of the folder and the stem's modes (k and np from
// the stem, or from rv-param.txt where the stem has asterisks). Plain text,
// not escaped for HTML.
RunWords run_words(const Texts& tr, const RunFolder& folder, const std::optional<StemFields>& stem);

}  // namespace nl::view
