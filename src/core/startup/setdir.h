// The Directories dialog: changes the data, reference and work directories.
#pragma once
#include <cstdint>
#include <string>

#include "core/blocks/capacity.h"
#include "core/blocks/fixtext.h"

namespace core {

// Makes `folder`, as the user gave it (its blanks are the user's), the
// directory with used length `length`, ending with the path separator
// (an empty folder stays empty: the current one; one naming an existing
// file stays as it is). A folder longer than
// a directory may be is refused in an error box naming the limit, and
// the directory stays as it was: false.
bool set_directory(FixedText<kDirLength>& directory, std::int32_t& length, std::string folder);

// Dialog 135 with its own event loop: each "Change" button opens a folder
// chooser for its directory; "Done" or closing ends it. Then restores the
// console, offers to create the directories that do not exist and writes
// the configuration.
void SETDIR();

}  // namespace core
