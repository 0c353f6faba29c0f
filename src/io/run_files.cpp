/*
 * Decides, for a name a stage asks for, where its bytes come from or go. An input is looked up
 * among the given texts, then the given paths, then in the input folder. Results go to disk or
 * into kept_ according to results_on_disk_, and open_written and open_integers look in that same
 * place, so the mode has to be settled before the first result is opened. Logs go to disk or are
 * discarded, never into kept_.
 */
#include "io/run_files.hpp"

#include <filesystem>
#include <vector>

namespace nl {

namespace {

std::string in_folder(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  // An absolute name replaces the folder: "out" with "/tmp/a" gives "/tmp/a".
  return (std::filesystem::path(folder) / name).string();
}

}  // namespace

std::string RunFiles::input_path(const std::string& name) const {
  if (auto p = paths_.find(name); p != paths_.end()) return p->second;
  return in_folder(input_folder_, name);
}

std::string RunFiles::output_path(const std::string& name) const { return in_folder(output_folder_, name); }

InFile RunFiles::open_old(const std::string& name) const {
  if (auto t = texts_.find(name); t != texts_.end()) return InFile::memory(t->second, name);
  return InFile::open_old(input_path(name));
}

std::optional<InFile> RunFiles::try_open_old(const std::string& name) const {
  if (auto t = texts_.find(name); t != texts_.end()) return InFile::memory(t->second, name);
  return InFile::try_open_old(input_path(name));
}

InFile RunFiles::open_written(const std::string& name) const {
  if (!results_on_disk_) {
    // A file of this name in the output folder is not considered: in this mode only what the run
    // itself has kept counts.
    if (const std::string* k = kept(name)) return InFile::memory(*k, name);
    throw IoFailure("open", name, "No such file or directory");
  }
  return InFile::open_old(output_path(name));
}

IntegerRecordFile RunFiles::open_integers(const std::string& name) const {
  if (!results_on_disk_) {
    if (const std::string* k = kept(name)) return IntegerRecordFile::memory(*k, name);
    throw IoFailure("open", name, "No such file or directory");
  }
  return IntegerRecordFile::open_old(output_path(name));
}

void RunFiles::check_can_replace(std::initializer_list<std::string_view> results,
                                 std::initializer_list<std::string_view> logs) const {
  std::vector<std::string> paths;
  if (results_on_disk_) {
    for (std::string_view r : results) paths.push_back(output_path(std::string(r)));
  }
  if (logs_) {
    for (std::string_view l : logs) paths.push_back(output_path(std::string(l)));
  }
  // Without nl:: the name would find this member, which hides the free function.
  nl::check_can_replace(paths);
}

OutFile RunFiles::result(const std::string& name) {
  if (!results_on_disk_) {
    // A new string each time, so a writer still holding the earlier one cannot touch the new
    // result.
    auto target = std::make_shared<std::string>();
    kept_[name] = target;
    return OutFile::memory_into(std::move(target), name);
  }
  return OutFile::replace(output_path(name));
}

OutFile RunFiles::log(const std::string& name) {
  if (!logs_) return OutFile::discard(name);
  return OutFile::replace(output_path(name));
}

OutFile RunFiles::append_result(const std::string& name) {
  if (!results_on_disk_) {
    // A new name gets a null pointer here, filled below; an existing text is handed on to grow.
    // The pointer is passed by copy, so kept_ keeps its share.
    std::shared_ptr<std::string>& target = kept_[name];
    if (!target) target = std::make_shared<std::string>();
    return OutFile::memory_into(target, name);
  }
  return OutFile::append(output_path(name));
}

const std::string* RunFiles::kept(const std::string& name) const {
  auto k = kept_.find(name);
  return k == kept_.end() ? nullptr : k->second.get();
}

}  // namespace nl
