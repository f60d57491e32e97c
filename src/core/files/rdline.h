// Reading one text line of a FEFF file, cleaned of control characters.
#pragma once
#include <istream>
#include <string>

namespace core {

// Control characters to blanks: the text ends at its first NUL or line-end
// character (codes 10 to 15), every earlier code below 32 becomes a blank,
// and everything from the end on becomes blanks.
void CLNCTL(std::string& text);

// Reads the next line of `in` into `line` (cut or blank-padded to
// `length` characters, cleaned by CLNCTL) and returns its length without
// trailing blanks and TABs; -1 at the end of the input, -2 on a read
// error (the line then blank).
int RDLINE(std::istream& in, std::string& line, std::size_t length = 128);

}  // namespace core
