// Asking one console question until the answer is taken.
#pragma once
#include <string_view>

#include "core/console/msglin.h"
#include "core/console/rdansw.h"

namespace fit {

// Shows `prompt` and runs `question(status)` (one of the ask routines)
// until it accepts an answer (true) or the user escapes (false); a bad
// answer or a help request asks again.
template <class Question>
bool ask_until_accepted(std::string_view prompt, Question&& question) {
  for (;;) {
    int status = 0;
    core::PROMPT(prompt);
    question(status);
    if (status == core::kAnswerEscape) return false;
    if (status == core::kAnswerAccepted) return true;
  }
}

}  // namespace fit
