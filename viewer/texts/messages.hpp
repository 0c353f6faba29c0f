// Messages of namelinks-view for people on standard error, in Russian and
// in English (written out by say()).
#pragma once

#include <cstdint>
#include <string>

#include "viewer/texts/say.hpp"

namespace nl::view::msg {

// Reading an input file.
Words cannot_open(const std::string& file);
Words not_a_regular_file(const std::string& file);
Words file_too_large(const std::string& file, std::uintmax_t limit);
Words cannot_read(const std::string& file);
// Writing one of the viewer's own files.
Words cannot_write(const std::string& file, const std::string& detail);
Words output_not_a_regular_file(const std::string& file);

// A page target refused: a file of the run, or a file that is not a page.
Words page_target_is_run_file(const std::string& file);
Words page_target_not_a_page(const std::string& file);

// An input error met by the program's own readers (a record too long, a
// file that fails while it is read), in the words of the program's report.
Words input_failure(const std::string& report);

// The viewer ran out of memory, or met a fault of its own.
Words out_of_memory();
Words internal_error(const std::string& what);

// An option value refused (CLI11 shows the text after the option's name).
std::string not_a_finite_non_negative_number();

// Standard output could not be written (a full disk, a closed pipe).
Words standard_output_lost(const std::string& detail);

// NAMELINKS_CONSOLE holds a value the programs do not know.
Words console_setting_refused(const std::string& shown);

}  // namespace nl::view::msg
