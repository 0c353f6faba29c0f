#include "viewer/cli.hpp"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

#include "viewer/histogram.hpp"
#include "viewer/page.hpp"
#include "viewer/png.hpp"

namespace nl::view {

const char* const kUsage =
    "Usage:\n"
    "  namelinks-view [--istep N] [--tail P] [--output PAGE] [FOLDER | HISTOGRAM]\n"
    "      Reads the histogram file (FOLDER/rvd.txt; the current folder when none is\n"
    "      given) and writes a page beside it with the same name and the extension\n"
    "      .html (rvd.html), or PAGE. Prints the page's path.\n"
    "      --istep N   band width in percent for the sensitivity table; by default\n"
    "                  the istep of rv-param.txt beside the histogram, else 10\n"
    "      --tail P    the tail share of the suggestion rule in percent (default 5;\n"
    "                  at most two decimals, 0 to 100)\n"
    "  namelinks-view --png [FOLDER | IMAGE.bmp ...]\n"
    "      Converts the images of matrix passes (every #....bmp and @....bmp in\n"
    "      FOLDER, the current folder when none is given, or the BMP files named)\n"
    "      to PNG files beside them. The BMP files stay as they are.\n"
    "  namelinks-view --help | --version\n"
    "Exit status: 0 done, 1 an input that cannot be used, 2 a wrong command line.\n";

namespace {

namespace fs = std::filesystem;

int usage_error(std::ostream& err, const std::string& what) {
  err << "namelinks-view: " << what << "\n" << kUsage;
  return 2;
}

bool parse_int(const std::string& s, int32_t& v) {
  size_t i = !s.empty() && (s[0] == '-' || s[0] == '+') ? 1 : 0;
  if (i == s.size() || s.size() > 11) return false;
  int64_t r = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    r = r * 10 + (s[i] - '0');
  }
  if (s[0] == '-') r = -r;
  if (r < INT32_MIN || r > INT32_MAX) return false;
  v = static_cast<int32_t>(r);
  return true;
}

bool read_file(const fs::path& p, std::string& contents) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  std::ostringstream buf;
  buf << in.rdbuf();
  contents = buf.str();
  return !in.bad();
}

int run_png(const std::vector<std::string>& targets, std::ostream& out, std::ostream& err) {
  std::vector<std::string> images;
  if (targets.empty() || (targets.size() == 1 && fs::is_directory(targets[0]))) {
    const std::string dir = targets.empty() ? "." : targets[0];
    try {
      images = matrix_images_in(dir);
    } catch (const ImageError& e) {
      err << "namelinks-view: " << e.what() << "\n";
      return 1;
    }
    if (images.empty()) {
      err << "namelinks-view: " << dir << ": no images of a matrix pass (#....bmp, @....bmp)\n";
      return 1;
    }
  } else {
    images = targets;
  }
  int status = 0;
  for (const std::string& bmp : images) {
    try {
      out << convert_bmp_file(bmp) << "\n";
    } catch (const ImageError& e) {
      err << "namelinks-view: " << e.what() << "\n";
      status = 1;
    }
  }
  return status;
}

}  // namespace

int run_cli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  bool png = false;
  bool istep_given = false;
  int32_t istep = 10;
  ShareBp share = 500;
  std::string output;
  std::vector<std::string> rest;

  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& v) {
      if (i + 1 >= args.size()) return false;
      v = args[++i];
      return true;
    };
    if (a == "--help" || a == "-h") {
      out << "namelinks-view: the histogram viewer and threshold helper of namelinks.\n" << kUsage;
      return 0;
    } else if (a == "--version") {
      out << "namelinks-view " << NAMELINKS_VERSION << "\n";
      return 0;
    } else if (a == "--png") {
      png = true;
    } else if (a == "--istep") {
      std::string v;
      if (!value(v) || !parse_int(v, istep)) return usage_error(err, "--istep needs a whole number");
      istep_given = true;
    } else if (a == "--tail") {
      std::string v;
      if (!value(v) || !parse_share(v, share))
        return usage_error(err, "--tail needs a percentage 0 to 100 with at most two decimals");
    } else if (a == "--output" || a == "-o") {
      if (!value(output) || output.empty()) return usage_error(err, "--output needs a file name");
    } else if (a.size() > 1 && a[0] == '-' && a != "-") {
      return usage_error(err, "unknown option " + a);
    } else {
      rest.push_back(a);
    }
  }

  if (png) {
    if (istep_given || !output.empty()) return usage_error(err, "--png takes only folders or BMP files");
    return run_png(rest, out, err);
  }
  if (rest.size() > 1) return usage_error(err, "one folder or histogram file at most");

  fs::path source = rest.empty() ? fs::path(".") : fs::path(rest[0]);
  if (fs::is_directory(source)) source /= "rvd.txt";

  PageInput in;
  try {
    in.table = read_rvd_file(source.string());
  } catch (const RvdError& e) {
    err << "namelinks-view: " << e.what() << "\n";
    return 1;
  }
  in.source_name = source.filename().string();
  in.share = share;
  if (istep_given) {
    in.istep = istep;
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

  fs::path page = output.empty() ? fs::path(source).replace_extension(".html") : fs::path(output);
  const std::string html = render_page(in);
  std::ofstream os(page, std::ios::binary | std::ios::trunc);
  os << html;
  os.close();
  if (!os) {
    err << "namelinks-view: " << page.string() << ": cannot write the page\n";
    return 1;
  }
  out << page.string() << "\n";
  return 0;
}

}  // namespace nl::view
