// Options that several modes share.
#pragma once

#include <CLI/CLI.hpp>

#include <filesystem>

#include "viewer/texts/say.hpp"
#include "viewer/texts/texts.hpp"

namespace nl::view {

// --tail: a percentage 0 to 100 with at most two decimals.
CLI::Validator share_validator();
// The language of the locale (LC_ALL, LC_MESSAGES, LANG).
Lang default_lang();
// The words for a folder that holds no histogram rvd.txt yet: no run has
// been made there, and namelinks is to be run first.
Words no_run_yet(const std::filesystem::path& folder);

}  // namespace nl::view
