// Output to the console window: message lines, prompts and pauses.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace core {

// The pieces MSGLIN appends for `text`: trailing blanks cut; a text longer
// than 79 bytes is broken after the last blank within each 79-byte stretch,
// or hard at 79 when that stretch has no blank after its first byte.
std::vector<std::string> wrap_console_line(std::string_view text);

// Appends `text` to the console as one or more lines (wrapped as above);
// a blank text appends one empty line.
void MSGLIN(std::string_view text);

// Channel 6 (the console): MSGLIN. Any other channel: one line, a blank
// followed by `text`, to the file open on that channel.
void WRLINE(int channel, std::string_view text);

// Appends `n` empty lines (none when n <= 0).
void SKIPLN(int n);

// Raises the console and sets the prompt of its command entry to `text`,
// trailing blanks included.
void PROMPT(std::string_view text);

// Empties the console text.
void CLRCON();

// "Press <RETURN> to continue... " and waits for one answer, which is
// discarded; `n` not 0 appends one empty line first.
void PRSRET(int n);

// `column` < 1: nothing; else MSGLIN of `text` (row and offset serve only
// the text-terminal modes).
void PRTPOS(std::string_view text, int column, int row, int offset);

// Shows the iteration count `n` of a running fit in field 1108 of the
// current dialog.
void SHWITR(int n);

}  // namespace core
