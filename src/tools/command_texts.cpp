#include "tools/command_texts.hpp"

#include <CLI/CLI.hpp>

#include "io/texts.hpp"

namespace nl {

namespace {

// Letters on the screen of a UTF-8 text: its bytes but the continuation
// bytes of its multi-byte letters.
size_t letters(const std::string& s) {
  size_t n = 0;
  for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// CLI11's help with the columns lined up by letters rather than bytes (a
// Cyrillic placeholder such as ЧИСЛО would shift its line otherwise), and an
// argument with a placeholder of its own (ПАПКА) shown by the placeholder
// alone instead of its ASCII name beside it.
class HelpFormatter : public CLI::Formatter {
 public:
  std::string make_option_name(const CLI::Option* opt, bool is_positional) const override {
    if (is_positional && own_placeholder(opt)) return opt->get_type_name();
    return CLI::Formatter::make_option_name(opt, is_positional);
  }
  std::string make_option(const CLI::Option* opt, bool is_positional) const override {
    std::string name = "  " + make_option_name(opt, is_positional);
    if (!(is_positional && own_placeholder(opt))) name += make_option_opts(opt);
    else {
      if (opt->get_expected_max() > 1) name += " ...";
      if (opt->get_required()) name += " " + get_label("REQUIRED");
    }
    const std::string description = make_option_desc(opt);
    const size_t width = get_column_width();
    std::string out = name;
    if (!description.empty()) {
      if (letters(name) >= width) out += "\n" + std::string(width, ' ');
      else out += std::string(width - letters(name), ' ');
      for (char c : description) {
        out += c;
        if (c == '\n') out += std::string(width, ' ');
      }
    }
    return out + "\n";
  }

 private:
  static bool own_placeholder(const CLI::Option* opt) {
    const std::string t = opt->get_type_name();
    return !t.empty() && t != "TEXT" && t != "INT" && t != "UINT" && t != "FLOAT" && t != "BOOLEAN" &&
           t.find(' ') == std::string::npos;
  }
};

}  // namespace

void put_help_into_words(CLI::App& app) {
  auto f = std::make_shared<HelpFormatter>();
  f->label("Usage", tr("Вызов"));
  f->label("OPTIONS", tr("ПАРАМЕТРЫ"));
  f->label("SUBCOMMAND", tr("КОМАНДА"));
  f->label("SUBCOMMANDS", tr("КОМАНДЫ"));
  f->label("Positionals", tr("Аргументы"));
  f->label("Options", tr("Параметры"));
  f->label("Subcommands", tr("Команды"));
  f->label("REQUIRED", tr("ОБЯЗАТЕЛЬНО"));
  f->label("TEXT", tr("ТЕКСТ"));
  f->label("INT", tr("ЧИСЛО"));
  f->label("UINT", tr("ЧИСЛО"));
  f->label("FLOAT", tr("ЧИСЛО"));
  f->label("Env", tr("Переменная"));
  f->label("Needs", tr("Требует"));
  f->label("Excludes", tr("Исключает"));
  f->column_width(34);
  app.formatter(f);
  // The group of the options, inherited by the subcommands made from `app`.
  app.option_defaults()->group(tr("Параметры"));
}

void name_the_commands(CLI::App& app) {
  for (CLI::Option* opt : app.get_options()) {
    for (int i = 0;; ++i) {
      try {
        opt->get_validator(i)->description("");
      } catch (const CLI::Error&) {
        break;
      }
    }
  }
  for (CLI::App* sub : app.get_subcommands({})) {
    sub->group(tr("Команды"));
    name_the_commands(*sub);
  }
}

namespace {

// The part of `what` after the first ": ", or all of it.
std::string after_colon(const std::string& what) {
  const size_t at = what.find(": ");
  return at == std::string::npos ? what : what.substr(at + 2);
}

// The option or argument a message begins with ("--number: ..."), or "".
std::string leading_name(const std::string& what) {
  const size_t at = what.find(':');
  if (at == std::string::npos) return "";
  const std::string name = what.substr(0, at);
  return name.find(' ') == std::string::npos ? name : "";
}

}  // namespace

std::string command_line_error_text(const CLI::Error& error) {
  const std::string what = error.what();
  if (language() == Language::en) return what;
    if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr)
    return trf("лишние аргументы: \"{args}\"", {{"args", after_colon(what)}});
  if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) {
    const size_t at = what.find(" is required");
    if (at != std::string::npos && what.find(' ') == at)
      return trf("не задан обязательный параметр {name}", {{"name", what.substr(0, at)}});
    if (what.find("ubcommand") != std::string::npos) return tr("не задана команда");
    return tr("не задан обязательный параметр");
  }
  if (dynamic_cast<const CLI::ConversionError*>(&error) != nullptr) {
    const std::string detail = after_colon(what);
    return trf("значение не читается: {value}", {{"value", detail}});
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
    const std::string name = leading_name(what);
    return name.empty() ? tr("не хватает значения параметра")
                        : trf("{name}: не хватает значения", {{"name", name}});
  }
  if (dynamic_cast<const CLI::ValidationError*>(&error) != nullptr) {
    const std::string name = leading_name(what);
    // Our own validators speak the language already; CLI11's own do not.
    const std::string detail = after_colon(what);
    bool ascii = true;
    for (char c : detail) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (!ascii) return name.empty() ? detail : name + ": " + detail;
    if (what.find("Directory does not exist") != std::string::npos)
      return trf("{name}: такой папки нет: {path}",
                 {{"name", name}, {"path", what.substr(what.rfind(": ") + 2)}});
    if (what.find("not in range") != std::string::npos)
      return trf("{name}: значение вне допустимых пределов", {{"name", name}});
    return name.empty() ? tr("недопустимое значение")
                        : trf("{name}: недопустимое значение", {{"name", name}});
  }
  if (dynamic_cast<const CLI::ExcludesError*>(&error) != nullptr ||
      dynamic_cast<const CLI::RequiresError*>(&error) != nullptr)
    return tr("эти параметры нельзя задать вместе");
  return tr("ошибка в командной строке");
}

}  // namespace nl
