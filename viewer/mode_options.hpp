// Options that several modes share.
#pragma once

#include <CLI/CLI.hpp>

#include "viewer/texts/texts.hpp"

namespace nl::view {

// --tail: a percentage 0 to 100 with at most two decimals.
CLI::Validator share_validator();
// The language of the locale (LC_ALL, LC_MESSAGES, LANG).
Lang default_lang();

}  // namespace nl::view
