/*
 * Turns a run's folder and optional stem into the two strings of RunWords, using templates looked
 * up through tr. Without a stem only the lists are filled in.
 */
#include "viewer/pages/run_title.hpp"

#include "viewer/texts/numbers.hpp"

namespace nl::view {

namespace {

std::string list_words(const Texts& tr, const ListHeader& l) {
  // A header with a problem is shown by its file name, since its title and years may not be
  // usable.
  if (!l.problem.key.empty()) return l.file;
  return tr("rw-list", {l.title, std::to_string(l.first_year), std::to_string(l.last_year)});
}

std::string mode_words(const Texts& tr, const char* prefix, int32_t mode) {
  try {
    return tr(std::string(prefix) + std::to_string(mode));
  } catch (const std::logic_error&) {
    // A mode with no text of its own appears as its bare number.
    return std::to_string(mode);
  }
}

}  // namespace

RunWords run_words(const Texts& tr, const RunFolder& folder, const std::optional<StemFields>& stem) {
  RunWords w;
  w.lists = tr("rw-lists", {list_words(tr, folder.lists[0]), list_words(tr, folder.lists[1])});
  if (!stem) return w;
  int32_t k = stem->k, np = stem->np;
  // A negative k or np means the stem does not tell it; if the folder cannot either, "?" is shown.
  if (k < 0 && folder.parameters) k = folder.parameters->k;
  if (np < 0 && folder.parameters) np = folder.parameters->np;
  const std::string cutoff = decimal_text(stem->iepsd / 10.0, 1, tr.lang());
  // The window is k names on both sides of the middle one, so k = 3 gives 7.
  w.parameters = tr("rw-params", {k >= 0 ? std::to_string(2 * k + 1) : "?", np >= 0 ? std::to_string(np) : "?",
                                  mode_words(tr, "rw-simpl-", stem->simplification_mode),
                                  mode_words(tr, "rw-weights-", stem->weights_mode), cutoff});
  return w;
}

}  // namespace nl::view
