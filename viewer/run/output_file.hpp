// The viewer's own files (pages, PNG pictures) written whole or not at all:
// the bytes go into a temporary file beside the target, which is renamed
// over the target once every byte is written and the file is closed. On a
// full disk the target stays as it was and no cut file is left.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "viewer/texts/say.hpp"

namespace nl::view {

// False, with the reason in both languages in `why` (naming the target),
// when the file could not be written. A target that is there and is not a
// regular file (a folder, a device, a FIFO, a symbolic link) is refused
// and left alone.
bool write_output_file(const std::filesystem::path& target, std::string_view bytes, Words& why);

// Whether `filename` is the name of a file a namelinks run reads or writes
// (the lists, tables, parameters, thresholds and their copies, the
// histogram, the results named after the run, the logs and scratch files),
// in any case of its letters.
bool is_run_file_name(std::string_view filename);

// The mark in the head of every page the viewer writes.
inline constexpr std::string_view kViewerPageMark = "<meta name=\"generator\" content=\"namelinks-view\"/>";

// Whether `file` is a page namelinks-view wrote (by its first bytes).
bool is_viewer_page(const std::filesystem::path& file);

// Why a page may not be written to `target`: it is a file of the run, or
// an existing file that is not a page the viewer wrote (or not a regular
// file). nullopt when it may.
std::optional<Words> page_target_refused(const std::filesystem::path& target);

}  // namespace nl::view
