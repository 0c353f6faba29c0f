// The longest record an input may hold, and inputs without record ends.
#include <gtest/gtest.h>

#include <functional>

#include "e2e/bad_input_run.hpp"
#include "io/integer_records.hpp"
#include "io/notice.hpp"
#include "io/record_io.hpp"
#include "support/scratch_dir.hpp"

namespace nl {
namespace {

const std::string kLongest(kMaxRecordBytes, 'x');

// A record one byte over the limit is an input error naming the file and
// the record, also for reads that handle their status; a record at the
// limit is read. Read from a file, so that the record takes several reads.
TEST(RecordLimit, ARecordOverTheLimitNamesTheFileAndTheRecord) {
  test::ScratchDir dir;
  const std::string over = "y" + kLongest;
  test::ScratchDir::write("list.txt", "1 2\r\n" + kLongest + "\r\n" + over + "\r\n3\r\n");
  test::ScratchDir::write("table.txt", "1\r\n2\r\n" + over);
  const std::string said =
      "record 3 is longer than 1048576 bytes, the longest record a file may hold";
  struct Case {
    const char* what;
    std::function<void()> read_to_the_long_record;
  } cases[] = {
      {"read", [] {
         InFile in = InFile::open_old("list.txt");
         std::string t;
         in.read({text(t, 8)});
         in.read({text(t, 8)});
         EXPECT_EQ(t, "xxxxxxxx");
         in.read({text(t, 8)});
       }},
      {"read with status", [] {
         InFile in = InFile::open_old("list.txt");
         in.skip_record();
         in.skip_record();
         std::string t;
         (void)in.read_status({text(t, 8)});
       }},
      {"integer records", [] {
         IntegerRecordFile in = IntegerRecordFile::open_old("table.txt");
         int32_t v = 0;
         EXPECT_EQ(in.read_status(v), kReadOk);
         in.read(v);
         EXPECT_EQ(v, 2);
         (void)in.read_status(v);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.read_to_the_long_record();
      ADD_FAILURE() << "the long record was read";
    } catch (const RecordTooLong& f) {
      EXPECT_EQ(f.operation, "read");
      EXPECT_NE(f.file.find(".txt"), std::string::npos);
      EXPECT_EQ(f.detail, said);
    }
  }
}

// A list that never ends a record ends the run at once with the report: the
// reader gives up at the limit, as the report's record length says (the
// timeout only guards against a hang).
TEST(RecordLimit, AListThatIsAnEndlessDeviceEndsPromptly) {
  test::ScratchDir dir;
  for (const auto& [name, bytes] : test::bad_input::complete_run().files) {
    if (name != "rv-spsk-1.TXT") test::ScratchDir::write(name, bytes);
  }
  std::filesystem::create_symlink("/dev/zero", "rv-spsk-1.TXT");
  const std::string cmd = std::string("timeout 60 '") + NAMELINKS_BINARY +
                          "' < /dev/null > out.txt 2> err.txt; echo $? > status.txt";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_EQ(test::ScratchDir::read("status.txt"), "1\n");
  EXPECT_NE(test::ScratchDir::read("err.txt")
                .find(for_stderr("не читается rv-spsk-1.TXT: строка 1 длиннее 1048576 байт")),
            std::string::npos)
      << test::ScratchDir::read("err.txt");
}

// The check lists a long record as a finding (and does not end without a
// word); the run's report is followed by its explanation.
TEST(RecordLimit, TheCheckAndTheRunSayWhichRecordIsTooLong) {
  test::bad_input::Workdir s = test::bad_input::complete_run();
  std::string& list = s.files["rv-spsk-1.TXT"];
  list.insert(list.find("\r\n") + 2, std::string(kMaxRecordBytes + 1, 'A') + "\r\n");
  const std::string utf8 = "NAMELINKS_CONSOLE=utf-8";
  const test::RunResult check = test::run_namelinks(s.files, "", "check", utf8);
  EXPECT_EQ(check.status, 1) << check.err;
  EXPECT_NE(check.out.find("rv-spsk-1.TXT, строка 2: ошибка: строка 2 файла rv-spsk-1.TXT длиннее "
                           "1048576 байт"),
            std::string::npos)
      << check.out.substr(0, 400);
  const test::RunResult run = test::run_namelinks(s.files, s.answers, "", utf8);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("не читается rv-spsk-1.TXT: строка 2 длиннее 1048576 байт"),
            std::string::npos);
  EXPECT_NE(run.err.find("  Где: rv-spsk-1.TXT, строка 2: \"AAAA"), std::string::npos)
      << run.err.substr(0, 1200);
}

}  // namespace
}  // namespace nl
