// The default mode: the page of a histogram file.
#include <CLI/CLI.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

#include "viewer/histogram.hpp"
#include "viewer/modes.hpp"
#include "viewer/page.hpp"

namespace nl::view {

namespace {

namespace fs = std::filesystem;

bool read_file(const fs::path& p, std::string& contents) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  std::ostringstream buf;
  buf << in.rdbuf();
  contents = buf.str();
  return !in.bad();
}

CLI::Validator share_validator() {
  return CLI::Validator(
      [](std::string& text) {
        ShareBp share = 0;
        return parse_share(text, share) ? std::string()
                                        : "a percentage 0 to 100 with at most two decimals is needed";
      },
      "");
}

class PageMode : public Mode {
 public:
  std::string flag() const override { return ""; }
  std::string summary() const override { return "the page of a histogram (the default)"; }
  std::string description() const override {
    return "namelinks-view: the histogram viewer and threshold helper of namelinks.\n"
           "Reads the histogram file (FOLDER/rvd.txt; the current folder when none is given) and\n"
           "writes a page beside it with the same name and the extension .html (rvd.html), or\n"
           "PAGE. Prints the page's path.";
  }
  void add_options(CLI::App& app) override {
    istep_opt_ = app.add_option("--istep", istep_,
                                "band width in percent for the sensitivity table; by default the istep of "
                                "rv-param.txt beside the histogram, else 10");
    app.add_option("--tail", tail_, "the tail share of the suggestion rule in percent (default 5; at most two "
                                    "decimals, 0 to 100)")
        ->check(share_validator())
        ->type_name("PERCENT");
    app.add_option("-o,--output", output_, "the page to write")->check([](const std::string& s) {
      return s.empty() ? std::string("a file name is needed") : std::string();
    })->type_name("PAGE");
    app.add_option("source", source_, "a folder holding rvd.txt, or a histogram file")->type_name("FOLDER|HISTOGRAM");
  }

  int run(ModeContext& ctx) override {
    fs::path source = source_.empty() ? fs::path(".") : fs::path(source_);
    if (fs::is_directory(source)) source /= "rvd.txt";

    PageInput in;
    try {
      in.table = read_rvd_file(source.string());
    } catch (const RvdError& e) {
      ctx.err << "namelinks-view: " << e.what() << "\n";
      return 1;
    }
    in.source_name = source.filename().string();
    parse_share(tail_, in.share);
    if (*istep_opt_) {
      in.istep = istep_;
      in.istep_origin = "from the command line";
    } else {
      const fs::path param = source.parent_path() / "rv-param.txt";
      std::string contents;
      int32_t from_file = 0;
      if (read_file(param, contents) && istep_from_parameters(contents, from_file)) {
        in.istep = from_file;
        in.istep_origin = "from rv-param.txt";
      } else {
        in.istep = 10;
        in.istep_origin = "the default: no istep read from rv-param.txt beside the file";
      }
    }

    fs::path page = output_.empty() ? fs::path(source).replace_extension(".html") : fs::path(output_);
    const std::string html = render_page(in);
    std::ofstream os(page, std::ios::binary | std::ios::trunc);
    os << html;
    os.close();
    if (!os) {
      ctx.err << "namelinks-view: " << page.string() << ": cannot write the page\n";
      return 1;
    }
    ctx.out << page.string() << "\n";
    return 0;
  }

 private:
  int32_t istep_ = 10;
  CLI::Option* istep_opt_ = nullptr;
  std::string tail_ = "5";
  std::string output_;
  std::string source_;
};

}  // namespace

std::unique_ptr<Mode> make_page_mode() { return std::make_unique<PageMode>(); }

}  // namespace nl::view
