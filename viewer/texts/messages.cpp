/*
 * Builds the viewer's messages and returns them without printing. Each text is written here in
 * Russian with named places in braces, and each place has a pair of the same name in the list
 * passed to trf(); words() then turns the result into the two-language value that say() writes. A
 * new place in a text therefore needs its pair as well.
 */
#include "viewer/texts/messages.hpp"

#include "io/texts.hpp"

namespace nl::view::msg {

Words cannot_open(const std::string& file) {
  return words(nl::trf("{file}: файл не открывается", {{"file", file}}));
}

Words not_a_regular_file(const std::string& file) {
  return words(nl::trf("{file}: это не обычный файл (папка, устройство или канал); нужен файл",
                       {{"file", file}}));
}

Words file_too_large(const std::string& file, std::uintmax_t limit) {
  // The shift by 20 bits turns bytes into whole MiB, rounding down: 67108864 is shown as 64, and a
  // limit below 1 MiB would be shown as 0.
  return words(nl::trf("{file}: файл больше {size} МиБ: такого файла у расчёта не бывает",
                       {{"file", file}, {"size", std::to_string(limit >> 20)}}));
}

Words cannot_read(const std::string& file) {
  return words(nl::trf("{file}: файл не читается", {{"file", file}}));
}

Words cannot_write(const std::string& file, const std::string& detail) {
  // The text promises that the earlier file is unchanged, so it fits only failures met before that
  // file is replaced.
  return words(nl::trf("{file}: файл не записывается ({detail}); прежний файл не изменён",
                       {{"file", file}, {"detail", detail}}));
}

Words output_not_a_regular_file(const std::string& file) {
  return words(nl::trf("{file}: это не обычный файл (папка, устройство, канал или ссылка); он не "
                       "заменяется",
                       {{"file", file}}));
}

Words page_target_is_run_file(const std::string& file) {
  return words(nl::trf("{file}: это файл расчёта namelinks (его вход или результат); страница туда "
                       "не пишется - выберите другое имя (-o)",
                       {{"file", file}}));
}

Words page_target_not_a_page(const std::string& file) {
  return words(nl::trf("{file}: такой файл уже есть, и это не страница namelinks-view; он не "
                       "заменяется - удалите его или выберите другое имя (-o)",
                       {{"file", file}}));
}

Words input_failure(const std::string& report) {
  return words(nl::trf("входной файл не читается: {report}", {{"report", report}}));
}

Words out_of_memory() { return words(nl::tr("не хватает памяти")); }

Words internal_error(const std::string& what) {
  return words(nl::trf("внутренняя ошибка: {what}", {{"what", what}}));
}

// Returned as a plain string from tr(), without words(), because an option check hands back text
// and not a Words value.
std::string not_a_finite_non_negative_number() { return nl::tr("нужно число не меньше 0"); }

Words standard_output_lost(const std::string& detail) {
  return words(nl::trf("стандартный вывод не записывается ({detail}); напечатанное потеряно",
                       {{"detail", detail}}));
}

Words console_setting_refused(const std::string& shown) {
  return words(nl::trf("NAMELINKS_CONSOLE=\"{value}\": такого значения нет; задайте auto (по "
                       "умолчанию), cp866 или utf-8",
                       {{"value", shown}}));
}

}  // namespace nl::view::msg
