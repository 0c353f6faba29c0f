/*
 * Formats run settings into a fixed-width name stem, optionally extended by thresholds, and can
 * pass a record through a scratch file to get it back as a text item.
 */
#include "histogram/result_file_stem.hpp"

#include "io/record_io.hpp"

namespace nl {

StemFields stem_fields(const WorkingState& state, int32_t k, int32_t np) {
  // Initialised by position: all seven fields are int32_t, so a swapped pair would still compile
  // and change the names.
  return StemFields{state.lists.list_number_1, state.lists.list_number_2, k, np,
                    state.lists.simplification_mode, state.distance.weights_mode,
                    state.distance.iepsd};
}

std::string result_file_stem(const StemFields& f) {
  std::string s;
  append_fixed(s, field_int(f.list_number_1, 4, 4));
  s += '_';
  append_fixed(s, field_int(f.list_number_2, 4, 4));
  s += "_L2_";
  append_fixed(s, field_int(f.k, 2, 2));
  s += '-';
  append_fixed(s, field_int(f.np, 2, 2));
  s += '-';
  append_fixed(s, field_int(f.simplification_mode, 2, 2));
  s += '-';
  append_fixed(s, field_int(f.weights_mode, 2, 2));
  s += '-';
  append_fixed(s, field_int(f.iepsd, 2, 2));
  return s;
}

std::string result_file_stem_with_thresholds(const StemFields& f,
                                             const std::array<int32_t, 21>& thresholds) {
  std::string s = result_file_stem(f);
  s += '_';
  // No separators, so only the fixed width keeps the values apart: 5 then 12 gives 005012. The
  // whole is 27 + 1 + 18 = 46 characters.
  for (int n = 0; n < 6; ++n) append_fixed(s, field_int(thresholds[n], 3, 3));
  return s;
}

std::string stem_through_scratch(RunFiles& files, const std::string& scratch_name, const std::string& record,
                                 bool keep_scratch) {
  {
    OutFile out = files.result(scratch_name);
    out.line(record);
    // Closed before the same name is opened for reading below.
    out.close_keep();
  }
  InFile in = files.open_written(scratch_name);
  std::string item;
  in.read({text(item, 64)});
  if (keep_scratch) {
    in.close_keep();
  } else {
    in.close_delete();
  }
  return item;
}

}  // namespace nl
