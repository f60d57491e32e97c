// Toolbars of the program's windows.
#pragma once

namespace kit {

// Puts toolbar `toolbar` of the resources on the current window, in place
// of any toolbar it had. Its buttons send menu selections (message type 2)
// with their command ids and show tool tips; WMenuSetState greys them with
// the menu items of the same id. Toolbar 30101 of the plot window: Save
// (40004), Print (40006) and Zoom (40027). An unknown id puts none.
void WMenuToolbar(int toolbar);

}  // namespace kit
