// The program's help page.
#pragma once
#include <string>

namespace core {

// Makes `folder` (ending with its separator) the manual folder: HLPDIR
// and LENHLP hold as much of it as the block takes, and the whole of it
// is kept beside them for a folder longer than 255 bytes.
void keep_help_directory(const std::string& folder);

// "Help.htm" in the manual folder: the first LENHLP bytes of HLPDIR, or
// the whole folder kept when the block holds only its beginning,
// followed by "Help.htm".
std::string help_page_path();

// Shows the help page (Help, Contents or F1, also while a question waits).
// A missing page is reported by the viewer.
void open_help_page();

}  // namespace core
