// The help page viewer.
#pragma once
#include <string>

namespace kit {

// Shows the HTML page `path` in the help viewer window, at the place of
// `topic` when one is given (an anchor of that name, else the first place
// the word stands). A missing page is reported in that window.
void WHelpFile(const std::string& path, const std::string& topic = "");

// The page that F1 and Help, Contents open while a dialog waits: a
// dialog's own loop knows no menu commands, so the kit opens it itself
// (the program's windows open it at their own topic). Until it is set,
// the viewer says that no page was found.
void SetDialogHelpPage(const std::string& path);

}  // namespace kit
