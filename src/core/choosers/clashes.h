// Outputs that would fall on a file the command reads or on each other:
// finding them before anything is written, and saying why they are one.
#pragma once
#include <cstddef>
#include <span>
#include <string>

namespace core {

// The position in `files` of the first path that is one file with `path`
// (same_file: a name alike in any letter case, or one file through a
// link); files.size() when none is.
std::size_t same_file_in(const std::string& path, std::span<const std::string> files);

// Why `a` and `b`, two paths of one file, are one, as a message adds it
// after the names: "" when they are spelt alike, " (the names differ only
// in letter case)", or " (one file through a link)".
std::string why_one_file(const std::string& a, const std::string& b);

// Why an output may not be written at `path`: it is the file of the work
// directory that one of `names` (blanks around them dropped) stands for,
// "<that name> <what>" and why_one_file; "" when it is none of them.
std::string refusal_among(const std::string& path, std::span<const std::string> names, const std::string& what);

}  // namespace core
