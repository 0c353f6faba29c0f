#include "io/prompt.hpp"

namespace nl {

namespace {

const char* prompt_key(Prompt p) {
  switch (p) {
    case Prompt::simplification_mode: return "simplification_mode";
    case Prompt::weight_mode: return "weight_mode";
    case Prompt::histogram_end: return "histogram_end";
    case Prompt::branch: return "branch";
  }
  return "";
}

}  // namespace

void note_prompt(IoFailure& failure, Prompt prompt, const InFile& console) {
  const ReadPlace& at = console.last_place();
  Finding& f = failure.why;
  // A read that met the end of the input has no value of its own.
  f.kind = at.value.empty() && failure.detail == "end of file" ? "console.end" : "console.answer";
  f.file = console.name();
  // At the end of the input there is no record of the answer to show.
  if (f.kind == "console.answer") {
    f.record = at.record;
    f.text = at.text;
    f.value = at.value;
  }
  f.args = {prompt_key(prompt)};
}

}  // namespace nl
