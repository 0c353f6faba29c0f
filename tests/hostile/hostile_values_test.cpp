// Values and bytes that no rule forbids, through the built program: huge and
// negative numbers where counts, years and parameters are read, names at and
// beyond their 60 letters, very long lines, files without a final record
// end, NUL, 0xFF and lone CR bytes. Each run either completes or ends with a
// message that names what was wrong; none crashes or hangs.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/bad_input_run.hpp"
#include "io/terminal.hpp"
#include "support/named_cases.hpp"

namespace nl::test {
namespace {

using namespace bad_input;

const std::string kEnd = stop("Stopped by user in GISTOGRAMMA");

std::string params(const std::string& np, const std::string& k, const std::string& avl,
                   const std::string& istep) {
  return crlf("# np\n" + np + "\n# k\n" + k + "\n# AVL\n" + avl + "\n# istep\n" + istep);
}

// The working list of the small run with other years or names.
std::string working_list(const std::string& header, const std::vector<std::string>& entries) {
  std::string out = header + "\n";
  for (const std::string& e : entries) out += e + "\n";
  return win(crlf(out));
}

// A change to the small run, and what the run must then do. A run that
// should not notice the change is compared with the small run as it stands:
// the same console and the same result files.
struct Case {
  const char* what;
  std::function<void(Workdir&)> change;
  int status;
  std::string console_tail;
  // A file the run must leave, and a text it must hold ("" for any).
  std::string file = "";
  std::string holds = "";
  std::function<void(const RunResult&)> check = nullptr;
  bool same_as_small_run = false;
};

std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.what; }

std::vector<Case> value_cases() {
  const std::string wrong_param = stop("ERROR reading rv-param.TXT (norma)");
  const std::string negative = stop("k,np,AVL,istep <0 (norma)");
  return {
      // np: the neighbourhood is clipped at the list's ends, so a huge radius
      // costs no more than the whole list. Two digits of the stem show it as
      // "**".
      {"np 2000000000",
       [](Workdir& s) { s.files["rv-param.txt"] = params("2000000000", "1", "1.0", "10"); }, 0,
       kEnd, "$rvd0001_0002_L2_01-**-00-01-06.txt"},
      // 200 occurrences of one name, each seeing the other 199.
      {"np 2000000000 over 200 occurrences of one name",
       [](Workdir& s) {
         s.files["rv-param.txt"] = params("2000000000", "1", "1.0", "10");
         std::string l2 = "2 L\n";
         for (int i = 0; i < 200; ++i) l2 += "ИВАН 1500 1510\n";
         s.files["rv-spsk-2.TXT"] = win(crlf(l2));
       },
       0, stop("ncr >32760 (ncros)")},
      {"np the largest 32-bit integer",
       [](Workdir& s) { s.files["rv-param.txt"] = params("2147483647", "1", "1.0", "10"); }, 0,
       kEnd, "temp-30n.txt", rec("np= " + int11(2147483647))},
      // Beyond 32 bits a value cannot be read: link counting passes its
      // marker over, the normalisation refuses the file.
      {"np beyond 32 bits",
       [](Workdir& s) { s.files["rv-param.txt"] = params("2147483648", "1", "1.0", "10"); }, 0,
       wrong_param},
      {"np negative", [](Workdir& s) { s.files["rv-param.txt"] = params("-5", "1", "1.0", "10"); },
       0, negative, "temp-30n.txt", rec("np= " + int11(-5))},
      {"k the largest 32-bit integer",
       [](Workdir& s) { s.files["rv-param.txt"] = params("1", "2147483647", "1.0", "10"); }, 0,
       stop("k > 200 is not supported (norma)")},
      {"k negative", [](Workdir& s) { s.files["rv-param.txt"] = params("1", "-1", "1.0", "10"); },
       0, negative},
      {"k 200 over five positions",
       [](Workdir& s) { s.files["rv-param.txt"] = params("1", "200", "1.0", "10"); }, 0,
       stop("all links are zero !!! (1norm)")},
      {"istep the largest 32-bit integer",
       [](Workdir& s) { s.files["rv-param.txt"] = params("1", "1", "1.0", "2147483647"); }, 0,
       kEnd},
      {"istep negative",
       [](Workdir& s) { s.files["rv-param.txt"] = params("1", "1", "1.0", "-1"); }, 0, negative},
      // Every pair's link is far above 200: the histogram clips them all.
      {"AVL 1.0E300",
       [](Workdir& s) { s.files["rv-param.txt"] = params("1", "1", "1.0E300", "10"); }, 0, kEnd},
      {"AVL beyond the 64-bit range",
       [](Workdir& s) { s.files["rv-param.txt"] = params("1", "1", "1.0E400", "10"); }, 0,
       wrong_param},
      // A common threshold outside 0..200 asks for three groups, which the
      // file does not have.
      {"threshold the largest 32-bit integer",
       [](Workdir& s) { s.files["rv-porog.txt"] = crlf("#\n2147483647"); }, 0,
       stop("ERROR reading rv-porog.TXT (sviazi)"), "temp-51m.txt",
       rec("Reading data from rv-porog.txt")},
      {"threshold beyond 32 bits",
       [](Workdir& s) { s.files["rv-porog.txt"] = crlf("#\n99999999999"); }, 0,
       stop("ERROR reading rv-porog.TXT (sviazi)")},
      // Group thresholds are taken as they are; three digits of the stem
      // show the ones that do not fit as "***".
      {"group thresholds at both ends of 32 bits",
       [](Workdir& s) {
         s.files["rv-porog.txt"] =
             crlf("#\n-1\n#\n-2147483648 2147483647 0 0 0 0 0\n#\n7*2147483647\n#\n7*-2147483648");
       },
       0, kEnd, "@0001_0002_L2_01-01-00-01-06_******000000000000.bmp"},
      // List numbers that do not fit the stem's four digits.
      {"list numbers at both ends of 32 bits",
       [](Workdir& s) {
         std::string& l1 = s.files["rv-spsk-1.TXT"];
         l1.replace(0, 1, "2147483647");
         std::string& l2 = s.files["rv-spsk-2.TXT"];
         l2.replace(0, 1, "-2147483648");
       },
       0, kEnd, "$rvd****_****_L2_01-01-00-01-06.txt"},
      {"list number beyond 32 bits",
       [](Workdir& s) { s.files["rv-spsk-1.TXT"].replace(0, 1, "2147483648"); }, 0,
       stop("ERROR IN RV-SPSK-1.TXT HEADER"), "temp-10u.TXT",
       said("ОШИБКА В ШАПКЕ ФАЙЛА RV-SPSK1.TXT (номер_списка  имя_списка)")},
      // The largest whole year a 32-bit real holds below 2^31, after the
      // smallest year the order check lets begin a segment: the time axis
      // spans more than 2^31 years.
      {"years from -10000000 to the top of 32 bits",
       [](Workdir& s) {
         s.files["rv-spsk-1.TXT"] =
             working_list("1 W", {"ИВАН -10000000 -10000000", "ПЕТР 0 0", "ИВАН 1 1", "ЛУКА 2 2",
                                  "ПЕТР 2147483520 2147483520"});
       },
       0, kEnd, "temp-53m.txt",
       rec("LIST EXPANDS TIME FROM " + int11(-10000000) + " TO " + int11(2147483520))},
      // 2147483600 is 2^31 as a 32-bit real: its whole part is no 32-bit
      // integer, and the entry is refused with its number.
      {"a year that overflows 32 bits when truncated",
       [](Workdir& s) {
         s.files["rv-spsk-1.TXT"] =
             working_list("1 W", {"ИВАН 1500 1510", "ПЕТР 1510 2147483600", "ЛУКА 1530 1540"});
       },
       0, stop("ERROR IN RV-SPSK-1.TXT"), "temp-10u.TXT",
       rec("i=  " + int11(2) + "      ERROR in RV-SPSK-1.TXT")},
      // A repeat count far beyond the items of the read.
      {"repeat count 2000000000",
       [](Workdir& s) {
         s.files["rv-spsk-1.TXT"] =
             working_list("1 W", {"ИВАН 2000000000*1500", "ПЕТР 1510 1520", "ИВАН 1520 1530",
                                  "ЛУКА 1530 1540", "ПЕТР 1540 1550"});
       },
       0, kEnd},
  };
}

// Bytes and record shapes.
// Replaces every occurrence of a CP1251 name in a list file.
void rename_in(std::string& list, const std::string& from, const std::string& to) {
  for (size_t p = list.find(from); p != std::string::npos; p = list.find(from, p + to.size())) {
    list.replace(p, from.size(), to);
  }
}

std::string repeated(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

std::vector<Case> byte_cases() {
  const std::string ivan = win("ИВАН");
  const std::string name60 = repeated(ivan, 15);
  return {
      // A name is cut to 60 letters: the 60-letter name, the same with one
      // more letter and with four more are one name.
      {"names of 60, 61 and 64 letters",
       [=](Workdir& s) {
         std::string& l1 = s.files["rv-spsk-1.TXT"];
         l1.replace(l1.find(ivan), ivan.size(), name60);
         rename_in(l1, ivan, name60 + win("А"));
         rename_in(s.files["rv-spsk-2.TXT"], ivan, name60 + win("ОВИЧ"));
       },
       0, kEnd, "", "",
       [](const RunResult& r) {
         EXPECT_NE(
             r.out.find(said(" Общее число различных имен в 2 списках: ").substr(0, 65) + int11(3)),
             std::string::npos);
       }},
      // Sixty letters Я give 120 letters in the vowel-and-consonant mode;
      // the name keeps its 60.
      {"60 letters Я simplified",
       [](Workdir& s) {
         rename_in(s.files["rv-spsk-1.TXT"], win("ЛУКА"), win(repeated("Я", 60)));
         rename_in(s.files["rv-spsk-2.TXT"], win("ЛУКА"), win(repeated("я", 60)));
         s.answers = "1\n2\n1\n2\n";
       },
       0, kEnd},
      // Lines of many kilobytes: a title, blanks inside an entry, a comment
      // after the years, a comment line of a megabyte in the parameter file.
      {"lines of many kilobytes",
       [](Workdir& s) {
         std::string& l1 = s.files["rv-spsk-1.TXT"];
         l1.replace(0, 3, "1 W" + std::string(10000, 'x'));
         l1.replace(l1.find(win(" 1510 1520")), 1, std::string(100000, ' '));
         std::string& l2 = s.files["rv-spsk-2.TXT"];
         l2.insert(l2.find("\r\n", l2.find(win("ЛУКА"))), " " + std::string(50000, 'z'));
         s.files["rv-param.txt"] = std::string(1 << 20, 'c') + "\r\n" + s.files["rv-param.txt"];
       },
       0, kEnd, "", "",
       [](const RunResult& r) {
         // The title is cut to its 64 characters.
         EXPECT_NE(r.out.find(" lnam2=L" + std::string(63, ' ') + "\r\n"), std::string::npos);
         EXPECT_NE(r.out.find(" lnam1=W" + std::string(63, 'x') + "\r\n"), std::string::npos);
       }},
      {"no final record end in any input file",
       [](Workdir& s) {
         for (auto& [name, bytes] : s.files) bytes.resize(bytes.size() - 2);
       },
       0, kEnd, "", "", nullptr, true},
      // A NUL byte is a character like any other: not a letter, so it is
      // logged where it stands and kept in the name.
      {"NUL in a name",
       [](Workdir& s) {
         std::string& l1 = s.files["rv-spsk-1.TXT"];
         l1.replace(l1.find(win("ИВАН")), 4, win("ИВ") + std::string(1, '\0') + win("АН"));
       },
       0, kEnd, "", "",
       [](const RunResult& r) {
         EXPECT_EQ(r.files.at("temp-11u.TXT"),
                   rec("in RV-SPSK-1  " + std::string(1, '\0') + " word namber " + int11(1) +
                       "  letter namber " + int11(3)));
         EXPECT_NE(r.out.find(rec("exist dont russian letter in RV-SPSK  ")), std::string::npos);
       }},
      // 0xFF is the small letter я of the letter table: it becomes Я.
      {"0xFF in names",
       [](Workdir& s) {
         rename_in(s.files["rv-spsk-1.TXT"], win("ЛУКА"), "\xFF\xFF");
         rename_in(s.files["rv-spsk-2.TXT"], win("ЛУКА"), win("ЯЯ"));
       },
       0, kEnd, "", "",
       [](const RunResult& r) {
         EXPECT_EQ(r.files.at("temp-11u.TXT"), "");
         EXPECT_NE(
             r.out.find(said(" Общее число различных имен в 2 списках: ").substr(0, 65) + int11(3)),
             std::string::npos);
       }},
      // A record ends at LF only: a file whose lines end with CR alone is a
      // single record, the header, and the list has no entries.
      {"lines ended by CR alone",
       [](Workdir& s) {
         std::string& l2 = s.files["rv-spsk-2.TXT"];
         rename_in(l2, "\r\n", "\r");
       },
       0, stop("all links are zero !!! (1norm)"), "", "",
       [](const RunResult& r) {
         EXPECT_NE(r.files.at("temp-10u.TXT").find(rec("RV-SPSK-2: kolnam_2= " + int11(0))),
                   std::string::npos);
       }},
      {"a lone CR inside a name",
       [](Workdir& s) {
         std::string& l1 = s.files["rv-spsk-1.TXT"];
         l1.replace(l1.find(win("ЛУКА")), 4, win("ЛУ") + "\r" + win("КА"));
       },
       0, kEnd, "", "",
       [](const RunResult& r) {
         EXPECT_EQ(r.files.at("temp-11u.TXT"),
                   rec("in RV-SPSK-1  \r word namber " + int11(4) + "  letter namber " + int11(3)));
       }},
  };
}

class Hostile : public ::testing::TestWithParam<Case> {};

TEST_P(Hostile, CompleteOrStopWithAMessage) {
  const Case& c = GetParam();
  Workdir s = complete_run();
  c.change(s);
  const RunResult r = run(s);
  EXPECT_EQ(r.status, c.status) << r.err;
  // Standard error holds only the explanations for people: no failure report,
  // and a run that stops says where its input was wrong.
  EXPECT_EQ(r.err.find("run-time error"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("internal error"), std::string::npos) << r.err;
  if (!ends_with(r.out, kEnd)) {
    EXPECT_NE(r.err.find(utf8_to_cp866("  Где: ")), std::string::npos) << cp866_to_utf8(r.err);
  }
  EXPECT_TRUE(ends_with(r.out, c.console_tail))
      << r.out.substr(r.out.size() > 600 ? r.out.size() - 600 : 0);
  if (!c.file.empty()) {
    ASSERT_EQ(r.files.count(c.file), 1u) << c.file;
    EXPECT_NE(r.files.at(c.file).find(c.holds), std::string::npos) << r.files.at(c.file);
  }
  if (c.check) c.check(r);
  if (c.same_as_small_run) {
    const RunResult small = run(complete_run());
    ASSERT_EQ(small.status, 0);
    EXPECT_EQ(r.out, small.out);
    for (const auto& [name, bytes] : small.files) {
      if (s.files.count(name)) continue;  // an input file
      ASSERT_EQ(r.files.count(name), 1u) << name;
      EXPECT_EQ(r.files.at(name), bytes) << name;
    }
  }
}

const auto kByWhat = [](const ::testing::TestParamInfo<Case>& info) {
  return name_of(info.param.what);
};
INSTANTIATE_TEST_SUITE_P(HostileValues, Hostile, ::testing::ValuesIn(value_cases()), kByWhat);
INSTANTIATE_TEST_SUITE_P(HostileBytes, Hostile, ::testing::ValuesIn(byte_cases()), kByWhat);

}  // namespace
}  // namespace nl::test
