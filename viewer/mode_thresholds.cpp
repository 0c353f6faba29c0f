// --write-thresholds: the suggested thresholds written into the folder's
// rv-porog.txt, the old file kept as rv-porog.txt.bak.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <ostream>

#include "io/texts.hpp"
#include "io/record_io.hpp"
#include "matrix/51_sviazi.hpp"
#include "viewer/run/folder_guard.hpp"
#include "viewer/run/input_file.hpp"
#include "viewer/run/output_file.hpp"
#include "viewer/figures/histogram.hpp"
#include "viewer/mode_options.hpp"
#include "viewer/modes.hpp"
#include "viewer/texts/say.hpp"

namespace nl::view {

namespace {

namespace fs = std::filesystem;

// What this command last wrote into the folder's rv-porog.txt, kept beside
// it: a rv-porog.txt with the same bytes is that suggestion, any other is
// the user's own file (edited, or written by hand).
constexpr const char* kLastSuggestion = "rv-porog.txt.suggested";

class ThresholdsMode : public Mode {
 public:
  std::string flag() const override { return "--write-thresholds"; }
  std::string summary() const override {
    return nl::tr("предложенные пороги записываются в rv-porog.txt");
  }
  std::string description() const override {
    return nl::tr("Записывает пороги, которые предлагает страница для ПАПКА/rvd.txt (без ПАПКИ - в текущей\n"
                   "папке), в ПАПКА/rv-porog.txt: три группы по семь или, с --one, один порог для всех классов.\n"
                   "Прежний rv-porog.txt сохраняется как rv-porog.txt.bak; предложение, записанное этой командой\n"
                   "раньше и с тех пор не изменённое (она помнит его в rv-porog.txt.suggested), заменяется без\n"
                   "сохранения, так что в .bak остаётся ваш собственный файл.\n"
                   "Печатает, что записано. Отказывает, пока в папке идёт расчёт namelinks (работает, пока\n"
                   "программа ждёт ответа 1 или 2).");
  }
  void add_options(CLI::App& app) override {
    app.add_option("--tail", tail_, nl::tr("доля хвоста в правиле предложения, в процентах, по умолчанию 5"))
        ->check(share_validator())
        ->type_name(nl::tr("ПРОЦЕНТ"));
    app.add_flag("--one", one_, nl::tr("один общий порог для всех классов"));
    app.add_option("FOLDER", folder_, nl::tr("папка расчёта"))->type_name(nl::tr("ПАПКА"));
  }

  int run(ModeContext& ctx) override {
    const fs::path dir = folder_.empty() ? fs::path(".") : fs::path(folder_);
    if (!fs::is_directory(dir)) {
      say_text(ctx.err, nl::trf("{folder}: это не папка", {{"folder", dir.string()}}));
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
    // The comments in the language of the texts, as the page's copy of the
    // same file has them.
    const Lang comments = default_lang();
    const std::string text = one_ ? porog_one_threshold(s, comments) : porog_three_groups(s, comments);

    // The text must read back, with the matrix pass's own reader, as the
    // thresholds suggested.
    {
      InFile in = InFile::memory(text, "rv-porog.txt");
      const ThresholdFile back = read_threshold_file(in);
      std::array<int32_t, 21> expected = s.threshold;
      if (one_) expected.fill(s.common);
      if (back.thresholds != expected) {
        say_text(ctx.err, nl::tr("ошибка в программе: текст порогов читается не так, как записан"));
        return 1;
      }
    }

    const FolderGuard guard(dir.string());
    if (guard.busy()) {
      guard.report_busy(ctx.err);
      return 1;
    }
    const fs::path target = dir / "rv-porog.txt", backup = dir / "rv-porog.txt.bak", last = dir / kLastSuggestion;
    std::error_code ec;
    const bool had_old = fs::exists(fs::symlink_status(target, ec));
    std::optional<std::string> old;
    if (had_old) {
      Words why;
      old = read_input_file(target, &why);
      if (!old) {
        say_text(ctx.err, nl::trf("{why}; rv-porog.txt не изменён", {{"why", why.ru}}));
        return 1;
      }
    }
    // The earlier suggestion, as it was written, is replaced without being
    // kept; every other file is the user's and is kept as the .bak (a copy
    // made before the new file goes in, so that rv-porog.txt is there at
    // every moment).
    const std::optional<std::string> suggested = read_input_file(last);
    const bool replace_suggestion = old && suggested && *old == *suggested;
    Words why;
    if (old && !replace_suggestion && !write_output_file(backup, *old, why)) {
      say_text(ctx.err, nl::trf("{why}; старый файл не сохраняется, rv-porog.txt не изменён", {{"why", why.ru}}));
      return 1;
    }
    if (!write_output_file(target, text, why)) {
      say_text(ctx.err, old && !replace_suggestion
                            ? nl::trf("{why}; копия старого: {backup}", {{"why", why.ru}, {"backup", backup.string()}})
                            : why.ru);
      return 1;
    }
    if (!write_output_file(last, text, why))
      say_text(ctx.err, nl::trf("{why}; при следующей записи rv-porog.txt будет сохранён как ваш файл",
                                {{"why", why.ru}}));
    const bool has_backup = fs::exists(fs::symlink_status(backup, ec));
    if (replace_suggestion) {
      ctx.out << "namelinks-view: "
              << (has_backup ? nl::trf("записан {file} (прежнее предложение заменено; {backup} - ваш прежний файл):",
                                       {{"file", target.string()}, {"backup", backup.filename().string()}})
                             : nl::trf("записан {file} (прежнее предложение заменено):", {{"file", target.string()}}))
              << "\n"
              << text;
      return 0;
    }
    ctx.out << "namelinks-view: "
            << (old ? nl::trf("записан {file} (старый файл теперь {backup}):",
                              {{"file", target.string()}, {"backup", backup.filename().string()}})
                    : nl::trf("записан {file}:", {{"file", target.string()}}))
            << "\n"
            << text;
    return 0;
  }

 private:
  // Held as text because parse_share turns it into a number in run().
  std::string tail_ = "5";
  bool one_ = false;
  // Empty means that no folder was given, and run() then takes the current one.
  std::string folder_;
};

}  // namespace

// The class has internal linkage, so other files can create the mode only through this function.
std::unique_ptr<Mode> make_thresholds_mode() { return std::make_unique<ThresholdsMode>(); }

}  // namespace nl::view
