// The prompts of the dialogue, all asked one way: the answer is the caller's
// variable, so a slash or a null answer (which leave an item as it was)
// keeps what the previous answer left there, and an answer that is not
// accepted shows the prompt again.
#pragma once

#include <utility>

#include "io/console.hpp"
#include "io/record_io.hpp"

namespace nl {

// The prompts, named in the explanation of an answer that cannot be read.
enum class Prompt { simplification_mode, weight_mode, histogram_end, branch };

// Adds the prompt and the answer typed to the failure of a console read.
void note_prompt(IoFailure& failure, Prompt prompt, const InFile& console);

// Shows the prompt and reads one answer into `answer` until `accepted()`.
// An answer that cannot be converted, or the end of the console input, ends
// the run with the I/O failure of the read, which then names the prompt and
// what was typed.
template <class Show, class Accepted>
void ask_until_accepted(Io& io, Prompt prompt, ReadItem answer, Show&& show,
                        Accepted&& accepted) {
  for (;;) {
    show();
    try {
      io.ask({answer});
    } catch (IoFailure& failure) {
      note_prompt(failure, prompt, io.in);
      throw;
    }
    if (accepted()) return;
  }
}

}  // namespace nl
