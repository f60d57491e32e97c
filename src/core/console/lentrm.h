// Small text routines of the FEFF file readers: used length, left trim
// and splitting into words.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace core {

// Position (1-based) of the last character that is neither blank nor TAB;
// 0 for an empty or blank text, or one whose first character is NUL.
int LENTRM(std::string_view text);

// Moves the text left past its leading blanks and TABs and blank-fills the
// end; the text keeps its length, and at most 200 characters are kept.
void TRIMLF(std::string& text);

// Words of `text` (up to LENTRM) separated by blanks, TABs and commas. A
// comma after a comma (only blanks or TABs between) or at the start gives
// an empty word; a comma right after a word, or after the blanks that end
// one, only ends it. At most `max_words` words, each cut or blank-padded
// to `word_length`.
std::vector<std::string> SPLITW(std::string_view text, int max_words, std::size_t word_length);

}  // namespace core
