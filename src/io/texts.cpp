/*
 * Gives texts, counts, numbers and system errors in the chosen language, using gettext catalogues
 * keyed by the source text. Lookups first go through set_up, which runs once, finds the catalogue
 * folder and takes the language from the environment; choose then switches it. The choice is state
 * of the whole process (LANGUAGE, g_language and the kept translations), so a lookup in another
 * language switches it and switches it back. Translated templates get their {name} marks replaced
 * by fill.
 */
#include "io/texts.hpp"

#include <libintl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

namespace nl {

namespace {

constexpr const char* kDomain = "namelinks";

std::once_flag g_set_up;
std::atomic<Language> g_language{Language::ru};
std::atomic<bool> g_catalogue_found{false};
// Written only inside set_up's call_once and just read afterwards, so unlike the two values above
// it needs no atomic.
std::string g_locale_folder;

// For ru this looks for ru/LC_MESSAGES/namelinks.mo under the locale folder. The error code form
// makes an unreadable path count as absent instead of throwing.
bool catalogue_there(Language l) {
  if (g_locale_folder.empty()) return false;
  std::error_code ec;
  return std::filesystem::is_regular_file(std::filesystem::path(g_locale_folder) /
                                              std::string(language_code(l)) / "LC_MESSAGES" /
                                              "namelinks.mo",
                                          ec);
}

// GNU gettext takes the language from LANGUAGE once the locale of messages
// is not "C"; the built-in "C.UTF-8" of the C library is such a locale and
// needs no locale data. So the choice made here is the one the catalogues
// follow, whatever locales the machine has generated.
void choose(Language l) {
  ::setenv("LANGUAGE", std::string(language_code(l)).c_str(), 1);
  g_language.store(l, std::memory_order_relaxed);
  // Worked out anew at each choice, as one language may have its catalogue and the other not.
  g_catalogue_found.store(catalogue_there(l), std::memory_order_relaxed);
  // A new domain setting drops the translations gettext has kept.
  const char* domain = ::textdomain(nullptr);
  ::textdomain(domain != nullptr ? domain : "messages");
}

// Nothing called inside the lambda may use tr() or language(): they come back to this same flag
// and would wait on themselves. The folder must be stored before choose, which reads it through
// catalogue_there.
void set_up() {
  std::call_once(g_set_up, [] {
    g_locale_folder = share_folder("locale");
    if (!g_locale_folder.empty()) ::bindtextdomain(kDomain, g_locale_folder.c_str());
    // The texts come as UTF-8 whatever the program's character type locale
    // ("C": the program works byte by byte).
    ::bind_textdomain_codeset(kDomain, "UTF-8");
    // The C library's own words (strerror) stay its English ones, whatever
    // language is chosen: they would come in the "C" character type as
    // transliterations; system_error_text() says them in the language.
    ::bindtextdomain("libc", g_locale_folder.empty() ? "/" : g_locale_folder.c_str());
    // The C library may know the locale under either spelling; a null result means the first was
    // refused. Only the messages category changes.
    if (std::setlocale(LC_MESSAGES, "C.UTF-8") == nullptr) std::setlocale(LC_MESSAGES, "C.utf8");
    choose(language_from_locale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                std::getenv("LANG")));
  });
}

std::string program_folder() {
  char path[4096];
  // readlink writes no terminating zero, hence the byte held back for it.
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "";
  path[n] = '\0';
  return std::filesystem::path(path).parent_path().string();
}

}  // namespace

std::optional<Language> parse_language(std::string_view code) {
  if (code == "ru") return Language::ru;
  if (code == "en") return Language::en;
  return std::nullopt;
}

std::string_view language_code(Language language) {
  return language == Language::ru ? "ru" : "en";
}

// The first variable that is set and not empty decides alone: LC_ALL="de_DE.UTF-8" with
// LANG="ru_RU.UTF-8" gives English, as LANG is not reached.
Language language_from_locale(const char* lc_all, const char* lc_messages, const char* lang) {
  for (const char* v : {lc_all, lc_messages, lang}) {
    if (v == nullptr || *v == '\0') continue;
    const std::string_view s(v);
    if (s == "C" || s == "POSIX" || s.rfind("C.", 0) == 0 || s.rfind("ru", 0) == 0)
      return Language::ru;
    return Language::en;  // another language: English is the nearer of the two to most readers
  }
  return Language::ru;
}

Language language() {
  set_up();
  return g_language.load(std::memory_order_relaxed);
}

void set_language(Language l) {
  // Has to come before choose: otherwise the first later lookup would run the set-up and put the
  // environment's language over this one.
  set_up();
  choose(l);
}

bool catalogue_found() {
  set_up();
  return g_catalogue_found.load(std::memory_order_relaxed);
}

std::string tr(const char* text) {
  set_up();
  return ::dgettext(kDomain, text);
}

std::string tr_in_context(const char* key, const char* text) {
  set_up();
  // gettext keeps a context before the text, joined by EOT.
  std::string id = std::string(key) + '\004' + text;
  const char* found = ::dgettext(kDomain, id.c_str());
  // An untranslated id comes back unchanged, with the key and EOT in front; the bare text is
  // returned then, so that neither reaches the reader.
  return found == id.c_str() || std::strcmp(found, id.c_str()) == 0 ? std::string(text)
                                                                     : std::string(found);
}

std::string tr_in_context(Language l, const char* key, const char* text) {
  set_up();
  const Language now = g_language.load(std::memory_order_relaxed);
  if (l == now) return tr_in_context(key, text);
  choose(l);
  // Held as a copy of its own, so switching the language back cannot affect it.
  std::string found = tr_in_context(key, text);
  choose(now);
  return found;
}

int plural_form(Language l, int64_t n) {
  set_up();
  const Language now = g_language.load(std::memory_order_relaxed);
  if (l != now) choose(l);
  // The forms of this entry in the catalogues are the numbers of the forms.
  const std::string form = tr_plural("0", "2", n);
  if (l != now) choose(now);
  if (form == "1") return 1;
  if (form == "2") return 2;
  // Without a catalogue gettext returns the first text for 1 and the second otherwise, so 1 gives
  // form 0 and 5 gives form 2. An unexpected translation falls back to the same rule.
  return form == "0" ? 0 : (n == 1 ? 0 : 2);
}

std::string tr_plural(const char* one, const char* many, int64_t n) {
  set_up();
  // The catalogues choose the form by the count's last digits, which a
  // narrower type keeps.
  const unsigned long shown = static_cast<unsigned long>(n < 0 ? -n : n);
  // 5000021 becomes 1000021, which keeps the ending 21. The added million keeps 3000001 from
  // turning into 1 and taking the English singular.
  const unsigned long form_count = shown > 1000000 ? 1000000 + shown % 1000000 : shown;
  std::string text = ::dngettext(kDomain, one, many, form_count);
  // The text shows the count itself, sign included, not the shortened form_count.
  return fill(text, {{"n", std::to_string(n)}});
}

// Works in one pass, so inserted values are not searched for marks: "{a}{b}" with a="{b}" and
// b="x" gives "{b}x". A brace that opens no known mark is copied as it stands and the scan goes on
// at the next character, so in "{x {n}" the {n} is still filled.
std::string fill(std::string_view text, const std::vector<TextArg>& args) {
  std::string out;
  out.reserve(text.size() + 32);
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '{') {
      const size_t close = text.find('}', i + 1);
      if (close != std::string_view::npos) {
        const std::string_view mark = text.substr(i + 1, close - i - 1);
        const TextArg* found = nullptr;
        for (const TextArg& a : args) {
          // The loop runs on after a match, so the last of several arguments with one name wins.
          if (a.name == mark) found = &a;
        }
        if (found != nullptr) {
          out += found->value;
          i = close + 1;
          continue;
        }
      }
    }
    out.push_back(text[i++]);
  }
  return out;
}

std::string fill(std::string_view text, std::initializer_list<TextArg> args) {
  return fill(text, std::vector<TextArg>(args));
}

std::string trf(const char* text, std::initializer_list<TextArg> args) {
  return fill(tr(text), args);
}

std::string trnf(const char* one, const char* many, int64_t n,
                 std::initializer_list<TextArg> args) {
  // {n} is already replaced by the count here, so an argument named n has no effect.
  return fill(tr_plural(one, many, n), args);
}

namespace {

std::string with_separator(std::string s) {
  // Russian writes a decimal comma: "1.5" becomes "1,5".
  if (language() == Language::ru) {
    for (char& c : s) {
      if (c == '.') c = ',';
    }
  }
  return s;
}

}  // namespace

std::string number_text(double value, int significant) {
  // NaN is the one value unequal to itself. These words skip the separator step.
  if (!std::isfinite(value)) return value != value ? "NaN" : value > 0 ? "inf" : "-inf";
  char buf[64];
  // Large values turn to exponent form: 1234567 with 3 significant digits gives "1.23e+06", with a
  // comma in Russian.
  std::snprintf(buf, sizeof buf, "%.*g", significant, value);
  return with_separator(buf);
}

std::string fixed_text(double value, int decimals) {
  if (!std::isfinite(value)) return number_text(value);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  return with_separator(buf);
}

std::string system_error_text(int e) {
  struct Words {
    int number;
    const char* text;
  };
  // The table holds source texts; tr() runs at each call, so a later change of language is
  // followed.
  static const Words kWords[] = {
      {ENOENT, N_("нет такого файла или папки")},
      {EACCES, N_("нет прав доступа")},
      {EPERM, N_("действие не разрешено")},
      {ENOSPC, N_("на диске нет места")},
      {EDQUOT, N_("превышена квота диска")},
      {EROFS, N_("файловая система только для чтения")},
      {EISDIR, N_("это папка")},
      {ENOTDIR, N_("часть пути не папка")},
      {EEXIST, N_("файл уже есть")},
      {EIO, N_("ошибка ввода-вывода")},
      {ENAMETOOLONG, N_("слишком длинное имя файла")},
      {ELOOP, N_("слишком много символических ссылок")},
      {EMFILE, N_("открыто слишком много файлов")},
      {ENFILE, N_("в системе открыто слишком много файлов")},
      {EFBIG, N_("файл слишком велик")},
      {ETXTBSY, N_("файл занят")},
      {EBUSY, N_("устройство или файл занят")},
      {ENOMEM, N_("не хватает памяти")},
      {EPIPE, N_("канал закрыт читающей стороной")},
      {EBADF, N_("поток закрыт")},
      {ENXIO, N_("нет такого устройства")},
      {EINVAL, N_("недопустимый аргумент")},
      {EAGAIN, N_("ресурс временно недоступен")},
      {EXDEV, N_("ссылка между разными файловыми системами")},
      {ENOTEMPTY, N_("папка не пуста")},
  };
  for (const Words& w : kWords) {
    if (w.number == e) return tr(w.text);
  }
  // For a number outside the table the C library's words serve in English; in Russian they would
  // be foreign, so the number is shown.
  if (language() == Language::en) return std::strerror(e);
  return trf(N_("системная ошибка {n}"), {{"n", std::to_string(e)}});
}

// The first existing folder wins: for a program in /opt/x/bin, /opt/x/bin/share/name, then
// /opt/x/share/name, then the install prefix if one was built in. Returns "" when none exists. It
// runs during set_up, so it must not ask for a translation.
std::string share_folder(std::string_view name) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const std::string here = program_folder();
  std::vector<fs::path> candidates;
  if (!here.empty()) {
    candidates.push_back(fs::path(here) / "share" / name);
    candidates.push_back(fs::path(here) / ".." / "share" / name);
  }
#ifdef NAMELINKS_INSTALL_PREFIX
  candidates.push_back(fs::path(NAMELINKS_INSTALL_PREFIX) / "share" / name);
#endif
  for (const fs::path& p : candidates) {
    // A missing candidate gives false through ec and the search goes on. Canonical form removes
    // the ".." of the second candidate.
    if (fs::is_directory(p, ec)) return fs::weakly_canonical(p, ec).string();
  }
  return "";
}

}  // namespace nl
