// Handles of the program's two windows.
#pragma once

namespace core {

// The plot window is the root window: handle 0.
extern int PLTWIN;
// The console window, as the kit returned it when the child window opened.
extern int CONWIN;

}  // namespace core
