// --png: the images of matrix passes as PNG files with names safe in a
// shell: framed pictures with title, axes and legend (bw_<stem>_<t>.png,
// grey_<stem>_<t>.png), or with --raw the plain 1:1 copies under the same
// names.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>

#include "io/texts.hpp"
#include "io/record_io.hpp"
#include "viewer/run/folder_guard.hpp"
#include "viewer/mode_options.hpp"
#include "viewer/modes.hpp"
#include "viewer/pages/run_title.hpp"
#include "viewer/pictures/picture.hpp"
#include "viewer/pictures/png.hpp"
#include "viewer/run/input_file.hpp"
#include "viewer/run/output_file.hpp"
#include "viewer/run/recompute.hpp"
#include "viewer/run/run_folder.hpp"
#include "viewer/texts/say.hpp"
#include "viewer/texts/numbers.hpp"
#include "viewer/texts/texts.hpp"

namespace nl::view {

namespace {

namespace fs = std::filesystem;

// Turns a refused read into an ImageError with the words in both languages, which run catches for
// each picture, so one unreadable file does not end the whole command.
std::string read_bytes(const std::string& path) {
  Words why;
  std::optional<std::string> bytes = read_input_file(path, &why);
  if (!bytes) throw ImageError(why.ru, why.en);
  return *bytes;
}

// Reports a failed write as ImageError, like read_bytes. The bytes are handed on as a view without
// a copy, and convert sends both the PNG and the caption text through here.
void write_bytes(const fs::path& out, const std::vector<uint8_t>& png) {
  Words why;
  if (!write_output_file(out, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()), why))
    throw ImageError(why.ru, why.en);
}

class PngMode : public Mode {
 public:
  std::string flag() const override { return "--png"; }
  std::string summary() const override {
    return nl::tr("рисунки проходов матрицы в виде PNG");
  }
  std::string description() const override {
    return nl::tr("Записывает рисунки проходов матрицы (все #....bmp и @....bmp в ПАПКЕ, без ПАПКИ - в текущей,\n"
                   "или названные файлы BMP) рядом с ними в виде PNG, под именами, удобными в оболочке:\n"
                   "bw_<основа>_<пороги>.png (рисунок пар окон) и grey_<основа>_<пороги>.png (рисунок по времени), в рамке,\n"
                   "с заголовком, осями в годах и легендой; с --raw - простые копии 1:1. Файлы BMP остаются как\n"
                   "были. Печатает пути файлов PNG.");
  }
  void add_options(CLI::App& app) override {
    app.add_flag("--raw", raw_, nl::tr("простые копии рисунков 1:1, без рамки и надписей"));
    // The range starts at 1, which leaves 0 in scale_ free to mean that the option was not given.
    app.add_option("--scale", scale_, nl::tr("увеличение рисунка пар окон, по умолчанию до 640 точек"))
        ->check(CLI::Range(1, 32));
    app.add_option("--lang", lang_text_, nl::tr("язык надписей: ru или en, по умолчанию по локали"))
        ->check(CLI::IsMember({"ru", "en"}));
    app.add_option("TARGETS", targets_, nl::tr("папка или файлы BMP"))->type_name(nl::tr("ПАПКА|РИСУНОК.bmp"));
  }

  int run(ModeContext& ctx) override {
    std::vector<std::string> images;
    // Only a single argument is expanded as a folder. With two or more targets each one is taken
    // as a picture file, and the check for an empty list below does not apply to them.
    if (targets_.empty() || (targets_.size() == 1 && fs::is_directory(targets_[0]))) {
      const std::string dir = targets_.empty() ? "." : targets_[0];
      try {
        images = matrix_images_in(dir);
      } catch (const ImageError& e) {
        say(ctx.err, e.words);
        return 1;
      }
      if (images.empty()) {
        say_text(ctx.err, nl::trf("{folder}: в папке нет рисунков прохода матрицы (#....bmp, @....bmp)",
                                  {{"folder", dir}}));
        return 1;
      }
    } else {
      images = targets_;
    }
    // Refused while a namelinks run holds a folder the PNG files would go to.
    std::vector<std::string> folders;
    // Collects each folder once, in order of first use: a/#x.bmp and a/@x.bmp give the one entry
    // "a", and a bare file name gives ".".
    for (const std::string& bmp : images) {
      const fs::path p(bmp);
      const std::string d = p.has_parent_path() ? p.parent_path().string() : std::string(".");
      if (std::find(folders.begin(), folders.end(), d) == folders.end()) folders.push_back(d);
    }
    // All guards are taken before the first picture is converted, so one busy folder means that no
    // PNG is written anywhere. They live until run returns, and an early return releases those
    // already taken.
    std::vector<std::unique_ptr<FolderGuard>> guards;
    for (const std::string& d : folders) {
      guards.push_back(std::make_unique<FolderGuard>(d));
      if (guards.back()->busy()) {
        guards.back()->report_busy(ctx.err);
        return 1;
      }
    }
    // The dereference relies on the IsMember check in add_options, which lets only ru and en
    // through; an empty text means that the option was not given.
    const Texts tr(lang_text_.empty() ? default_lang() : *parse_lang(lang_text_));
    if (!raw_ && !Picture::has_font())
      say_text(ctx.err, nl::tr("шрифт DejaVu Sans не найден; рисунки будут без надписей"));
    // A picture that fails sets the exit status to 1, but the pictures after it are still
    // converted.
    int status = 0;
    for (const std::string& bmp : images) {
      try {
        ctx.out << fs::absolute(convert(bmp, tr)).lexically_normal().string() << "\n";
      } catch (const ImageError& e) {
        say(ctx.err, e.words);
        status = 1;
      }
    }
    return status;
  }

 private:
  // The folder's run, read once per folder.
  const RunFolder& folder_of(const fs::path& dir) {
    const std::string key = dir.string();
    auto it = folders_.find(key);
    // A std::map keeps its elements in place when others are added, so the reference returned
    // here, and the pass pointers convert takes from it, stay valid while further folders are
    // read.
    if (it == folders_.end()) it = folders_.emplace(key, read_run_folder(dir)).first;
    return it->second;
  }
  // The working list's years per position, recomputed once per folder and stem.
  const std::vector<int32_t>* years_of(const fs::path& dir, const std::string& stem) {
    const std::string key = dir.string() + "|" + stem;
    auto it = years_.find(key);
    if (it == years_.end()) {
      // Stays empty when the stem cannot be parsed, the recomputation fails or it yields another
      // stem. That empty result is cached too, so the costly run is not repeated for the next
      // picture of the same pass.
      std::optional<std::vector<int32_t>> years;
      if (const auto fields = parse_result_stem(stem)) {
        try {
          const Recomputation r = Recomputation::run(dir.string(), *fields);
          // Years from a run with a different stem would belong to another list and put wrong
          // dates on the axis.
          if (r.stem() == stem) {
            years.emplace();
            // The run counts positions from 1 and the vector from 0, so element p holds the year
            // of position p + 1.
            for (int32_t i = 1; i <= r.n(); ++i) years->push_back(r.state().walk.working_list_years[size_t(i)]);
          }
        } catch (const RecomputeError&) {
        }
      }
      it = years_.emplace(key, std::move(years)).first;
    }
    return it->second ? &*it->second : nullptr;
  }

  // Converts one BMP and returns the path of its PNG. Raw copies leave early; framed ones take
  // their axis from the pass the picture belongs to, and fall back to plain numbers or no years
  // when there is none.
  fs::path convert(const std::string& bmp, const Texts& tr) {
    const IndexedImage img = read_bmp(read_bytes(bmp), bmp);
    const fs::path path(bmp);
    const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::string base = path.stem().string();
    // "#abc.bmp" becomes "abc", the form compared with the pass keys below. Only the file name
    // goes through shell_safe; the texts in the picture show the base unchanged.
    if (!base.empty() && (base[0] == '#' || base[0] == '@')) base.erase(0, 1);
    // The kind is decided by the bit depth, not by the # or @ in the name. The two prefixes keep
    // both pictures of one pass from writing to the same PNG.
    const bool bw = img.bits == 1;
    const fs::path out = dir / ((bw ? "bw_" : "grey_") + shell_safe(base) + ".png");
    if (raw_) {
      write_bytes(out, encode_png(img));
      return out;
    }
    const RunFolder& folder = folder_of(dir);
    // Stays null for a picture that matches no pass of the folder; it is still framed, but without
    // years.
    const MatrixPass* pass = nullptr;
    for (const MatrixPass& m : folder.passes)
      if (m.key == base) pass = &m;
    FramedTexts texts;
    Ticks ticks;
    std::vector<uint8_t> shades;
    int scale = 1;
    if (bw) {
      // Without --scale the picture grows towards 640 pixels by a whole factor: width 200 gives 3,
      // width 50 gives 12 cut to 8, and width 1000 gives 0 raised to 1. The inner max avoids a
      // division by zero.
      scale = scale_ > 0 ? scale_ : std::clamp(640 / std::max(1, img.width), 1, 8);
      const std::vector<int32_t>* years = pass ? years_of(dir, pass->stem) : nullptr;
      const int most = std::max(2, img.width * scale / 60);
      if (years && !years->empty()) {
        // A mark at every year of the step (50 or 100 years where the span
        // allows), a label where there is room for it (about 28 pixels;
        // where the list is dense in time two years fall close together).
        size_t p = 0;
        // Far enough to the left that the first mark is never refused a label for lack of room.
        double last_at = -1e9;
        // The first and last elements serve as the span and p below only moves forward, so the
        // years have to be in ascending order.
        const std::vector<int64_t> marks = year_ticks(years->front(), years->back(), std::max(2, img.width * scale / 14));
        for (int64_t y : marks) {
          while (p < years->size() && (*years)[p] < y) ++p;
          if (p >= years->size()) break;
          // Centre of the position in enlarged pixels, used only for spacing; the tick itself is
          // stored unscaled. At scale 3, p = 10 lies at 31.5; p = 18 at 55.5 is 24 pixels on and
          // stays bare, while p = 20 at 61.5 has room again.
          const double at = (static_cast<double>(p) + 0.5) * scale;
          const bool room = at - last_at >= 28 && labelled_year(y, marks);
          ticks.push_back({static_cast<double>(p), room ? std::to_string(y) : std::string()});
          if (room) last_at = at;
        }
      } else {
        // Labels count from 1 and picture columns from 0, so the label 1 stands at column 0.
        for (int64_t v : nice_ticks(1, img.width, most)) ticks.push_back({static_cast<double>(v - 1), std::to_string(v)});
      }
      texts = {tr("bw-title"), base, tr(years ? "bw-axis-x-years" : "bw-axis-x"),
               tr(years ? "bw-axis-y-years" : "bw-axis-y"), tr("bw-caption1"),
               tr("bw-caption2", {std::to_string(img.width), std::to_string(scale)}),
               {tr("bw-black"), tr("bw-white")}, "", ""};
      // One shade for each legend text above, in the same order; the two lists have to change
      // together.
      shades = {0, 255};
    } else {
      // The years of the buckets only for the time image of a pass.
      const std::optional<BucketYears> axis =
          pass && img.width == 622 && img.height == 622 ? bucket_years(folder, *pass) : std::nullopt;
      // The step is a divisor below, so zero must not get through.
      if (axis && axis->step > 0) {
        double last_at = -1e9;
        const std::vector<int64_t> marks = year_ticks(axis->first_year, axis->first_year + 620 * axis->step, 44);
        for (int64_t y : marks) {
          // Year to bucket: with first_year 1000 and a step of 2, the year 1100 falls at 100 / 2 -
          // 0.5 = 49.5. This picture keeps scale 1, so the value is also its distance in pixels.
          const double at = (static_cast<double>(y) - axis->first_year) / axis->step - 0.5;
          const bool room = at - last_at >= 28 && labelled_year(y, marks);
          ticks.push_back({at, room ? std::to_string(y) : std::string()});
          if (room) last_at = at;
        }
      }
      char step[32];
      // The 0.0 is never shown: without an axis the caption takes the grey-no-years text instead.
      std::snprintf(step, sizeof step, "%.6g", axis ? axis->step : 0.0);
      texts = {tr("grey-title"), base, tr("grey-axis-x"), tr("grey-axis-y"), tr("grey-caption1"),
               axis ? tr("grey-caption2", {with_separator(step, tr.lang())}) : tr("grey-no-years"),
               {tr("grey-255"), tr("grey-200"), tr("grey-100"), tr("grey-0")}, "", ""};
      shades = {255, 200, 100, 0};
    }
    // The lists by their titles and years and the parameters in words, the
    // pass's name small below; the same words as one caption line a paper
    // can quote, in "<picture>.caption.txt" beside it.
    const RunWords words = run_words(tr, folder, pass ? parse_result_stem(pass->stem) : std::nullopt);
    texts.subtitle = words.lists;
    texts.detail = words.parameters;
    texts.stem = base;
    write_bytes(out, encode_png(framed_picture(img, scale, ticks, texts, shades).image()));
    const std::string caption =
        tr(bw ? "png-caption-bw" : "png-caption-grey", {words.lists, words.parameters, base}) + "\r\n";
    // Only the final .png is replaced, so bw_abc.png gets bw_abc.caption.txt beside it.
    fs::path caption_file = out;
    caption_file.replace_extension(".caption.txt");
    write_bytes(caption_file, std::vector<uint8_t>(caption.begin(), caption.end()));
    return out;
  }

  bool raw_ = false;
  int scale_ = 0;
  std::string lang_text_;
  std::vector<std::string> targets_;
  std::map<std::string, RunFolder> folders_;
  // A key that is present with an empty value means the years were tried and could not be had.
  std::map<std::string, std::optional<std::vector<int32_t>>> years_;
};

}  // namespace

std::unique_ptr<Mode> make_png_mode() { return std::make_unique<PngMode>(); }

}  // namespace nl::view
