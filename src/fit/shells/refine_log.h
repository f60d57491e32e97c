// The fit log of the Refine button and the figures on the Progress page.
#pragma once
#include <string_view>

#include "fit/shells/refine_history.h"

namespace fit {

inline constexpr int kLogChannel = 4;  // output channel of the fit log

// Asks for the fit log ("Logfile", proposing the data file's name with
// "LOG") after closing the one open, and opens it in the work directory:
// an existing log is appended to, never replaced. An existing file that
// is not empty and does not begin as a log is refused ("NIO.CHI is not a
// fit log; choose another name") and the name asked again. False when the
// user cancelled or the file cannot be opened (no log is open then).
bool open_fit_log(std::string_view data_file);

// The figures of the current fit and the three before it, columns
// "current" to "3 before", on the Progress page's grid, each written as
// the log's value line writes it (leading blanks cut).
void show_figures(const FigureHistory& history);

}  // namespace fit
