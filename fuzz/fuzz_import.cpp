// Fuzz target: the import of a table. The input is the table's bytes; when
// it holds a form feed, the bytes before the first one are the title. The
// input size picks the list's capacity and whether ё is written as е. A
// table taken must give a list file that the list reader reads back whole:
// the header, then exactly the counted entries, each a name of at most 60
// letters with two years within the import's limit.
#include <cstddef>
#include <cstdint>
#include <string>

#include "io/record_io.hpp"
#include "state/capacities.hpp"
#include "tools/import_table.hpp"

namespace {

void check_read_back(const nl::ImportResult& r, int32_t number) {
  nl::InFile in = nl::InFile::memory(r.list, "list");
  int32_t n = -1;
  std::string title;
  if (in.read_status({n, nl::text(title, nl::cap::kTitleLen)}) != nl::kReadOk) __builtin_trap();
  if (n != number) __builtin_trap();
  int32_t names = 0, separators = 0;
  for (;;) {
    std::string name;
    float from = 0, to = 0;
    const int status = in.read_status({nl::text(name, nl::cap::kNameLen), from, to});
    if (status == nl::kReadEnd) break;
    if (status != nl::kReadOk) __builtin_trap();
    const std::string_view trimmed = nl::rtrim(name);
    if (trimmed.empty()) __builtin_trap();
    if (!(from >= -nl::kImportYearLimit && from <= nl::kImportYearLimit)) __builtin_trap();
    if (!(to >= -nl::kImportYearLimit && to <= nl::kImportYearLimit)) __builtin_trap();
    ++(trimmed[0] == '-' ? separators : names);
  }
  if (names != r.names || separators != r.separators) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const size_t cut = bytes.find('\f');
  nl::ImportSettings s;
  s.number = static_cast<int32_t>(size % 10000);
  s.title = cut == std::string::npos ? std::string("Список") : bytes.substr(0, cut);
  s.capacity = size % 2 == 0 ? nl::cap::kWorkingEntries - 1 : 3;
  s.yo_to_e = size % 3 == 0;
  const std::string table = cut == std::string::npos ? bytes : bytes.substr(cut + 1);
  const nl::ImportResult r = nl::convert_table(table, s);
  if (r.problems.size() > nl::ImportResult::kShownProblems) __builtin_trap();
  if (r.problem_count < static_cast<int64_t>(r.problems.size())) __builtin_trap();
  if (r.problem_count > 0) {
    if (!r.list.empty()) __builtin_trap();
  } else {
    if (r.names + r.separators > s.capacity) __builtin_trap();
    check_read_back(r, s.number);
  }
  return 0;
}
