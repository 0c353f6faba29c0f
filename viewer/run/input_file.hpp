// The viewer's reads of whole files, bounded as the program's reads are: a
// file that is not a regular file (a folder, a device such as /dev/zero, a
// FIFO that would block the open for ever) is refused before it is read,
// and so is a file larger than any file of a run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "viewer/texts/say.hpp"

namespace nl::view {

// Far above every file a run writes or reads at full capacity (the largest,
// the window-pair image of 7699 entries, is about 7 MiB).
constexpr std::uintmax_t kMaxInputFileBytes = std::uintmax_t{256} << 20;

// The whole contents of `path`; nullopt when it cannot be read, with the
// reason in both languages in `why` (when given), naming the file.
std::optional<std::string> read_input_file(const std::filesystem::path& path, Words* why = nullptr,
                                           std::uintmax_t limit = kMaxInputFileBytes);

}  // namespace nl::view
