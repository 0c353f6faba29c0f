// The failures a user can run into, through the built program: one small run
// that completes (two short lists, one matrix pass), and one row per way of
// breaking it, each with the console text, the exit status and the log record
// written before the end. The failures that the stage tests already show
// through the program, or that the files cannot bring about, are not
// repeated here.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "e2e/bad_input_run.hpp"
#include "io/terminal.hpp"

namespace nl::test {
namespace {

using namespace bad_input;

// The distance stage's cut-off record: 0.6 as a 32-bit real is 6.000000E-01.
const std::string kEpsdRecord =
    rec("epsd_cut =    6.000000E-01  epsd =    6.000000E-01  iepsd = " + int11(6));

// ---------------------------------------------------------------------------

TEST(FailureRows, TheSmallRunCompletes) {
  const RunResult r = run(complete_run());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(ends_with(r.out, said(kBranchPrompt) + stop("Stopped by user in GISTOGRAMMA")));
  // The matrix pass went through all five steps and removed its scratch files.
  for (const char* gone : {"temp-50m.txt", "sviazi.txt", "m_vrem.txt"}) {
    EXPECT_EQ(r.files.count(gone), 0u) << gone;
  }
  EXPECT_EQ(r.files.count("@0001_0002_L2_01-01-00-01-06_050050050050050050.bmp"), 1u);
}

struct Row {
  const char* stage;  // where the run ends
  const char* what;
  std::function<void(Workdir&)> change;
  int status;                            // 0: stop with message, 1: run-time error report
  std::string console_tail;              // the end of standard output
  std::string err_names;                 // the report on standard error names this file
  std::string log;                       // a log, or "" when the row has none
  std::string log_tail;                  // the end of that log ("" with the log: must be empty)
  std::vector<std::string> absent = {};  // files that must not be there
};

// Only the letters А, Б and В (CP1251 C0-C2) of a text recoded to CP866 (80-82).
std::string only_abv_recoded(std::string text) {
  for (char& c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0xC0 && u <= 0xC2) c = static_cast<char>(u - 0x40);
  }
  return text;
}
std::string only_a_recoded(std::string text) {
  for (char& c : text) {
    if (static_cast<unsigned char>(c) == 0xC0) c = static_cast<char>(0x80);
  }
  return text;
}
std::vector<Row> rows() {
  return {
      {"branch prompt",
       "end of console input at the branch prompt",
       [](Workdir& s) { s.answers = "0\n1\n1\n"; },
       1,
       said(kBranchPrompt),
       "console",
       "temp-54b.txt",
       rec("BW subroutine finished"),
       {"temp-50m.txt", "sviazi.txt"}},
      {"list loading",
       "end of console input at the mode prompt",
       [](Workdir& s) { s.answers = ""; },
       1,
       rec(std::string(53, '=')),
       "console",
       "temp-10u.TXT",
       said("ПЕРВАЯ БУКВА РАЗДЕЛИТЕЛЯ В СПИСКАХ: \"-\""),
       {"temp-20d.txt"}},
      // An empty working list is not refused by the list stage; the run ends
      // where no window pair can be formed.
      {"list loading",
       "working list of its header only",
       [](Workdir& s) { s.files["rv-spsk-1.TXT"] = win(crlf("1 W")); },
       0,
       stop("all links are zero !!! (1norm)"),
       "",
       "temp-41n.txt",
       rec("all links are zero !!! (1norm)"),
       {"rvd.txt"}},
      {"distances",
       "a word at the weight-mode prompt",
       [](Workdir& s) { s.answers = "0\nx\n"; },
       1,
       said("если вес любой замены равен 1 введите \"1\"") +
           said("если веса замен берутся из файла \"RV-VESA.TXT\", введите \"2\""),
       "console",
       "temp-20d.txt",
       kEpsdRecord,
       {"temp-30n.txt"}},
      // A leading underscore becomes a blank after the leading blanks were
      // trimmed: the name's length still counts it, and without
      // simplification the unit-cost distance refuses the name at its first
      // computed pair.
      {"distances",
       "name that began with an underscore, unit costs",
       [](Workdir& s) {
         s.files["rv-spsk-1.TXT"] = win(crlf("1 W\n_ИВАН 1500 1510\nПЕТР 1510 1520"));
         s.files["rv-spsk-2.TXT"] = win(crlf("2 L\nПЕТР 1500 1510"));
       },
       0,
       rec("i=" + int11(1)) + stop("DamLevDist:wrong name size"),
       "",
       "temp-20d.txt",
       kEpsdRecord,
       {"temp-30n.txt"}},
      // Link counting takes the missing istep as 0 and goes on; the
      // normalisation needs all four values.
      {"link counting, normalisation",
       "parameter file with three markers",
       [](Workdir& s) { s.files["rv-param.txt"] = crlf("#\n1\n#\n1\n#\n1.0"); },
       0,
       said("ЧТЕНИЕ ДАННЫХ ИЗ ФАЙЛА RV-PARAM.TXT ...") + stop("ERROR reading rv-param.TXT (norma)"),
       "",
       "temp-41n.txt",
       said("ЧТЕНИЕ ДАННЫХ ИЗ ФАЙЛА RV-PARAM.TXT ..."),
       {"rvd.txt"}},
      // Each segment's order check starts from the year -10000000: a segment
      // that begins before it is out of order.
      {"normalisation",
       "a segment that begins before the year -10000000",
       [](Workdir& s) {
         std::string& l1 = s.files["rv-spsk-1.TXT"];
         l1.replace(l1.find("1500 1510"), 9, "-20000000 -20000000");
       },
       0,
       stop("List was not ordered. Program terminated."),
       "",
       "temp-41n.txt",
       rec("STOP! Wrong order in chr.list: m_year= " + int11(-20000000)),
       {"rvd.txt"}},
      {"histogram stage",
       "end of console input at the histogram prompt",
       [](Workdir& s) { s.answers = "0\n1\n"; },
       1,
       said(kDoNotClose) + said(kBranchPrompt),
       "console",
       "temp-42g.txt",
       said("ПОДПРОГРАММА GIST ЗАКОНЧИЛА РАБОТУ"),
       {"sviazi.txt", "temp-51m.txt"}},
      {"histogram",
       "histogram file that cannot be created",
       [](Workdir& s) { s.folders = {"rvd.txt"}; },
       1,
       said("ПОДПРОГРАММА NORM ЗАКОНЧИЛА РАБОТУ"),
       "rvd.txt",
       "temp-41n.txt",
       said("ПОДПРОГРАММА NORM ЗАКОНЧИЛА РАБОТУ"),
       {"temp42.txt", "temp-42g.txt"}},
      // A failing step leaves the matrix stage's log with the lines of the
      // steps before it.
      {"matrix stage, time axis", "two separators next to each other (ends in step 2)",
       [](Workdir& s) {
         s.files["rv-spsk-1.TXT"] =
             win(crlf("1 W\nИВАН 1500 1510\nПЕТР 1510 1520\nИВАН 1520 1530\nЛУКА 1530 1540\n"
                      "ПЕТР 1540 1550\n- 1550 1550\n- 1550 1550\nИВАН 1560 1570"));
         s.answers = "0\n1\n1\n";
       },
       0,
       rec("1) <sviazi> finished (matrica)") + stop("LG: ERROR IN NSPSK-1: 2 separators together)"),
       "", "temp-52l.txt", rec("LG: ERROR IN NSPSK-1: 2 separators together, i= " + int11(6))},
      // The threshold file's three ways of being unreadable end alike on the
      // console; the explanation on stderr tells them apart.
      {"matrix stage, thresholds", "a letter O in a threshold",
       [](Workdir& s) {
         s.files["rv-porog.txt"] = crlf("#\n-1\n#\n60 55 5O 50 45 45 40\n#\n1\n#\n1");
         s.answers = "0\n1\n1\n";
       },
       0, stop("ERROR reading rv-porog.TXT (sviazi)"), "", "temp-51m.txt",
       rec("Reading data from rv-porog.txt")},
      {"matrix stage, thresholds", "a group without its marker",
       [](Workdir& s) {
         s.files["rv-porog.txt"] = crlf("#\n-1\n#\n1 2 3 4 5 6 7\n1 2 3 4 5 6 7\n");
         s.answers = "0\n1\n1\n";
       },
       0, stop("ERROR reading rv-porog.TXT (sviazi)"), "", "temp-51m.txt",
       rec("Reading data from rv-porog.txt")},
      {"matrix stage, thresholds", "a group of six values",
       [](Workdir& s) {
         s.files["rv-porog.txt"] = crlf("#\n-1\n#\n1 2 3 4 5 6");
         s.answers = "0\n1\n1\n";
       },
       0, stop("ERROR reading rv-porog.TXT (sviazi)"), "", "temp-51m.txt",
       rec("Reading data from rv-porog.txt")},
      {"list loading", "a letter at the mode prompt",
       [](Workdir& s) { s.answers = "\xA4\n"; },  // д in CP866
       1, rec(std::string(53, '=')), "console", "temp-10u.TXT",
       said("ПЕРВАЯ БУКВА РАЗДЕЛИТЕЛЯ В СПИСКАХ: \"-\""), {"temp-20d.txt"}},
      {"matrix stage", "strong-link table that cannot be created (ends in step 3)",
       [](Workdir& s) {
         s.folders = {"gist_m_y.txt"};
         s.answers = "0\n1\n1\n";
       },
       // The stage's own texts begin with a blank of their own.
       1, rec("2) <lg> finished (matrica)"), "gist_m_y.txt", "temp-50m.txt",
       rec(" <sviazi> finished (matrica)") + rec(" <lg> finished (matrica)")},
  };
}

// The head of the I/O error report (in CP866 through a pipe).
const std::string kRunTimeError = utf8_to_cp866("ошибка при выполнении");

TEST(FailureRows, EachEndsAsDescribed) {
  for (const Row& row : rows()) {
    SCOPED_TRACE(std::string(row.stage) + ": " + row.what);
    Workdir s = complete_run();
    row.change(s);
    const RunResult r = run(s);
    EXPECT_EQ(r.status, row.status) << r.err;
    EXPECT_TRUE(ends_with(r.out, row.console_tail))
        << r.out.substr(r.out.size() > 600 ? r.out.size() - 600 : 0);
    if (row.status == 1) {
      // The report names the failed operation and the file.
      EXPECT_NE(r.err.find(kRunTimeError), std::string::npos) << r.err;
      const std::string names =
          row.err_names == "console" ? utf8_to_cp866("консоль") : std::string(row.err_names);
      EXPECT_NE(r.err.find(names), std::string::npos) << r.err;
    } else {
      EXPECT_EQ(r.err.find(kRunTimeError), std::string::npos) << r.err;
    }
    if (!row.log.empty()) {
      ASSERT_EQ(r.files.count(row.log), 1u) << row.log;
      const std::string& log = r.files.at(row.log);
      EXPECT_TRUE(ends_with(log, row.log_tail)) << row.log << ":\n" << log;
    }
    for (const std::string& gone : row.absent) EXPECT_EQ(r.files.count(gone), 0u) << gone;
  }
}

// Every stop and failure of the rows above is explained on stderr, in the
// console's shown encoding (CP866 through a pipe): what went wrong, and where
// - the file, and the record with its text where there is one.
TEST(FailureRows, EachIsExplainedWithItsFileAndRecord) {
  const std::map<std::string, std::string> where = {
      {"end of console input at the branch prompt", "ответ с консоли"},
      {"end of console input at the mode prompt", "ответ с консоли"},
      {"working list of its header only", "rv-spsk-1.TXT"},
      {"a word at the weight-mode prompt", "ответ с консоли, строка ввода 2: \"x\""},
      {"name that began with an underscore, unit costs", "rv-spsk-1.TXT"},
      {"parameter file with three markers", "rv-param.txt, строка 6: \"1.0\""},
      {"a segment that begins before the year -10000000", "rv-spsk-1.TXT"},
      {"end of console input at the histogram prompt", "ответ с консоли"},
      {"histogram file that cannot be created", "rvd.txt"},
      {"two separators next to each other (ends in step 2)", "rv-spsk-1.TXT"},
      {"a letter O in a threshold", "rv-porog.txt, строка 4: \"60 55 5O 50 45 45 40\""},
      {"a group without its marker", "rv-porog.txt, строка 5: \"1 2 3 4 5 6 7\""},
      {"a group of six values", "rv-porog.txt, строка 4: \"1 2 3 4 5 6\""},
      {"a letter at the mode prompt", "ответ с консоли, строка ввода 1: \"д\""},
      {"strong-link table that cannot be created (ends in step 3)", "gist_m_y.txt"},
  };
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.what);
    ASSERT_EQ(where.count(row.what), 1u);
    Workdir s = complete_run();
    row.change(s);
    const RunResult r = run(s);
    const std::string place = utf8_to_cp866("  Где: " + where.at(row.what) + "\n");
    EXPECT_NE(r.err.find(place), std::string::npos) << cp866_to_utf8(r.err);
  }
}

// With NAMELINKS_STRICT=1 a script can tell a stop on a failure (status 3)
// from the user's own end (0); the I/O error report keeps its 1 and the
// console its bytes.
TEST(FailureRows, StrictStatusTellsAFailureStopFromTheUsersEnd) {
  for (const Row& row : rows()) {
    SCOPED_TRACE(std::string(row.stage) + ": " + row.what);
    Workdir s = complete_run();
    row.change(s);
    const RunResult plain = run(s);
    s.env = "NAMELINKS_STRICT=1";
    const RunResult strict = run(s);
    EXPECT_EQ(strict.status, row.status == 0 ? 3 : row.status);
    EXPECT_EQ(strict.out, plain.out);
  }
  Workdir s = complete_run();
  s.env = "NAMELINKS_STRICT=1";
  EXPECT_EQ(run(s).status, 0);  // the answer "2"
  s.env = "NAMELINKS_STRICT=yes";
  const RunResult refused = run(s);
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find(utf8_to_cp866("NAMELINKS_STRICT может быть 0 или 1, а не \"yes\"")),
            std::string::npos);
  EXPECT_EQ(refused.out, "");
}

// The years fall back across the separators, so the time step is negative:
// with k = 1 and the years 3000 | 1000 1500 1500 1500 2500 2500 2500 3000 |
// 1000 1500 (n = 13, n1 = 11), every bucket but the first and the last
// starts at window 8 and ends at window 6. The inverted buckets and the
// empty bucket pairs are logged and the run goes on: a pair is empty when
// the product of its two lengths is below 1, which here are the pairs of
// bucket 1 (6 windows) or bucket 620 (4 windows) with one of the 618
// buckets of length -1.
TEST(FailureRows, InvertedBucketsAreLoggedAndTheRunGoesOn) {
  Workdir s = complete_run();
  s.files["rv-spsk-1.TXT"] =
      win(crlf("1 W\nИВАН 3000 3000\n- 0 0\nИВАН 1000 1000\nПЕТР 1500 1500\nИВАН 1500 1500\n"
               "ЛУКА 1500 1500\nПЕТР 2500 2500\nИВАН 2500 2500\nЛУКА 2500 2500\nПЕТР 3000 3000\n"
               "- 0 0\nИВАН 1000 1000\nПЕТР 1500 1500"));
  const RunResult r = run(s);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(ends_with(r.out, stop("Stopped by user in GISTOGRAMMA")));
  const std::string& lg = r.files.at("temp-52l.txt");
  EXPECT_NE(lg.find(rec("na > nb!!!! " + int11(2) + " " + int11(8) + " " + int11(6))),
            std::string::npos);
  EXPECT_NE(lg.find(rec("na > nb!!!! " + int11(619) + " " + int11(8) + " " + int11(6))),
            std::string::npos);
  EXPECT_EQ(count_of(lg, " na > nb!!!! "), 618u);
  const std::string& m = r.files.at("temp-53m.txt");
  EXPECT_NE(m.find(rec("EMPTY TIME CELL!!!" + int11(1) + " " + int11(2))), std::string::npos);
  EXPECT_NE(m.find(rec("EMPTY TIME CELL!!!" + int11(619) + " " + int11(620))), std::string::npos);
  EXPECT_EQ(count_of(m, " EMPTY TIME CELL!!!"), 1236u);
}

// The console alphabets hold what their files give up to the end or to the
// first unreadable record (here an unclosed quote); a Russian console line
// then shows only the letters that the tables know, and the run goes on
// without a message.
TEST(FailureRows, ShortConsoleAlphabetsRecodeOnlyTheirLetters) {
  const std::string text = item64("ОБА СПИСКА ПРОЧИТАНЫ УСПЕШНО");
  struct Case {
    std::string win_file;
    std::string line;
  } cases[] = {
      {win(crlf("А\nБ\nВ")), rec(only_abv_recoded(text))},
      {win(crlf("А\n\"Б\nВ")), rec(only_a_recoded(text))},
  };
  for (const Case& c : cases) {
    Workdir s = complete_run();
    s.files["azbuka_win.txt"] = c.win_file;
    s.files["azbuka_dos.txt"] = standard_alphabets().at("azbuka_dos.txt");
    const RunResult r = run(s);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(ends_with(r.out, stop("Stopped by user in GISTOGRAMMA")));
    EXPECT_NE(r.out.find(c.line), std::string::npos) << r.out.substr(0, 800);
    // The log holds the text as it stands.
    EXPECT_NE(r.files.at("temp-10u.TXT").find(rec(text)), std::string::npos);
  }
}

}  // namespace
}  // namespace nl::test
