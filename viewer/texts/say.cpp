/*
 * Cuts a message at its line breaks and writes each piece to the given stream on a line of its
 * own. say() first picks the Russian or English text by the current language, say_text() takes its
 * text as it stands, and both end in the same loop.
 */
#include "viewer/texts/say.hpp"

#include <algorithm>
#include <ostream>

#include "io/notice.hpp"
#include "io/texts.hpp"

namespace nl::view {

namespace {

// Every line of `text` headed by the program's name.
void lines(std::ostream& err, const std::string& text) {
  size_t from = 0;
  // The <= lets the loop run once more when from equals the size, so an empty text still writes
  // one headed line and "a\n" writes two, the second with nothing after the name.
  while (from <= text.size()) {
    const size_t end = std::min(text.find('\n', from), text.size());
    err << nl::for_stderr("namelinks-view: " + text.substr(from, end - from)) << "\n";
    from = end + 1;
  }
}

}  // namespace

void say(std::ostream& err, const Words& words) {
  lines(err, nl::language() == nl::Language::ru ? words.ru : words.en);
}

void say_text(std::ostream& err, const std::string& text) { lines(err, text); }

}  // namespace nl::view
