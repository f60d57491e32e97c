// Reading one answer from the console and answers with a default.
#pragma once
#include <string>

namespace core {

// Status of every typed answer.
inline constexpr int kAnswerAccepted = 0;
inline constexpr int kAnswerEscape = 1;   // "\ESCAPE"
inline constexpr int kAnswerHelp = 2;     // "\HELP"
inline constexpr int kAnswerInvalid = -1; // a message was shown; ask again

// Waits in the console for one command line and puts it into `text`, cut
// or blank-padded to its size. F1 (Help) opens the help page and goes on
// waiting; every other event, menu commands and close requests included,
// is dropped. Command lines are enabled while it waits, also inside a
// dialog that disabled them, and left as they were afterwards.
void WAITCM(std::string& text);

// Raises the console, reads one answer into `text` (its size is the text
// length), normalises and upper-cases it. `length` is its used length;
// `status` 1 for "\ESCAPE", 2 for "\HELP" (any case), else 0.
void RDANSW(std::string& text, int& length, int& status);

// As RDANSW without raising the console; the answer keeps its case.
void RDANSK(std::string& text, int& length, int& status);

// As RDANSW for an answer that is a file name: blanks inside it are the
// user's and stay (those before and after it go, TABs stay TABs).
void RDNAME(std::string& text, int& length, int& status);

// Text answer with a default: `text` comes in as the default and is put in
// the command entry; RETURN alone keeps it. Otherwise the upper-cased
// answer replaces it, cut or padded to its size, and `length` becomes the
// answer's length. Status 1 or 2 leaves text and length unchanged.
void ANSDEF(std::string& text, int& length, int& status);

// As ANSDEF, but the answer keeps its case (plot titles and legends).
void ANSDFK(std::string& text, int& length, int& status);

}  // namespace core
