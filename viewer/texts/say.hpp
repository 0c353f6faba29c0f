// Messages for people on standard error, in both languages: a Russian line,
// then the English line, each headed by the program's name, in the encoding
// of the terminal's texts (UTF-8, or CP866 on a console that shows it).
// Every message of namelinks-view on standard error goes out through say().
#pragma once

#include <iosfwd>
#include <stdexcept>
#include <string>

namespace nl::view {

// One message in Russian and in English.
struct Words {
  std::string ru;
  std::string en;
};

// Writes every line of the Russian text, then every line of the English
// text, each headed by "namelinks-view: "; a message whose two texts are the
// same (a path, a text of the program's own stages) is written once.
void say(std::ostream& err, const Words& words);

// An error whose message is in both languages; what() is the English text.
struct TwoLanguageError : std::runtime_error {
  TwoLanguageError(std::string ru, std::string en) : std::runtime_error(en), words{std::move(ru), std::move(en)} {}
  explicit TwoLanguageError(Words w) : TwoLanguageError(std::move(w.ru), std::move(w.en)) {}
  Words words;
};

}  // namespace nl::view
