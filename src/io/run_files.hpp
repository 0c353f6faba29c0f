// Where the stages of a run find their input files and put their results
// and logs, and the answers of the dialogue when a caller gives them.
//
// The console program keeps the default: every file is opened under its own
// name in the process's working folder, every result and log is written
// there, and every answer is asked. A caller of the library (src/api/run.hpp)
// names an input folder, gives inputs as texts, names an output folder or
// keeps the results in memory, drops the logs, and gives the answers; the
// stages then open nothing else and ask nothing. Nothing here changes the
// process's working folder.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "io/integer_records.hpp"
#include "io/record_io.hpp"

namespace nl {

class RunFiles {
 public:
  // The working folder: names as they are, everything written.
  RunFiles() = default;

  // Inputs not given as texts are read from this folder ("" the working
  // folder); a file read there is named by its path in every message.
  void read_from(std::string folder) { input_folder_ = std::move(folder); }
  // The input `name` (e.g. "rv-spsk-1.TXT") is this text, wherever it is
  // read; messages name it by `name`.
  void give_text(const std::string& name, std::string text) {
    paths_.erase(name);
    texts_[name] = std::move(text);
  }
  // The input `name` is the file at `path`, named by its path in messages.
  void give_path(const std::string& name, std::string path) {
    texts_.erase(name);
    paths_[name] = std::move(path);
  }

  // Results written into this folder ("" the working folder).
  void write_to(std::string folder) { output_folder_ = std::move(folder); }
  // Results (and the scratch files a later step reads back) kept in memory,
  // nothing written to disk; kept(name) gives them.
  void keep_results_in_memory() { results_on_disk_ = false; }
  // Whether the stage logs ("temp-*.txt") are written; when not, a stage
  // may leave out the work that only fills its log.
  void write_logs(bool on) { logs_ = on; }
  bool logs_wanted() const { return logs_; }
  bool results_on_disk() const { return results_on_disk_; }

  // Open old: a missing file is an I/O failure naming it.
  InFile open_old(const std::string& name) const;
  // nullopt when the file cannot be opened.
  std::optional<InFile> try_open_old(const std::string& name) const;
  // A file of one integer per record (the links table), written earlier by
  // the run (in memory, when results are kept there) or on disk.
  IntegerRecordFile open_integers(const std::string& name) const;
  // A file the run wrote and reads back (the links table, the time matrix,
  // scratch files): from memory when results are kept there.
  InFile open_written(const std::string& name) const;

  // Before a step truncates any of its results and logs: each of those
  // that goes to disk can be opened for writing (check_can_replace of the
  // record layer), so that a step that cannot write one leaves the old files
  // of all of them as they were.
  void check_can_replace(std::initializer_list<std::string_view> results,
                         std::initializer_list<std::string_view> logs = {}) const;
  // A result file, created or truncated.
  OutFile result(const std::string& name);
  // A stage log, created or truncated (discarded when logs are off).
  OutFile log(const std::string& name);
  // A result (or scratch file) that grows over the run.
  OutFile append_result(const std::string& name);

  // The contents of a result kept in memory (nullptr when there is none).
  const std::string* kept(const std::string& name) const;
  // The path of a result or log on disk.
  std::string output_path(const std::string& name) const;

 private:
  std::string input_path(const std::string& name) const;

  std::string input_folder_, output_folder_;
  std::map<std::string, std::string> texts_, paths_;
  std::map<std::string, std::shared_ptr<std::string>> kept_;
  bool results_on_disk_ = true;
  bool logs_ = true;
};

// The answers of the dialogue given by a caller: a stage whose answer is set
// takes it without showing the prompt or reading the console.
struct StageAnswers {
  std::optional<int32_t> simplification_mode;  // 0, 1 or 2
  std::optional<int32_t> weight_answer;        // 1 (unit weights) or 2 (phonetic)
};

}  // namespace nl
