// The tarnex program: one raw binary measurement file becomes an .INI file.
#pragma once
#include <ostream>
#include <span>
#include <string>

namespace tarnex {

// Converts the file named by the single argument (see file_names.h) into
// the .INI beside it. Writes nothing on success and returns 0; otherwise
// writes one message line to `messages` (usage, missing input, short input,
// existing output, ...) and returns 1, leaving every file as it was.
int run_tarnex(std::span<const std::string> arguments, std::ostream& messages);

}  // namespace tarnex
