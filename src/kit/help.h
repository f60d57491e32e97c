// The help page viewer.
#pragma once
#include <string>

namespace kit {

// Shows the HTML page `path` in the help viewer window. A missing page is
// reported in that window.
void WHelpFile(const std::string& path);

}  // namespace kit
