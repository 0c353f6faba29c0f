// --write-thresholds: the suggested thresholds written into the folder's
// rv-porog.txt, the old file kept as rv-porog.txt.bak.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>

#include "io/record_io.hpp"
#include "matrix/51_sviazi.hpp"
#include "viewer/run/folder_guard.hpp"
#include "viewer/figures/histogram.hpp"
#include "viewer/mode_options.hpp"
#include "viewer/modes.hpp"
#include "viewer/texts/say.hpp"

namespace nl::view {

namespace {

namespace fs = std::filesystem;

// Whether a threshold file is one this command wrote: its first line is the
// suggestion's own comment, which ends with the viewer's name.
bool written_by_viewer(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string first;
  if (!std::getline(in, first)) return false;
  if (!first.empty() && first.back() == '\r') first.pop_back();
  const std::string mark = "(namelinks-view)";
  return first.rfind("suggested thresholds:", 0) == 0 && first.size() >= mark.size() &&
         first.compare(first.size() - mark.size(), mark.size(), mark) == 0;
}

class ThresholdsMode : public Mode {
 public:
  std::string flag() const override { return "--write-thresholds"; }
  std::string summary() const override {
    return "предложенные пороги записываются в rv-porog.txt (the suggested thresholds written into rv-porog.txt)";
  }
  std::string description() const override {
    return "Записывает пороги, которые предлагает страница для ПАПКА/rvd.txt (без ПАПКИ - в текущей\n"
           "папке), в ПАПКА/rv-porog.txt: три группы по семь или, с --one, один порог для всех классов.\n"
           "Прежний rv-porog.txt сохраняется как rv-porog.txt.bak; предложение, записанное этой командой\n"
           "раньше, заменяется без сохранения, так что в .bak остаётся ваш собственный файл.\n"
           "Печатает, что записано. Отказывает, пока в папке идёт расчёт namelinks (работает, пока\n"
           "программа ждёт ответа 1 или 2).\n"
           "\n"
           "Writes the thresholds the page suggests for FOLDER/rvd.txt (the current folder when none\n"
           "is given) into FOLDER/rv-porog.txt: three groups of seven, or one threshold for every\n"
           "class with --one. An existing rv-porog.txt is kept as rv-porog.txt.bak; a suggestion this\n"
           "command wrote before is replaced without being kept, so the .bak stays your own file.\n"
           "Prints what it wrote. Refuses while a namelinks run computes in the folder (works while\n"
           "it waits for the answer 1 or 2).";
  }
  void add_options(CLI::App& app) override {
    app.add_option("--tail", tail_, "доля хвоста в правиле предложения, в процентах, по умолчанию 5 (the tail "
                                    "share of the suggestion rule in percent, default 5)")
        ->check(share_validator())
        ->type_name("PERCENT");
    app.add_flag("--one", one_, "один общий порог для всех классов (one threshold for every class, the common one)");
    app.add_option("folder", folder_, "папка расчёта (the run folder)")->type_name("FOLDER");
  }

  int run(ModeContext& ctx) override {
    const fs::path dir = folder_.empty() ? fs::path(".") : fs::path(folder_);
    if (!fs::is_directory(dir)) {
      say(ctx.err, {dir.string() + ": это не папка", dir.string() + ": not a folder"});
      return 1;
    }
    RvdTable table;
    std::error_code missing;
    if (!fs::exists(dir / "rvd.txt", missing)) {
      say(ctx.err, no_run_yet(dir));
      return 1;
    }
    try {
      table = read_rvd_file((dir / "rvd.txt").string());
    } catch (const RvdError& e) {
      say(ctx.err, e.words);
      return 1;
    }
    ShareBp share = 500;
    parse_share(tail_, share);
    const Suggestion s = suggest(table, share);
    const std::string text = one_ ? porog_one_threshold(s) : porog_three_groups(s);

    // The text must read back, with the matrix pass's own reader, as the
    // thresholds suggested.
    {
      InFile in = InFile::memory(text, "rv-porog.txt");
      const ThresholdFile back = read_threshold_file(in);
      std::array<int32_t, 21> expected = s.threshold;
      if (one_) expected.fill(s.common);
      if (back.thresholds != expected) {
        say(ctx.err, {"ошибка в программе: текст порогов читается не так, как записан",
                      "internal fault: the threshold text does not read back as written"});
        return 1;
      }
    }

    const FolderGuard guard(dir.string());
    if (guard.busy()) {
      guard.report_busy(ctx.err);
      return 1;
    }
    const fs::path target = dir / "rv-porog.txt", backup = dir / "rv-porog.txt.bak",
                   fresh = dir / "rv-porog.txt.new";
    {
      std::ofstream os(fresh, std::ios::binary | std::ios::trunc);
      os << text;
      os.close();
      if (!os) {
        std::error_code ec;
        fs::remove(fresh, ec);
        say(ctx.err, {fresh.string() + ": файл не записывается; rv-porog.txt не изменён",
                      fresh.string() + ": cannot write the file; rv-porog.txt is unchanged"});
        return 1;
      }
    }
    std::error_code ec;
    const bool had_old = fs::exists(target, ec);
    // A file this command wrote before is a suggestion, not the user's own:
    // when a .bak is there it is replaced without being kept, so that the
    // .bak keeps the user's thresholds however often a suggestion is written.
    const bool replace_suggestion = had_old && written_by_viewer(target) && fs::exists(backup, ec);
    if (replace_suggestion) {
      fs::rename(fresh, target, ec);
      if (ec) {
        say(ctx.err, {target.string() + ": файл не записывается (" + ec.message() + ")",
                      target.string() + ": cannot write the file (" + ec.message() + ")"});
        return 1;
      }
      ctx.out << "namelinks-view: записан " << target.string() << " (прежнее предложение заменено; "
              << backup.filename().string() << " - ваш прежний файл)\n"
              << "namelinks-view: wrote " << target.string() << " (the earlier suggestion replaced; "
              << backup.filename().string() << " is your earlier file):\n"
              << text;
      return 0;
    }
    if (had_old) {
      fs::rename(target, backup, ec);
      if (ec) {
        fs::remove(fresh, ec);
        say(ctx.err, {backup.string() + ": старый файл не сохраняется (" + ec.message() + "); rv-porog.txt не изменён",
                      backup.string() + ": cannot keep the old file (" + ec.message() + "); rv-porog.txt is unchanged"});
        return 1;
      }
    }
    fs::rename(fresh, target, ec);
    if (ec) {
      say(ctx.err, {target.string() + ": файл не записывается (" + ec.message() + ")" +
                        (had_old ? "; старый файл теперь " + backup.string() : std::string()),
                    target.string() + ": cannot write the file (" + ec.message() + ")" +
                        (had_old ? "; the old one is " + backup.string() : std::string())});
      return 1;
    }
    ctx.out << "namelinks-view: записан " << target.string()
            << (had_old ? " (старый файл теперь " + backup.filename().string() + ")" : std::string()) << "\n"
            << "namelinks-view: wrote " << target.string()
            << (had_old ? " (the old file is now " + backup.filename().string() + ")" : std::string()) << ":\n"
            << text;
    return 0;
  }

 private:
  std::string tail_ = "5";
  bool one_ = false;
  std::string folder_;
};

}  // namespace

std::unique_ptr<Mode> make_thresholds_mode() { return std::make_unique<ThresholdsMode>(); }

}  // namespace nl::view
