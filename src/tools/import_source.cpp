/*
 * Ties each entry of an imported list to the table row it came from, through a tab-separated text
 * file kept beside the list. Formatting stores a tag of the list's size and hash with the rows.
 * Reading recomputes that tag from the list's present bytes and yields nothing on a mismatch, so
 * row numbers are not applied to an edited list. A finding is then resolved by its line number,
 * and a default origin with row 0 means no answer.
 */
#include "tools/import_source.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace nl {

namespace {

constexpr const char* kFirstLine = "namelinks import source 1";

// FNV-1a over the list's bytes: tells a list changed since the import.
uint64_t fingerprint(std::string_view bytes) {
  uint64_t h = 1469598103934665603ull;
  for (char c : bytes) {
    // The cast keeps a byte above 0x7F from sign-extending into the upper bits where char is
    // signed.
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h;
}

std::string list_tag(std::string_view bytes) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%zu %016llx", bytes.size(),
                static_cast<unsigned long long>(fingerprint(bytes)));
  return buf;
}

}  // namespace

std::string import_source_name(const std::string& list_path) { return list_path + ".source"; }

std::string format_import_source(const ImportSource& s, std::string_view list_bytes) {
  std::string out = std::string(kFirstLine) + "\n";
  out += "table\t" + s.table + "\n";
  out += "command\t" + s.command + "\n";
  out += "list\t" + list_tag(list_bytes) + "\n";
  out += "rows\t";
  // Rows 3, 4 and 7 become "3 4 7", which the reader splits on blanks.
  for (size_t i = 0; i < s.rows.size(); ++i) out += (i ? " " : "") + std::to_string(s.rows[i]);
  return out + "\n";
}

std::optional<ImportSource> read_import_source(const std::string& list_path,
                                               std::string_view list_bytes) {
  std::error_code ec;
  const std::string name = import_source_name(list_path);
  // When the size cannot be read, file_size returns the largest value, so that case is refused
  // too.
  if (!std::filesystem::is_regular_file(name, ec) || std::filesystem::file_size(name, ec) > (64u << 20))
    return std::nullopt;
  std::ifstream in(name, std::ios::binary);
  if (!in) return std::nullopt;
  std::string line;
  if (!std::getline(in, line) || line != kFirstLine) return std::nullopt;
  ImportSource s;
  bool list_same = false;
  while (std::getline(in, line)) {
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    const std::string key = line.substr(0, tab), value = line.substr(tab + 1);
    if (key == "table") s.table = value;
    else if (key == "command") s.command = value;
    else if (key == "list") list_same = value == list_tag(list_bytes);
    else if (key == "rows") {
      std::istringstream rows(value);
      // Stops at the first word that is not a number, keeping the rows before it.
      for (int64_t r; rows >> r;) s.rows.push_back(r);
    }
  }
  if (!list_same || s.table.empty()) return std::nullopt;
  return s;
}

ImportOrigin import_origin(const Finding& f, const ImportSource& s) {
  // The header is line 1; entry i + 1 is line i + 2.
  if (f.record < 2 || static_cast<size_t>(f.record - 2) >= s.rows.size()) return {};
  // Record 5 takes rows[3], the fourth entry.
  return ImportOrigin{s.table, s.rows[static_cast<size_t>(f.record - 2)], s.command};
}

ImportOrigin import_origin_in(const Finding& f, const std::string& folder) {
  if (f.file != "rv-spsk-1.TXT" && f.file != "rv-spsk-2.TXT") return {};
  const std::string path = (std::filesystem::path(folder) / f.file).string();
  // Only a list that is a plain file of a list's size (a device or a pipe in
  // its place would never end).
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec) ||
      !std::filesystem::is_regular_file(import_source_name(path), ec) ||
      std::filesystem::file_size(path, ec) > (64u << 20))
    return {};
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const std::optional<ImportSource> s = read_import_source(path, bytes.str());
  return s ? import_origin(f, *s) : ImportOrigin{};
}

}  // namespace nl
