// The parts both pages of the viewer use: number and text formatting for
// the pages, the data given to the scripts, the page's head and the run's
// header.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/pages/markup.hpp"
#include "viewer/run/run_folder.hpp"
#include "viewer/texts/texts.hpp"

namespace nl::view::page_parts {

std::string num(int64_t v);
// A count with its groups of three digits set apart: thin spaces on a
// Russian page (9 175), commas on an English one (9,175).
std::string grouped(int64_t v);

// Sets how the page being drawn writes decimals (Russian: a comma) for its
// lifetime.
struct PageLanguage {
  explicit PageLanguage(Lang lang);
  ~PageLanguage();
};
// A number written for reading (not for a file or a script).
std::string decimal_text(std::string s);
// part / whole as a percentage with two decimals; a dash when whole is 0.
std::string percent(int64_t part, int64_t whole);
// A text for a POSIX shell: in single quotes unless it needs none.
std::string shell_quote(const std::string& s);
// A real with six significant digits, for the scripts and the captions.
std::string precise(double v);
std::string base64(const std::vector<uint8_t>& data);
std::optional<std::string> read_whole(const std::filesystem::path& p);

// A step of 1, 2 or 5 times a power of ten giving at most `most` steps up
// to max (max > 0).
int64_t nice_step(int64_t max, int most);

// <!DOCTYPE>, <html>, the head with the style, <body> and the read-out box.
void page_head(Markup& m, const Texts& tr, const std::string& title);
// The run's header: lists, parameters and modes, from the folder's files.
void run_header(Markup& m, const Texts& tr, const RunFolder& f, const std::string& stem_text,
                const std::optional<StemFields>& stem);

}  // namespace nl::view::page_parts
