// The phonetic distance of eight words of one length to one other word at
// a time, in 256-bit lanes: lane l does, cell by cell, the same IEEE
// operations as phonetic_core does for word l, so each lane gives exactly
// phonetic_core's value. The costs that depend on a lane's letter are laid
// out per row of the table and per letter of the other word, so that one
// load serves a cell of all eight lanes; the cells where gluing, splitting,
// a transposition or a jump applies are masked per lane.
#pragma once

#include <cstdint>
#include <vector>

#include "distance/22_VF_GP.hpp"

namespace nl {

class PhoneticLanes {
 public:
  static constexpr int kLanes = 8;

  // Only where kernel_path_runs(KernelPath::avx2).
  // Takes words[0 .. count-1] (1 <= count <= 8), each m letters long
  // (1 <= m <= 60), left-justified and trimmed; the lanes past count repeat
  // the first word.
  void prepare(const unsigned char* const* words, int count, int m, const PhoneticCosts& costs);

  // out[l] = phonetic_core(word l, m, b, n) for every lane; 1 <= n <= 60.
  // The table of the call before is kept: the columns of the letters b
  // shares at its start with that word are not computed again (words taken
  // in sorted order share many).
  void distances(const unsigned char* b, int n, const PhoneticCosts& costs, float* out);

  // The prepared values, for the kernels.
  struct View {
    int m;
    const int32_t *letters, *glue_row;
    const float *del, *glue, *split;
    const float *repl, *trans, *jump, *one_letter;
  };
  View view() const;

 private:
  int m_ = 0;
  // Per row i = 1..m, eight values each: the lane letters, the deletion,
  // gluing and splitting costs, the glue-row mask; and per row and letter
  // q of the other word the replacement, transposition, jump and
  // one-letter costs.
  std::vector<int32_t> letters_, glue_row_;
  std::vector<float> del_, glue_, split_;
  std::vector<float> repl_, trans_, jump_, one_letter_;
  std::vector<float> work_;  // the table, 61 x 61 cells of eight lanes, after its padding
  std::vector<unsigned char> last_;  // the word of the call before
  bool has_last_ = false;            // whether there was one since prepare
};

}  // namespace nl
