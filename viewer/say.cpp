/*
 * Writes a message to the given stream in Russian, then in English unless both texts match.
 */
#include "viewer/say.hpp"

#include <ostream>

#include "io/notice.hpp"

namespace nl::view {

void say(std::ostream& err, const Words& words) {
  err << nl::for_stderr("namelinks-view: " + words.ru) << "\n";
  if (words.en != words.ru) err << nl::for_stderr("namelinks-view: " + words.en) << "\n";
}

}  // namespace nl::view
