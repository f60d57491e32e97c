// Names of the raw input file and of the .INI written beside it.
#pragma once
#include <string>
#include <string_view>

namespace tarnex {

constexpr std::size_t kNameLength = 14;  // file names are 14 characters

// Input file name from the command-line argument: its first 14 characters
// without trailing blanks, used relative to the current directory.
std::string input_file_name(std::string_view argument);

// .INI name for an input name, at most 14 characters: the name up to and
// including the first "." of its last path component followed by "INI", or,
// without such a ".", the name followed by ".INI".
std::string output_file_name(std::string_view input_name);

}  // namespace tarnex
