#include "viewer/cli.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <ostream>

#include "io/notice.hpp"
#include "io/record_io.hpp"
#include "io/terminal.hpp"
#include "io/texts.hpp"
#include "tools/command_texts.hpp"
#include "viewer/mode_options.hpp"
#include "viewer/modes.hpp"
#include "viewer/figures/histogram.hpp"
#include "viewer/texts/messages.hpp"
#include "viewer/texts/say.hpp"

namespace nl::view {

std::vector<std::unique_ptr<Mode>> all_modes() {
  std::vector<std::unique_ptr<Mode>> modes;
  modes.push_back(make_page_mode());
  modes.push_back(make_png_mode());
  modes.push_back(make_thresholds_mode());
  modes.push_back(make_stretches_mode());
  modes.push_back(make_repeats_mode());
  modes.push_back(make_compare_mode());
  return modes;
}

CLI::Validator share_validator() {
  return CLI::Validator(
      [](std::string& text) {
        ShareBp share = 0;
        return parse_share(text, share)
                   ? std::string()
                   : nl::tr("нужен процент от 0 до 100, не больше двух знаков после точки");
      },
      "");
}

Lang default_lang() { return nl::language() == nl::Language::ru ? Lang::ru : Lang::en; }

Words no_run_yet(const std::filesystem::path& folder) {
  const std::string dir = std::filesystem::absolute(folder).lexically_normal().string();
  const std::string text =
      nl::trf("{folder}: в папке нет гистограммы rvd.txt: расчёта здесь ещё не было; сначала запустите в "
              "этой папке namelinks (до вопроса о порогах), потом namelinks-view",
              {{"folder", dir}});
  return {text, text};
}

namespace {

constexpr const char* kProgram = "namelinks-view";
constexpr const char* kExitStatus =
    N_("Код завершения: 0 - готово, 1 - входной файл или папка не годятся, 2 - ошибка в командной строке.");

// The list of the other modes, shown below the options of the default mode.
std::string modes_footer(const std::vector<std::unique_ptr<Mode>>& modes) {
  std::string text = nl::trf("Другие режимы, у каждого своя справка --help, например {example}:",
                             {{"example", std::string(kProgram) + " " + modes[1]->flag() + " --help"}}) +
                     "\n";
  for (size_t i = 1; i < modes.size(); ++i) {
    std::string flag = "  " + modes[i]->flag();
    flag.resize(std::max<size_t>(flag.size() + 2, 22), ' ');
    text += flag + modes[i]->summary() + "\n";
  }
  text += nl::tr(kExitStatus);
  return text;
}

}  // namespace

namespace {

// --lang of a mode sets the language of every text of the command, its
// messages on standard error included, for as long as the command runs.
class LanguageOfTheCommand {
 public:
  explicit LanguageOfTheCommand(const std::vector<std::string>& args) : before_(nl::language()) {
    for (size_t i = 0; i < args.size(); ++i) {
      std::string code;
      if (args[i] == "--lang" && i + 1 < args.size()) code = args[i + 1];
      else if (args[i].rfind("--lang=", 0) == 0) code = args[i].substr(7);
      if (const auto l = nl::parse_language(code)) nl::set_language(*l);
    }
  }
  ~LanguageOfTheCommand() {
    if (nl::language() != before_) nl::set_language(before_);
  }

 private:
  nl::Language before_;
};


// The mode's own work: an input that a reader of the program meets (a
// record longer than any record may be, a file that fails while it is read)
// is the viewer's usual message and status 1, as a damaged file of its own
// is.
int run_mode(Mode& mode, ModeContext& ctx) {
  try {
    return mode.run(ctx);
  } catch (const TwoLanguageError& e) {
    say(ctx.err, e.words);
  } catch (const IoFailure& e) {
    say(ctx.err, msg::input_failure(e.what()));
  } catch (const StopRun& e) {
    say(ctx.err, msg::input_failure(e.has_text ? e.message : std::string("Stop - Program terminated.")));
  } catch (const std::bad_alloc&) {
    say(ctx.err, msg::out_of_memory());
  } catch (const std::exception& fault) {
    // A check that fails only on a fault of the viewer itself, said as
    // namelinks says its own.
    say(ctx.err, msg::internal_error(fault.what()));
  }
  return 1;
}

int run_parsed(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::vector<std::unique_ptr<Mode>> modes = all_modes();

  // The mode is the first argument that is the flag of a mode other than the
  // default; it is taken out and the rest goes to that mode's parser, so a
  // second mode flag is an argument the mode does not know.
  Mode* mode = modes.front().get();
  std::vector<std::string> rest = args;
  for (auto it = rest.begin(); it != rest.end() && mode == modes.front().get(); ++it) {
    for (size_t m = 1; m < modes.size(); ++m) {
      if (*it == modes[m]->flag()) {
        mode = modes[m].get();
        rest.erase(it);
        break;
      }
    }
  }

  const bool is_default = mode == modes.front().get();
  CLI::App app(mode->description(), is_default ? kProgram : std::string(kProgram) + " " + mode->flag());
  nl::put_help_into_words(app);
  app.set_help_flag("-h,--help", nl::tr("показать эту справку"));
  if (is_default) {
    app.set_version_flag("--version", std::string(kProgram) + " " + NAMELINKS_VERSION,
                         nl::tr("показать номер версии"));
    app.footer(modes_footer(modes));
  } else {
    app.footer(nl::tr(kExitStatus));
  }
  mode->add_options(app);
  nl::name_the_commands(app);

  try {
    std::reverse(rest.begin(), rest.end());  // CLI11 takes the arguments last first
    app.parse(rest);
  } catch (const CLI::CallForHelp&) {
    // The help is a text for people: in the encoding of the terminal's texts.
    out << for_stderr(app.help());
    return 0;
  } catch (const CLI::CallForAllHelp&) {
    out << for_stderr(app.help("", CLI::AppFormatMode::All));
    return 0;
  } catch (const CLI::CallForVersion& e) {
    out << e.what() << "\n";
    return 0;
  } catch (const CLI::ParseError& e) {
    say_text(err, nl::trf("ошибка в командной строке: {what}",
                          {{"what", nl::command_line_error_text(e)}}));
    err << for_stderr(app.help());
    return 2;
  }
  ModeContext ctx{out, err};
  return run_mode(*mode, ctx);
}

}  // namespace

int run_cli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const LanguageOfTheCommand language(args);
  // NAMELINKS_CONSOLE as namelinks takes it: a value it does not know is a
  // wrong setting (status 2), not a silent default.
  if (const char* value = std::getenv("NAMELINKS_CONSOLE"); !parse_console_choice(value)) {
    std::string shown(value, std::min<size_t>(std::strlen(value), 40));
    for (char& c : shown)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    if (std::strlen(value) > shown.size()) shown += "...";
    say(err, msg::console_setting_refused(shown));
    return 2;
  }
  int status = run_parsed(args, out, err);
  // What was printed must have reached standard output (not so on a full
  // disk or a closed pipe): else the command failed, whatever it did.
  errno = 0;
  out.flush();
  if (!out) {
    const int e = errno;
    say(err, msg::standard_output_lost(e != 0 ? std::strerror(e) : "write error"));
    if (status == 0) status = 1;
  }
  return status;
}

}  // namespace nl::view
