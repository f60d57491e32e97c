// A failure inside a command ends that command, not the program.
//
// The program's fatal conditions (a reader's or writer's error, a damaged
// file, a fatal numerical condition) all leave through ControlledExit with
// status 2 (kit/session/session.h). While RunCatchingFailure runs a body, such an
// exit does not end the process: it unwinds to RunCatchingFailure, which
// puts the kit back as it was when the body started and hands the message
// to its caller. The program has two callers: the dispatch of a menu
// command (core::dispatch_command) and the action of a push button of a
// long-lived dialog (core::run_dialog_action, core/startup/failure.h).
//
// The unwinding never crosses a Qt event loop: the kit's blocking calls
// (WMessage, a modal WDialogShow, boxes, choosers, print dialogs) run Qt's
// loop and return before the program's code goes on, so a failure always
// starts in the program's own frames. The kit checks this: a status-2 exit
// that happens while one of its blocking calls is still on the stack below
// the failure point (above the innermost RunCatchingFailure) ends the
// process as before, instead of unwinding through Qt.
//
// A standard-library exception (std::length_error, std::bad_alloc, ...)
// that escapes the body ends it the same way, with a message made from it:
// a fault of the program or a lack of memory ends the command, not the
// program.
//
// Code between the catching point and a failure must not rely on reaching
// its end: what it must undo belongs in a destructor.
#pragma once
#include <exception>
#include <functional>
#include <optional>
#include <string>

namespace kit {

// Runs `body`. When it ends in a controlled exit with status 2 or in a
// std::exception, returns the exit's message (ExceptionMessage of the
// exception) after restoring what the body changed in the kit:
// dialogs loaded since the start are unloaded, dialogs shown at the start
// and hidden since are shown again, and the current dialog, the current
// window, the sixteen message enables, the cursor shape and the drawing
// mode are those of the start. Returns nothing when `body` returned.
// Nested calls: the innermost one catches.
std::optional<std::string> RunCatchingFailure(const std::function<void()>& body);

// The message of an exception that ended a command or the program:
// "Not enough memory." for std::bad_alloc, else
// "Internal error: " and the exception's own text.
std::string ExceptionMessage(const std::exception& error);

// Whether a RunCatchingFailure is running (a command or a dialog action).
bool CatchingFailure();

}  // namespace kit
