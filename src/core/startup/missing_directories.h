// Offering to create the data, reference and work directories that do
// not exist.
#pragma once

namespace core {

// For each of the data, reference and work directories (in this order)
// that names nothing on disk, asks "The data directory /x/DATA/ does not
// exist. Create it ?" (Yes the default). Yes creates it, with any missing
// folders above it; when that fails, an error box says why. No, Cancel or
// a failure leave the directory as it is set: opening a file in it then
// fails in the command that tries. An empty directory (the current
// folder) is not asked about.
void offer_missing_directories();

}  // namespace core
