// The program's help page.
#pragma once
#include <string>

namespace core {

// "Help.htm" in the manual folder: the first LENHLP bytes of HLPDIR
// followed by "Help.htm".
std::string help_page_path();

// Shows the help page (Help, Contents or F1, also while a question waits).
// A missing page is reported by the viewer.
void open_help_page();

}  // namespace core
