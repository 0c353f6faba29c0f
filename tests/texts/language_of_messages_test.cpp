// Under a Russian locale the messages of every command on standard error
// hold no English word, under an English one no Russian word: a table of
// bad inputs, each run through the installed-like binaries of the build in
// both locales. The locales need not be generated on the machine: the
// programs choose the language and the encoding by the locale's name.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "e2e/bad_input_run.hpp"
#include "support/harness.hpp"
#include "support/scratch_dir.hpp"

namespace nl::test {
namespace {

struct BadInput {
  const char* what;
  const char* program;  // "namelinks" or "namelinks-view"
  std::string args;
  std::string env;
  Files files;
  std::string answers;
  bool out_too = false;  // standard output is a text for people too (not the console)
};

std::vector<BadInput> bad_inputs() {
  const bad_input::Workdir run = bad_input::complete_run();
  Files comma = run.files;
  comma["rv-param.txt"] = crlf("# np\n1\n# k\n1\n# AVL\n80,9\n# istep\n10");
  Files no_marker = run.files;
  no_marker["rv-param.txt"] = crlf("1\n1\n20.0\n10");
  Files wrong_year = run.files;
  wrong_year["rv-spsk-1.TXT"] = win(crlf("1 \"W\"\nIVAN 1500 1510\nПЕТР 15x0 1520"));
  const Files table = {{"t.tsv", "name\tfrom\tto\nIvan\t1500\t1510x\nЛуKа\t1\t2\n"}};
  const Files good_table = {{"t.tsv", "Иван\t1510\t1500\nЛука\t1\t2\n"},
                            {"rv-spsk-1.TXT", "1 \"x\"\r\n"}};
  return {
      {"a run in an empty folder", "namelinks", "", "", {}, ""},
      {"a run with a decimal comma", "namelinks", "", "", comma, run.answers},
      {"a run without markers", "namelinks", "", "", no_marker, run.answers},
      {"a run with a word for an answer", "namelinks", "", "", run.files, "x\n"},
      {"a run with an unreadable year", "namelinks", "", "", wrong_year, run.answers},
      {"a check of an empty folder", "namelinks", "check", "", {}, "", true},
      {"a check of a folder with mistakes", "namelinks", "check", "", wrong_year, "", true},
      {"a check of no folder", "namelinks", "check no-such-folder", "", {}, ""},
      {"an import of a missing table", "namelinks", "import none.tsv -n 1 -t x", "", {}, ""},
      {"an import of a table with mistakes", "namelinks", "import t.tsv -n 1 -t x", "", table, ""},
      {"an import over a list", "namelinks", "import t.tsv -n 1 -t x", "", good_table, ""},
      {"an import without its number", "namelinks", "import t.tsv -t x", "", table, ""},
      {"an init into a file", "namelinks", "init t.tsv", "", table, ""},
      {"an argument too many", "namelinks", "extra", "", {}, ""},
      {"an option unknown", "namelinks", "--bogus", "", {}, ""},
      {"a thread count not a number", "namelinks", "", "NAMELINKS_THREADS=x", {}, ""},
      {"a strict setting not 0 or 1", "namelinks", "", "NAMELINKS_STRICT=yes", {}, ""},
      {"a console setting unknown", "namelinks", "", "NAMELINKS_CONSOLE=koi8", {}, ""},
      {"the viewer in an empty folder", "namelinks-view", ".", "", {}, ""},
      {"the viewer's pictures of no pass", "namelinks-view", "--png .", "", {}, ""},
      {"the viewer's thresholds without a histogram", "namelinks-view", "--write-thresholds .", "",
       {}, ""},
      {"the viewer's stretches without a pass", "namelinks-view", "--stretches .", "", run.files,
       ""},
      {"the viewer with an option unknown", "namelinks-view", "--png --bogus", "", {}, ""},
  };
}

// Standard error of one bad input under the locale `lang`.
std::string stderr_of(const BadInput& b, const std::string& lang) {
  const TempDir dir;
  for (const auto& [name, bytes] : b.files) dir.write(name, bytes);
  dir.write(".answers", b.answers);
  std::string binary = NAMELINKS_BINARY;
  if (std::string(b.program) == "namelinks-view") {
#ifdef NAMELINKS_VIEW_BINARY
    binary = NAMELINKS_VIEW_BINARY;
#endif
  }
  const std::string cmd = "cd '" + dir.path().string() + "' && LC_ALL= LC_MESSAGES= LANGUAGE= LANG=" +
                          lang + " " + b.env + " '" + binary + "' " + b.args +
                          " < .answers > .stdout 2> .stderr";
  (void)std::system(cmd.c_str());
  return dir.read(".stderr") + (b.out_too ? dir.read(".stdout") : std::string());
}

// The text without what it quotes from the input or gives to be typed: a
// text in double quotes or in shell quotes.
std::string without_quotes(const std::string& text) {
  static const std::regex quoted("\"[^\"\\n]*\"|'[^'\\n]*'");
  return std::regex_replace(text, quoted, " ");
}

// Latin words of the text that are not names of files, options, commands,
// settings or codes: a word of letters only with a small letter in it.
std::set<std::string> english_words(const std::string& text) {
  static const std::set<std::string> names = {
      "namelinks", "iconv", "mv", "head", "tail", "check", "import", "init", "survey", "auto", "utf",
      "cp866", "np", "k", "istep", "view", "txt", "bmp", "ru", "en"};
  std::set<std::string> found;
  static const std::regex token("[^\\s,;:()]+");
  const std::string t = without_quotes(text);
  for (std::sregex_iterator it(t.begin(), t.end(), token), end; it != end; ++it) {
    std::string w = it->str();
    while (!w.empty() && (w.back() == '.' || w.back() == '!' || w.back() == '?')) w.pop_back();
    if (w.size() < 2) continue;
    bool letters = true, small = false;
    for (char c : w) {
      letters = letters && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
      small = small || (c >= 'a' && c <= 'z');
    }
    if (letters && small && names.count(w) == 0) found.insert(w);
  }
  return found;
}

bool has_cyrillic(const std::string& text) {
  const std::string t = without_quotes(text);
  for (size_t i = 0; i + 1 < t.size(); ++i) {
    const auto a = static_cast<unsigned char>(t[i]), b = static_cast<unsigned char>(t[i + 1]);
    if ((a == 0xD0 || a == 0xD1) && b >= 0x80 && b <= 0xBF) return true;
  }
  return false;
}

TEST(LanguageOfMessages, UnderARussianLocaleNoEnglishWord) {
  for (const BadInput& b : bad_inputs()) {
    SCOPED_TRACE(b.what);
    const std::string err = stderr_of(b, "ru_RU.UTF-8");
    EXPECT_FALSE(err.empty());
    EXPECT_TRUE(has_cyrillic(err)) << err;
    const std::set<std::string> english = english_words(err);
    EXPECT_TRUE(english.empty()) << *english.begin() << " in:\n" << err;
  }
}

TEST(LanguageOfMessages, UnderAnEnglishLocaleNoRussianWord) {
  for (const BadInput& b : bad_inputs()) {
    SCOPED_TRACE(b.what);
    const std::string err = stderr_of(b, "en_US.UTF-8");
    EXPECT_FALSE(err.empty());
    EXPECT_FALSE(has_cyrillic(err)) << err;
  }
}

}  // namespace
}  // namespace nl::test
