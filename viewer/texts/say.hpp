// Messages for people on standard error, in the language of the texts
// (io/texts.hpp: the locale's, or --lang), each line headed by the program's
// name, in the encoding of texts for people (io/notice.hpp). Every message of
// namelinks-view on standard error goes out through say().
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

// A message already in the language of the texts (nl::tr, nl::trf): both
// hold it.
inline Words words(const std::string& text) { return {text, text}; }

// Writes every line of the text of the current language, each headed by
// "namelinks-view: ".
void say(std::ostream& err, const Words& words);
// The same for a text in the language already (tr(), trf() of io/texts.hpp).
void say_text(std::ostream& err, const std::string& text);

// An error whose message is in both languages; what() is the English text
// (the one of the current language is shown).
struct TwoLanguageError : std::runtime_error {
  TwoLanguageError(std::string ru, std::string en) : std::runtime_error(en), words{std::move(ru), std::move(en)} {}
  explicit TwoLanguageError(Words w) : TwoLanguageError(std::move(w.ru), std::move(w.en)) {}
  Words words;
};

}  // namespace nl::view
