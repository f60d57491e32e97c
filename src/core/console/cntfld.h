// Number of fields in a text line.
#pragma once
#include <string>

namespace core {

// Normalises `line` in place (single blanks, no leading blanks) and counts
// its blank-separated fields; a line of fewer than 2 characters counts 0.
int CNTFLD(std::string& line);

}  // namespace core
