// The Directories dialog: changes the data, reference and work directories.
#pragma once

namespace core {

// Dialog 135 with its own event loop: each "Change" button opens a folder
// chooser for its directory; "Done" or closing ends it. Then restores the
// console, gives every directory a trailing separator, offers to create
// those that do not exist and writes the configuration.
void SETDIR();

}  // namespace core
