// The viewer's command line, run in-process in a temporary folder, and once
// as the built binary.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/in_language.hpp"
#include "io/notice.hpp"
#include "support/scratch_dir.hpp"
#include "viewer/cli.hpp"
#include "viewer/png_reader.hpp"
#include "viewer/self_contained.hpp"
#include "viewer/small_histogram.hpp"

namespace nl::view {
namespace {

namespace fs = std::filesystem;

using testing::histogram;

// Each test gets its own fixture and so its own temporary folder. The command line runs in-process
// through run_cli, with string streams in place of standard output and standard error.
class ViewerCli : public ::testing::Test {
 protected:
  // Binary mode keeps the bytes as given. The histogram's records are addressed by byte offset in
  // the tests below, and the images contain arbitrary bytes, so no line-end translation may
  // happen.
  void write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  // A file that does not exist reads as an empty string, so a missing page shows up as a failed
  // search or comparison and not as an exception.
  std::string read(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Both streams are emptied first, so out_ and err_ describe the latest call alone. Check or copy
  // them before calling run again.
  int run(std::vector<std::string> args) {
    out_.str("");
    err_.str("");
    return run_cli(args, out_, err_);
  }

  // Must stay declared before dir_: members are initialised in declaration order, and dir_ takes
  // its value from temp_.
  test::TempDir temp_;
  fs::path dir_ = temp_.path();
  std::ostringstream out_, err_;
};

std::vector<uint8_t> bytes_of(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

TEST_F(ViewerCli, WritesTheSelfContainedPageBesideTheHistogram) {
  write("rvd.txt", histogram());
  // No --istep is given in this test, so the 7 here is the value the page must show, together with
  // the name of the file it came from.
  write("rv-param.txt", "# np\r\n3\r\n# k\r\n2\r\n# AVL\r\n1.0\r\n# istep\r\n7\r\n");
  ASSERT_EQ(run({"--lang", "en", dir_.string()}), 0) << err_.str();
  EXPECT_EQ(out_.str(), (dir_ / "rvd.html").string() + "\n");
  const std::string page = read("rvd.html");
  // 5% of 100 pairs: 5 lie above 30, 20 above 29. Every other class has no
  // pairs and takes the threshold of all classes together, also 30.
  EXPECT_NE(page.find("# classes 0..6\r\n  30  30  30  30  30  30  30\r\n"), std::string::npos);
  EXPECT_NE(page.find("# one threshold for every class\r\n30\r\n"), std::string::npos);
  EXPECT_NE(page.find("istep = 7</b> (from rv-param.txt)"), std::string::npos);
  // The thresholds table scrolls in its own box; commands do not break at
  // their hyphens.
  EXPECT_NE(page.find("<div class=\"wide\"><table class=\"num\" id=\"thresholds\""), std::string::npos);
  EXPECT_NE(page.find("code{white-space:nowrap}"), std::string::npos);
  testing::expect_self_contained(page);
}

// --open hands the page to the desktop's opener when there is a display,
// and says where the page is when there is none.
TEST_F(ViewerCli, OpenHandsThePageToTheDesktopsOpener) {
  write("rvd.txt", histogram());
  fs::create_directory(dir_ / "bin");
  write("bin/xdg-open", "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/opened\"\n");
  // Without the execute permission the search through PATH would pass over the script.
  fs::permissions(dir_ / "bin/xdg-open", fs::perms::owner_all);
  // The set flag keeps an unset variable apart from one set to an empty string, because the two
  // are restored differently.
  struct Saved {
    const char* name;
    std::string value;
    bool set;
  };
  std::vector<Saved> saved;
  // PATH has to stay first in this list: saved[0] is used below as the old search path, to which
  // the script's folder is prepended.
  for (const char* v : {"PATH", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* now = std::getenv(v);
    saved.push_back({v, now ? now : "", now != nullptr});
  }
  ::unsetenv("WAYLAND_DISPLAY");
  ::unsetenv("DISPLAY");
  // A missing display is not an error: the page is still written, the status is 0 and the message
  // gives its path.
  ASSERT_EQ(run({"--open", dir_.string()}), 0) << err_.str();
  EXPECT_NE(err_.str().find(nl::for_stderr("--open: экрана нет (DISPLAY и WAYLAND_DISPLAY не заданы); "
                                          "откройте страницу в браузере сами: " +
                                          (dir_ / "rvd.html").string())),
            std::string::npos)
      << err_.str();
  ::setenv("DISPLAY", ":99", 1);
  ::setenv("PATH", ((dir_ / "bin").string() + ":" + saved[0].value).c_str(), 1);
  // No display server has to exist at :99, since the script merely records its argument. EXPECT
  // lets the test go on to the restoring loop if this run fails.
  EXPECT_EQ(run({"--open", dir_.string()}), 0) << err_.str();
  // The environment belongs to the whole process, so changes left in place would reach the tests
  // that run afterwards.
  for (const Saved& v : saved) {
    if (v.set) ::setenv(v.name, v.value.c_str(), 1);
    else ::unsetenv(v.name);
  }
  EXPECT_EQ(err_.str(), "");
  // Read directly after the run, so the opener must have finished writing by the time run_cli
  // returns.
  EXPECT_EQ(read("bin/opened"), (dir_ / "rvd.html").string() + "\n");
}

// The histogram is named as a file here, not found in a folder. A share of 20 percent lowers the
// common threshold to 20, from the 30 that the 5 percent share gives for the same histogram.
TEST_F(ViewerCli, OptionsChooseShareIstepAndPage) {
  write("hist.txt", histogram());
  const std::string page = (dir_ / "sub.html").string();
  ASSERT_EQ(run({"--tail", "20", "--lang", "en", "--istep", "12", "-o", page, (dir_ / "hist.txt").string()}), 0)
      << err_.str();
  const std::string html = read("sub.html");
  EXPECT_NE(html.find("# one threshold for every class\r\n20\r\n"), std::string::npos);
  EXPECT_NE(html.find("istep = 12</b> (from the command line)"), std::string::npos);
}

TEST_F(ViewerCli, DamagedHistogramIsReportedByRecord) {
  std::string text = histogram();
  // A record takes 191 bytes with its line end, so offset 382 is the start of the third one, link
  // value 2. The replacement is as long as what it overwrites, nine bytes, which leaves the later
  // records in their places.
  text.replace(2 * 191, 9, "      abc");  // record 3, class 0
  write("rvd.txt", text);
  EXPECT_EQ(run({dir_.string()}), 1);
  EXPECT_NE(err_.str().find(nl::for_stderr("запись 3 (значение связи 2), поле 1 (класс совпадений 0): "
                                          "\"abc\" не число пар")),
            std::string::npos)
      << err_.str();
  // The input is rejected before a page appears, so a failed run leaves no rvd.html behind.
  EXPECT_FALSE(fs::exists(dir_ / "rvd.html"));
  EXPECT_EQ(run({(dir_ / "none").string()}), 1);
}

// Every message for people on standard error is in the language of the
// texts, each line headed by the program's name.
TEST_F(ViewerCli, MessagesAreInTheLanguageOfTheTexts) {
  std::string damaged = histogram();
  // The cut falls exactly on a record boundary (38200 bytes), so the error is a missing record and
  // not a broken one.
  damaged.resize(191 * 200);  // 200 of the 201 records
  write("short.txt", damaged);
  write("file.txt", "not a folder");
  write("bad.bmp", "BM");
  fs::create_directory(dir_ / "empty");
  const std::string d = dir_.string();
  struct Case {
    // The arguments are run once per language. The expected texts leave out the program's name,
    // which the loop below puts in front.
    std::vector<std::string> args;
    std::string ru, en;
  };
  const Case cases[] = {
      {{d + "/none.txt"}, d + "/none.txt: файл не открывается", d + "/none.txt: cannot open the file"},
      {{d + "/short.txt"},
       d + "/short.txt: файл кончается после записи 200; в нём должна быть 201 запись, по одной на значение связи 0..200",
       d + "/short.txt: the file ends after record 200; it must hold 201 records, one per link value 0..200"},
      {{"--write-thresholds", d + "/file.txt"}, d + "/file.txt: это не папка", d + "/file.txt is not a folder"},
      {{d + "/empty"},
       d + "/empty: в папке нет гистограммы rvd.txt: расчёта здесь ещё не было; сначала запустите в этой папке "
           "namelinks (до вопроса о порогах), потом namelinks-view",
       d + "/empty: the folder holds no histogram rvd.txt: no run has been made here; run namelinks in this folder "
           "first (up to the question about the thresholds), then namelinks-view"},
      {{"--write-thresholds", d + "/empty"},
       d + "/empty: в папке нет гистограммы rvd.txt: расчёта здесь ещё не было; сначала запустите в этой папке "
           "namelinks (до вопроса о порогах), потом namelinks-view",
       d + "/empty: the folder holds no histogram rvd.txt: no run has been made here; run namelinks in this folder "
           "first (up to the question about the thresholds), then namelinks-view"},
      {{"--png", d + "/empty"}, d + "/empty: в папке нет рисунков прохода матрицы (#....bmp, @....bmp)",
       d + "/empty: no images of a matrix pass (#....bmp, @....bmp)"},
      {{"--png", "--raw", d + "/bad.bmp"}, d + "/bad.bmp: это не рисунок BMP (нет заголовка \"BM\")",
       d + "/bad.bmp: not a BMP image (no \"BM\" header)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.args), 1) << c.en;
    EXPECT_EQ(err_.str(), nl::for_stderr("namelinks-view: " + c.ru) + "\n");
    // Switches the language until the end of this loop step, so the next case starts in Russian
    // again. The Russian checks therefore have to come before this line.
    const nl::test::InLanguage english(nl::Language::en);
    EXPECT_EQ(run(c.args), 1) << c.en;
    EXPECT_EQ(err_.str(), "namelinks-view: " + c.en + "\n");
  }
}

// The help of the program and of every mode, in the language of the texts.
TEST_F(ViewerCli, HelpIsInTheLanguageOfTheTexts) {
  // An empty flag stands for the help of the program itself, without a mode.
  const std::pair<std::string, std::string> helps[] = {
      {"", "просмотр гистограммы и помощь с порогами"},
      {"--png", "Записывает рисунки проходов матрицы"},
      {"--write-thresholds", "Записывает пороги, которые предлагает страница"},
      {"--stretches", "Печатает связанные пары участков"},
      {"--repeats", "Печатает повторённые участки рабочего списка"},
  };
  for (const auto& [flag, russian] : helps) {
    std::vector<std::string> args{"--help"};
    if (!flag.empty()) args.push_back(flag);
    ASSERT_EQ(run(args), 0) << flag;
    const std::string help = out_.str();
    EXPECT_NE(help.find(nl::for_stderr(russian)), std::string::npos) << flag;
    EXPECT_NE(help.find(nl::for_stderr("Код завершения: 0 - готово")), std::string::npos) << flag;
    EXPECT_EQ(help.find("Exit status"), std::string::npos) << flag;
    EXPECT_NE(help.find(nl::for_stderr("без ПАПКИ - в текущей")), std::string::npos) << flag;
    const nl::test::InLanguage english(nl::Language::en);
    ASSERT_EQ(run(args), 0) << flag;
    EXPECT_NE(out_.str().find("Exit status: 0 done, 1 an input that cannot be used, 2 a wrong command line."),
              std::string::npos)
        << flag;
  }
  // The Russian help's placeholders are Russian, and its descriptions start in
  // one column whatever the letters before them (they are counted as letters,
  // not bytes).
  ASSERT_EQ(run({"--help"}), 0);
  const std::string help = out_.str();
  EXPECT_NE(help.find(nl::for_stderr("Вызов: namelinks-view [ПАРАМЕТРЫ] [ПАПКА|ГИСТОГРАММА]")), std::string::npos) << help;
  // Finds the line that holds the description and counts the letters before it. UTF-8 continuation
  // bytes have the form 10xxxxxx and are skipped: a Cyrillic letter takes two bytes but counts
  // once. An absent description gives 0.
  auto column_of = [&](const std::string& description) {
    const size_t at = help.find(nl::for_stderr(description));
    if (at == std::string::npos) return size_t(0);
    size_t letters = 0;
    for (size_t i = help.rfind('\n', at) + 1; i < at; ++i) letters += (static_cast<unsigned char>(help[i]) & 0xC0) != 0x80;
    return letters;
  };
  for (const char* description : {"ширина полосы в процентах", "доля хвоста в правиле", "какую страницу записать",
                                  "папка с rvd.txt или файл гистограммы"}) {
    EXPECT_EQ(column_of(description), column_of("показать эту справку")) << description;
  }
  EXPECT_NE(help.find(nl::for_stderr("--tail ПРОЦЕНТ ")), std::string::npos);
}

TEST_F(ViewerCli, WrongCommandLinesGiveStatusTwo) {
  // In order: an unknown option, an option without its value, a value that is not a number, a
  // share above 100, two inputs where one is allowed, and an option that the --png mode does not
  // take.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--bogus"}, {"--istep"}, {"--istep", "x"}, {"--tail", "101"},
                                              {"a", "b"}, {"--png", "--istep", "3"}}) {
    EXPECT_EQ(run(args), 2) << args[0];
    EXPECT_NE(err_.str().find(nl::for_stderr("Вызов:")), std::string::npos);
  }
  EXPECT_EQ(run({"--help"}), 0);
  EXPECT_NE(out_.str().find("--png"), std::string::npos);
  // Every mode has a help of its own, wherever its flag stands.
  EXPECT_EQ(run({"--help", "--png"}), 0);
  EXPECT_NE(out_.str().find(nl::for_stderr("Вызов: namelinks-view --png")), std::string::npos) << out_.str();
  // The help of a mode leaves out options that belong to the page, such as --istep.
  EXPECT_EQ(out_.str().find("--istep"), std::string::npos);
}

TEST_F(ViewerCli, PngConvertsBothImagesOfAFolder) {
  // 8 x 1 one-bit and 1 x 1 eight-bit images (headers of 54 bytes, palette, rows).
  auto image = [](int bits, const std::string& palette, const std::string& row) {
    std::string s = "BM";
    // Appends the lowest n bytes of v, lowest byte first, as BMP headers store numbers: 62 in four
    // bytes becomes 3E 00 00 00.
    auto le = [&s](uint32_t v, int n) {
      for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    // The pixel rows start after the headers and the palette: 54 + 8 = 62 for the one-bit image,
    // 54 + 1024 = 1078 for the eight-bit one.
    const uint32_t offset = 54 + static_cast<uint32_t>(palette.size());
    le(offset + static_cast<uint32_t>(row.size()), 4);
    le(0, 4);
    le(offset, 4);
    le(40, 4);
    le(bits == 1 ? 8 : 1, 4);
    le(1, 4);
    le(1, 2);
    le(static_cast<uint32_t>(bits), 2);
    // Six zero fields of four bytes fill the second header up to the 40 bytes it declares; with
    // the 14 bytes before it that makes 54.
    for (int i = 0; i < 6; ++i) le(0, 4);
    return s + palette + row;
  };
  // The lengths are given explicitly because the palette contains zero bytes, which would end a
  // plain literal. Palette entry 0 is black and 1 is white, so the row byte 0F means four black
  // pixels, then four white; the other three bytes pad the row to four.
  const std::string bw = image(1, std::string("\0\0\0\0\xFF\xFF\xFF\0", 8), std::string("\x0F\xFF\xFF\xFF", 4));
  write("#run.bmp", bw);
  write("@run.bmp", image(8, std::string(1024, '\x80'), std::string("\x05\0\0\0", 4)));
  // Without # or @ in front, this file is passed over when the folder is searched; otherwise the
  // run below would not return 0.
  write("other.bmp", "not an image of a matrix pass");
  // Names safe in a shell: no '#', '@' or '$'.
  ASSERT_EQ(run({"--png", "--raw", dir_.string()}), 0) << err_.str();
  EXPECT_EQ(out_.str(), (dir_ / "bw_run.png").string() + "\n" + (dir_ / "grey_run.png").string() + "\n");
  const testing::DecodedPng raw = testing::decode_png(bytes_of(read("bw_run.png")));
  EXPECT_EQ(raw.width, 8u);  // the 1:1 copy
  EXPECT_EQ(raw.height, 1u);
  EXPECT_EQ(read("#run.bmp"), bw);
  EXPECT_FALSE(fs::exists(dir_ / "other.png"));
  // Framed: the same names, larger pictures.
  ASSERT_EQ(run({"--png", "--scale", "4", dir_.string()}), 0) << err_.str();
  // Eight pixels at scale 4 are 32 wide, and the frame must add to that.
  EXPECT_GT(testing::decode_png(bytes_of(read("bw_run.png"))).width, 8u * 4);
  EXPECT_EQ(run({"--png", "--scale", "0", dir_.string()}), 2);

  // A named file that is not a usable image: status 1, the others still done.
  EXPECT_EQ(run({"--png", (dir_ / "other.bmp").string(), (dir_ / "#run.bmp").string()}), 1);
  EXPECT_NE(err_.str().find(nl::for_stderr("other.bmp: это не рисунок BMP")), std::string::npos)
      << err_.str();
  EXPECT_EQ(out_.str(), (dir_ / "bw_run.png").string() + "\n");

  // With both images gone other.bmp remains, so the folder still has a .bmp file but none from a
  // matrix pass.
  fs::remove(dir_ / "#run.bmp");
  fs::remove(dir_ / "@run.bmp");
  EXPECT_EQ(run({"--png", dir_.string()}), 1);
  EXPECT_NE(err_.str().find(nl::for_stderr("в папке нет рисунков прохода матрицы")),
            std::string::npos);
}

#ifdef NAMELINKS_VIEW_BINARY
TEST(ViewerBinary, PrintsItsVersion) {
  // The quotes keep a path with spaces in one piece for the shell.
  FILE* p = popen((std::string("'") + NAMELINKS_VIEW_BINARY + "' --version").c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::array<char, 128> buf{};
  // If the program prints nothing, fgets returns null and the line becomes empty, so the prefix
  // check below fails with a readable message.
  const std::string line = fgets(buf.data(), buf.size(), p) ? buf.data() : "";
  EXPECT_EQ(pclose(p), 0);
  EXPECT_EQ(line.rfind("namelinks-view ", 0), 0u) << line;
}
#endif

}  // namespace
}  // namespace nl::view
