// The help page viewer.
#pragma once
#include <string>

namespace kit {

// Shows the HTML page `path` in the help viewer window, at the place of
// `topic` when one is given (an anchor of that name, else the first place
// the word stands). A missing page is reported in that window.
void WHelpFile(const std::string& path, const std::string& topic = "");

}  // namespace kit
