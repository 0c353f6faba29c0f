/*
 * Reads a list file or a letter table record by record into plain structures and reports trouble
 * as findings in the result instead of stopping the run. Both readers ask the input for its last
 * place after a read, so that call has to come before the next read. Entry numbers start at 1.
 */
#include "lists/list_files.hpp"

namespace nl {

namespace {

// A year is usable when its whole part is a 32-bit integer.
bool year_fits(float y) { return y >= -2147483648.0f && y < 2147483648.0f; }

}  // namespace

ListFile read_list_file(InFile& in, int list, int32_t size_limit) {
  ListFile f;
  // One character more than is kept tells a cut title or name.
  std::string title;
  if (in.read_status({f.number, text(title, cap::kTitleLen + 1)}) != kReadOk) {
    f.failure = in.finding_here("list.header", {std::to_string(list)});
    return f;
  }
  f.header_record = in.last_place().record;
  f.title_cut = rtrim(title).size() > static_cast<size_t>(cap::kTitleLen);
  f.title = pad(title, cap::kTitleLen);

  // Entries beyond the table are read and counted, not kept.
  int32_t i = 1;
  for (;; ++i) {
    std::string name;
    float from = 0.0f, to = 0.0f;
    int status = in.read_status({text(name, cap::kNameLen + 1), from, to});
    // Each failed comparison, NaN included, makes a year unusable; years the read did not reach
    // are still 0 and pass.
    const bool years_fit = year_fits(from) && year_fits(to);
    if (status < 0) {
      // A negative status ends the list. Items already read mean a partial entry: a name and one
      // year give 2.
      if (const size_t items = in.last_place().items_done; items > 0) {
        f.unfinished = in.finding_here("list.unfinished", {std::to_string(list), std::to_string(items),
                                                           std::to_string(i - 1)});
      }
      break;
    }
    if (status > 0 || !years_fit) {
      f.failure = in.finding_here(status > 0 ? "list.entry" : "list.year_range",
                             {std::to_string(i), std::to_string(list)});
      f.failed_entry = i;
      break;
    }
    // With a limit of 5, entries 1 to 4 are kept; entry 5 onwards only raises the count.
    if (i < size_limit) {
      ListEntry e;
      e.name_cut = rtrim(name).size() > static_cast<size_t>(cap::kNameLen);
      e.name = pad(name, cap::kNameLen);
      e.year_from = from;
      e.year_to = to;
      e.record = in.last_place().record;
      f.entries.push_back(std::move(e));
    }
  }
  // i is the entry that ended the loop, so it is not counted.
  f.entries_read = i - 1;
  return f;
}

LetterFile read_letter_file(InFile& in, int32_t capacity) {
  LetterFile t;
  t.letters.assign(static_cast<size_t>(capacity) + 1, '\0');
  t.records.assign(static_cast<size_t>(capacity) + 1, 0);
  while (t.count < capacity) {
    std::string c(1, '\0');
    if (in.read_status({text(c, 1)}) != kReadOk) break;
    ++t.count;
    t.letters[static_cast<size_t>(t.count)] = c[0];
    t.records[static_cast<size_t>(t.count)] = in.last_place().record;
  }
  return t;
}

}  // namespace nl
