// --png: the images of matrix passes as PNG files.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <filesystem>
#include <ostream>

#include "viewer/folder_guard.hpp"
#include "viewer/modes.hpp"
#include "viewer/png.hpp"

namespace nl::view {

namespace {

namespace fs = std::filesystem;

class PngMode : public Mode {
 public:
  std::string flag() const override { return "--png"; }
  std::string summary() const override { return "the images of matrix passes as PNG files"; }
  std::string description() const override {
    return "Converts the images of matrix passes (every #....bmp and @....bmp in FOLDER, the current\n"
           "folder when none is given, or the BMP files named) to PNG files beside them. The BMP\n"
           "files stay as they are.";
  }
  void add_options(CLI::App& app) override {
    app.add_option("targets", targets_, "a folder, or BMP files")->type_name("FOLDER|IMAGE.bmp");
  }

  int run(ModeContext& ctx) override {
    std::vector<std::string> images;
    if (targets_.empty() || (targets_.size() == 1 && fs::is_directory(targets_[0]))) {
      const std::string dir = targets_.empty() ? "." : targets_[0];
      try {
        images = matrix_images_in(dir);
      } catch (const ImageError& e) {
        ctx.err << "namelinks-view: " << e.what() << "\n";
        return 1;
      }
      if (images.empty()) {
        ctx.err << "namelinks-view: " << dir << ": no images of a matrix pass (#....bmp, @....bmp)\n";
        return 1;
      }
    } else {
      images = targets_;
    }
    // Refused while a namelinks run holds a folder the PNG files would go to.
    std::vector<std::string> folders;
    for (const std::string& bmp : images) {
      const fs::path p(bmp);
      const std::string d = p.has_parent_path() ? p.parent_path().string() : std::string(".");
      if (std::find(folders.begin(), folders.end(), d) == folders.end()) folders.push_back(d);
    }
    std::vector<std::unique_ptr<FolderGuard>> guards;
    for (const std::string& d : folders) {
      guards.push_back(std::make_unique<FolderGuard>(d));
      if (guards.back()->busy()) {
        guards.back()->report_busy(ctx.err);
        return 1;
      }
    }
    int status = 0;
    for (const std::string& bmp : images) {
      try {
        ctx.out << convert_bmp_file(bmp) << "\n";
      } catch (const ImageError& e) {
        ctx.err << "namelinks-view: " << e.what() << "\n";
        status = 1;
      }
    }
    return status;
  }

 private:
  std::vector<std::string> targets_;
};

}  // namespace

std::unique_ptr<Mode> make_png_mode() { return std::make_unique<PngMode>(); }

}  // namespace nl::view
