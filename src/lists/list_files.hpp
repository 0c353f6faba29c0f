// The readers of the list files and the letter tables, without a word to the
// console or the logs: what the list loading stage reads, and where, so that
// the stage and the check of a folder read the files the same way.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "io/finding.hpp"
#include "io/record_io.hpp"
#include "state/capacities.hpp"

namespace nl {

// One entry as read: the name blank-padded to 60 characters, its years and
// its record in the file; name_cut when the name had more than 60 characters.
struct ListEntry {
  std::string name;
  float year_from = 0.0f;
  float year_to = 0.0f;
  int64_t record = 0;
  bool name_cut = false;
};

// A list file: the header (number, title blank-padded to 64 characters), the
// entries kept (at most size_limit - 1; later ones are only counted), and
// `failure` when the header or an entry cannot be read ("list.header",
// "list.entry", with the entry number as the first argument of the latter).
struct ListFile {
  int32_t number = 0;
  std::string title;
  bool title_cut = false;
  int64_t header_record = 0;
  std::vector<ListEntry> entries;
  int32_t entries_read = 0;  // counted up to the end, beyond the limit too
  int32_t failed_entry = 0;  // the entry number of a "list.entry" failure
  Finding failure;
  // The file ends inside an entry (a name without its years, or without
  // the last one): the reader takes the end of the file for the end of the
  // list and leaves that entry out. Its place ("list.unfinished"; args: the
  // list, how many of its three items were there, the entries read).
  Finding unfinished;
};

// `list` is 1 or 2 (named in the failure); entries from size_limit on are
// counted, not kept.
ListFile read_list_file(InFile& in, int list, int32_t size_limit);

// A letter table: one character per record, entries 1..capacity, up to the
// end of the file or the first record that cannot be read. A record holding
// only a slash leaves its entry a zero byte. `records` gives the record of
// each entry.
struct LetterFile {
  std::vector<char> letters;  // entry 0 unused
  std::vector<int64_t> records;
  int32_t count = 0;
};
LetterFile read_letter_file(InFile& in, int32_t capacity);

}  // namespace nl
