// core/startup: start-up, the main loop and command dispatch, the
// configuration file, the Directories dialog and the help page.
//
// Start-up, the main event loop and the dispatch of menu commands.
#pragma once
#include <string_view>

namespace core {

// A command routine of the dispatch table: no arguments, reports its own
// failures and always returns to the main loop. A condition it cannot go
// on from (io_error_exit, a fatal numerical condition) ends the command
// with the message in a "VORN error" box (core/startup/failure.h).
using CommandRoutine = void (*)();

// Connects the routine that the dispatch table names `name` ("BCKGND",
// "PLTFT", "AVGINI", "CNVRAW", ...; the names of dispatch_table.cpp).
// Called by the program's main before XMAIN for every command built so
// far; a command without its routine writes one console line saying it is
// not yet available. An unknown name is a bug and ends the program.
void bind_command(std::string_view name, CommandRoutine routine);

// The program: fills MACHID, opens the plot and console windows with their
// menus, builds the FFT sine table, sets the incomplete gamma tolerances,
// reads the configuration, then serves menu commands until a close
// request (or command 8), writes the configuration and ends. Never returns.
[[noreturn]] void XMAIN();

// Hands the console back to the user: raises it, clears it, empties its
// text and sets the prompt "Enter Number: ".
void CONPRM();

// Runs menu command `id` as the main loop does, restoring the console
// where the loop does (and always after a command that failed); false for
// the end command (8).
bool dispatch_command(int id);

}  // namespace core
