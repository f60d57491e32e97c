// The fit log of the Refine button and the figures on the Progress page.
#pragma once
#include <string_view>
#include <vector>

#include "core/choosers/clashes.h"

#include "fit/shells/refine_history.h"

namespace fit {

inline constexpr int kLogChannel = 4;  // output channel of the fit log

// Asks for the fit log ("Logfile", proposing the data file's name with
// "LOG") after closing the one open, and opens it in the work directory
// (a name typed in another letter case is the file on disk): an existing
// log is appended to, never replaced; so is any existing .LOG file. An
// existing file of another extension that is not empty and does not
// begin as a log is refused ("NIO.CHI is not a fit log; choose another
// name") and the name asked again. A write-protected log is refused with
// the write-protected message of every save. A log that is one of the
// files the fit reads, `inputs`, by any name (a link, a hard link, another
// letter case) is refused as inputs_rule refuses it, before all else.
// False when the user cancelled or the file cannot be opened (no log is
// open then).
bool open_fit_log(std::string_view data_file, std::vector<core::ReadFile> inputs);

// The figures of the current fit and the three before it, columns
// "current" to "3 before", on the Progress page's grid, in the grid's own
// number format.
void show_figures(const FigureHistory& history);

}  // namespace fit
