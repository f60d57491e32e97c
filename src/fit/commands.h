// Binding of the fit folder's menu commands to the dispatch table,
// one routine per group of commands; the program's main calls them all.
#pragma once

namespace fit {

// Binds the commands of Analysis, Multiple Shells.
void bind_multiple_shell_commands();

// Binds the commands of Analysis, Compare Models.
void bind_compare_commands();

// Binds the commands of Analysis: Single Shell, XANES and Principal Components.
void bind_analysis_commands();

}  // namespace fit
