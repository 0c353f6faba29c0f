// The two files that the matrix stage passes between its own steps,
// "sviazi.txt" and "m_vrem.txt", are written and read within one pass, with no
// prompt between: no user can damage them, so these cases run the reading
// steps by themselves on a damaged file. Both are read without status
// handling: any damage ends the run with the run-time error report naming
// the read (or the opening) and the file, and what was written before stays.
#include <gtest/gtest.h>

#include <string>

#include "matrix/53_m_vrem.hpp"
#include "matrix/55_grey.hpp"
#include "matrix/m_vrem_fixture.hpp"
#include "support/expect_stop.hpp"
#include "support/harness.hpp"

namespace nl::test {
namespace {

struct Damage {
  const char* what;
  const char* content;  // nullptr: the file is missing
  const char* operation;
};

// n values of one free-form record each.
std::string values(int n, const std::string& value) {
  std::string out;
  for (int i = 0; i < n; ++i) out += " " + value + "\r\n";
  return out;
}

TEST(DamagedIntermediateFiles, LinksTableReadByTheTimeMatrix) {
  // Every bucket holds window start 1 of a 10-position list: the step reads
  // the 10 cells of row 1.
  const std::string nine = values(9, "0");
  const std::string short_table = nine;
  const std::string word_table = values(4, "0") + " x\r\n" + values(5, "0");
  const std::string real_table = values(4, "0") + " 1.5\r\n" + values(5, "0");
  const Damage cases[] = {
      {"missing", nullptr, "open"},
      {"empty", "", "read"},
      {"one cell short", short_table.c_str(), "read"},
      {"a word", word_table.c_str(), "read"},
      {"a real", real_table.c_str(), "read"},
  };
  for (const Damage& d : cases) {
    ScratchDir dir;
    if (d.content) ScratchDir::write("sviazi.txt", d.content);
    WorkingStatePtr s = matrix_state(10, 1);
    Io io = memory_console();
    EXPECT_IO_FAILURE(unit_53_m_vrem(*s, io), d.operation, "sviazi.txt") << d.what;
  }
}

TEST(DamagedIntermediateFiles, TimeMatrixReadByTheGreyImage) {
  const std::string short_matrix = values(622 * 622 - 1, "255");
  const std::string word_matrix = values(1000, "255") + " grey\r\n" + values(622 * 622, "255");
  const Damage cases[] = {
      {"missing", nullptr, "open"},
      {"one value short", short_matrix.c_str(), "read"},
      {"a word", word_matrix.c_str(), "read"},
  };
  const std::string stem = matrix_state_stem(2);
  for (const Damage& d : cases) {
    ScratchDir dir;
    if (d.content) ScratchDir::write("m_vrem.txt", d.content);
    WorkingStatePtr s = matrix_state(30, 2);
    Io io = memory_console();
    EXPECT_IO_FAILURE(unit_55_grey(*s, io), d.operation, "m_vrem.txt") << d.what;
    if (d.content == nullptr) continue;
    // The report was complete before the matrix was read; the image holds
    // its headers and the palette (14 + 40 + 1024 bytes); the damaged file
    // is not deleted.
    const std::string report = ScratchDir::read("$" + stem + ".txt");
    const std::string last = win(" 1.00  Стоимость Обращения слова") + "\r\n";
    ASSERT_GE(report.size(), last.size()) << d.what;
    EXPECT_EQ(report.substr(report.size() - last.size()), last) << d.what;
    EXPECT_EQ(ScratchDir::read("@" + stem + ".bmp").size(), 1078u) << d.what;
    EXPECT_TRUE(ScratchDir::exists("m_vrem.txt")) << d.what;
  }
}

}  // namespace
}  // namespace nl::test
