/*
 * Reads typed answers from the console. WAITCM blocks on console events until a command line
 * arrives and copies it into the caller's fixed-size text. RDANSW, RDANSK and RDNAME then
 * normalise the answer, may upper-case it, and classify it. ANSDEF and ANSDFK first show the
 * current text as a default and replace it only on an accepted, non-empty answer.
 */
#include "core/console/rdansw.h"

#include <algorithm>

#include "core/blocks/capacity.h"
#include "core/console/console_io.h"
#include "core/startup/help.h"
#include "core/console/nrmstr.h"
#include "kit/session/message.h"

namespace core {
namespace {

constexpr int kMenuEvent = 2;
constexpr int kCommandLineEvent = 14;
constexpr int kHelpCommand = 9;

// 1 for "\ESCAPE", 2 for "\HELP" in any letter case, else 0; `answer` is
// normalised, so a word followed by more text is an ordinary answer.
int classify(const std::string& answer, int length) {
  // The word is upper-cased in a copy, so `answer` keeps its case when RDANSK asked for that.
  std::string word = answer.substr(0, length);
  UPCASE(word, length);
  if (word == "\\ESCAPE") return kAnswerEscape;
  if (word == "\\HELP") return kAnswerHelp;
  return kAnswerAccepted;
}

void read_answer(std::string& text, int& length, int& status, bool upper_case) {
  WAITCM(text);
  length = NRMSTR(text);
  if (upper_case) UPCASE(text, length);
  status = classify(text, length);
}

void answer_with_default(std::string& text, int& length, int& status, bool upper_case) {
  console_io().raise();
  console_io().put_command(text.substr(0, text.find_last_not_of(' ') + 1));  // npos + 1 == 0
  std::string answer(kAnswerLength, ' ');
  int answer_length = 0;
  if (upper_case) {
    RDANSW(answer, answer_length, status);
  } else {
    RDANSK(answer, answer_length, status);
  }
  // Escape, help or RETURN alone return before `text` is touched, so the default and its `length`
  // survive.
  if (status != kAnswerAccepted || answer_length == 0) return;
  const std::size_t size = text.size();
  // The answer is cut or padded to the caller's size, e.g. size 10 and answer "abc" give "abc"
  // plus seven blanks and length 3.
  text = answer.substr(0, std::min(size, answer.size()));
  text.resize(size, ' ');
  length = std::min(answer_length, static_cast<int>(size));
}

}  // namespace

void WAITCM(std::string& text) {
  // A dialog may have disabled command lines while it runs; the answer
  // waited for here must still arrive.
  struct Restore {
    // The enable state is captured before it is forced on; the destructor restores it on every way
    // out of WAITCM.
    int enabled = kit::WInfoMessage(kCommandLineEvent);
    ~Restore() { kit::WMessageEnable(kCommandLineEvent, enabled); }
  } restore;
  kit::WMessageEnable(kCommandLineEvent, 1);
  for (;;) {
    const ConsoleEvent event = console_io().next_event();
    if (event.type == kCommandLineEvent) {
      const std::size_t size = text.size();
      text = console_io().get_command();
      // Keeps the caller's fixed size: a longer command is cut and a shorter one blank-padded.
      text.resize(size, ' ');
      // Clears the entry so the next wait starts from an empty command line.
      console_io().put_command("");
      return;
    }
    if (event.type == kMenuEvent && event.value == kHelpCommand) open_help_page();
  }
}

void RDANSW(std::string& text, int& length, int& status) {
  console_io().raise();
  read_answer(text, length, status, true);
}

void RDANSK(std::string& text, int& length, int& status) {
  read_answer(text, length, status, false);
}

void RDNAME(std::string& text, int& length, int& status) {
  console_io().raise();
  WAITCM(text);
  const std::size_t size = text.size();
  const std::size_t first = text.find_first_not_of(' ');
  const std::size_t end = text.find_last_not_of(' ') + 1;  // npos + 1 == 0
  // Only the outer blanks go, e.g. "  my file  " becomes "my file" with length 7; an all-blank
  // line gives length 0.
  text = first == std::string::npos ? std::string() : text.substr(first, end - first);
  length = static_cast<int>(text.size());
  text.resize(size, ' ');
  UPCASE(text, length);
  status = classify(text, length);
}

void ANSDEF(std::string& text, int& length, int& status) {
  answer_with_default(text, length, status, true);
}

void ANSDFK(std::string& text, int& length, int& status) {
  answer_with_default(text, length, status, false);
}

}  // namespace core
