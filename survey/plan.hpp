// A survey plan: the lists, the grid of parameters, the threshold rule, the
// matrix passes and the permutation test, read from a TOML file; and the
// combinations the grid spans, each with the folder it is run in.
//
// The combinations are numbered from 1 in a fixed order (working list,
// linking list, np, k, AVL, istep, simplification, weights; the last varies
// fastest), and a combination's folder name is made of its parameters only,
// so that whatever runs a job (the pool, GNU parallel, a Slurm array) writes
// the same folder for the same index.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace nl::survey {

namespace fs = std::filesystem;

// A plan that cannot be used, or a file of the survey that cannot be
// written; the message (in the language of the texts) names the plan file
// and the key, or the file.
struct PlanError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One list of the plan: a UTF-8 table that `namelinks import` takes, or a
// list file as the run reads it.
struct ListSource {
  std::string name;  // short name for the folder names: letters, digits, '-'
  fs::path table;    // a table to import (absolute), or empty
  fs::path list;     // a list file to copy (absolute), or empty
  int32_t number = 0;
  std::string title;  // UTF-8
  bool yo_to_e = false;
};

struct Grid {
  std::vector<int32_t> np, k;
  std::vector<double> avl;
  std::vector<int32_t> istep, simplification, weights;
};

// How each matrix pass gets its thresholds: the viewer's suggestion with a
// tail share (one pass per share), or fixed threshold files (one pass per
// file). The number of matrix passes is the number of shares or files.
struct ThresholdRule {
  enum class Kind { suggest, file };
  Kind kind = Kind::suggest;
  std::vector<int32_t> tails_bp;  // tail shares in hundredths of a percent
  bool one = false;               // suggest: one common threshold for every class
  std::vector<fs::path> files;    // file: the threshold files (absolute)
  size_t passes() const { return kind == Kind::suggest ? tails_bp.size() : files.size(); }
};

struct Plan {
  fs::path file;       // the plan file (absolute)
  fs::path folder;     // the survey's folder (absolute)
  fs::path alphabets;  // the folder with the four letter tables (absolute)
  std::vector<ListSource> working, linking;
  Grid grid;
  ThresholdRule thresholds;
  int32_t permutations = 0;  // N of the permutation test; 0: no test
  uint64_t seed = 1;
  int32_t top = 10;  // findings per combination on the overview page
};

struct Combination {
  int32_t index = 0;  // 1..count
  size_t working = 0, linking = 0;  // into Plan::working, Plan::linking
  int32_t np = 0, k = 0;
  double avl = 0;
  int32_t istep = 0, simplification = 0, weights = 0;
  std::string name;  // the folder name
};

// Reads and checks a plan; relative paths are taken from the plan file's
// folder. Throws PlanError.
Plan read_plan(const fs::path& file);
// The same from a text (for tests); `file` names it and anchors its paths.
Plan parse_plan(const std::string& text, const fs::path& file);

// Every combination of the plan, in index order.
std::vector<Combination> combinations(const Plan& plan);

// A path as the messages show it: relative to the working folder when it
// lies inside it, else absolute.
std::string shown_path(const fs::path& p);

// "80", "12.5": AVL as a folder name and a parameter file write it.
std::string avl_text(double avl);

// The commented example that `namelinks survey init` writes, its lists and
// letter tables those of the bundled example in the folder `examples` (the
// installed share folder's, so that the plan runs from any folder).
std::string example_plan(const std::string& examples = "examples");

}  // namespace nl::survey
