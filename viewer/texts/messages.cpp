#include "viewer/texts/messages.hpp"

namespace nl::view::msg {

Words cannot_open(const std::string& file) {
  return {file + ": файл не открывается", file + ": cannot open the file"};
}

Words not_a_regular_file(const std::string& file) {
  return {file + ": это не обычный файл (папка, устройство или канал); нужен файл",
          file + ": not a regular file (a folder, a device or a pipe); a file is needed"};
}

Words file_too_large(const std::string& file, std::uintmax_t limit) {
  const std::string mib = std::to_string(limit >> 20);
  return {file + ": файл больше " + mib + " МиБ: такого файла у расчёта не бывает",
          file + ": the file is larger than " + mib + " MiB, more than any file of a run"};
}

Words cannot_read(const std::string& file) {
  return {file + ": файл не читается", file + ": cannot read the file"};
}

Words cannot_write(const std::string& file, const std::string& detail) {
  return {file + ": файл не записывается (" + detail + "); прежний файл не изменён",
          file + ": cannot write the file (" + detail + "); an earlier file of that name is unchanged"};
}

Words output_not_a_regular_file(const std::string& file) {
  return {file + ": это не обычный файл (папка, устройство, канал или ссылка); он не заменяется",
          file + ": not a regular file (a folder, a device, a pipe or a link); it is not replaced"};
}

Words page_target_is_run_file(const std::string& file) {
  return {file + ": это файл расчёта namelinks (его вход или результат); страница туда не пишется — "
                 "выберите другое имя (-o)",
          file + ": a file of the namelinks run (one of its inputs or results); no page is written there: "
                 "choose another name (-o)"};
}

Words page_target_not_a_page(const std::string& file) {
  return {file + ": такой файл уже есть, и это не страница namelinks-view; он не заменяется — удалите его "
                 "или выберите другое имя (-o)",
          file + ": the file exists and is not a page of namelinks-view; it is not replaced: remove it or "
                 "choose another name (-o)"};
}

Words input_failure(const std::string& report) {
  return {"входной файл не читается: " + report, "an input file cannot be read: " + report};
}

Words out_of_memory() { return {"не хватает памяти", "out of memory"}; }

Words internal_error(const std::string& what) {
  return {"внутренняя ошибка: " + what, "internal error: " + what};
}

std::string not_a_finite_non_negative_number() {
  return "нужно число не меньше 0 / a finite number of at least 0 is needed";
}

Words standard_output_lost(const std::string& detail) {
  return {"стандартный вывод не записывается (" + detail + "); напечатанное потеряно",
          "cannot write the standard output (" + detail + "); what was printed is lost"};
}

Words console_setting_refused(const std::string& shown) {
  return {"NAMELINKS_CONSOLE=\"" + shown + "\": такого значения нет; допустимы auto (по умолчанию), cp866 или utf-8",
          "NAMELINKS_CONSOLE=\"" + shown + "\" is not a value; use auto (the default), cp866 or utf-8"};
}

}  // namespace nl::view::msg
