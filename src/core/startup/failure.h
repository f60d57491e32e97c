// A failure inside a command ends that command, not the program.
//
// Readers, writers and numerical routines report a condition they cannot
// go on from through their one fatal path (io_error_exit, the numeric
// reporter's fatal handler, kit::ControlledExit with status 2). Inside a
// command that ends the command: the message appears in a box titled
// "VORN error" and the program is back at the main prompt as after a
// command that returned. Outside a command (start-up, the configuration
// file at the end) the program still ends with status 2.
//
// LONG-LIVED DIALOGS (their own WMessage loop, holding unsaved work:
// Multiple Shells, Compare Models, XANES, Principal Components, the Plot
// menu dialogs, the import dialog, ...) call run_dialog_action around the
// action of each push button, so that a failure there ends that action
// only and the dialog stays open with what it holds:
//
//     case kRefineButton:
//       run_dialog_action([&] { refine_model(settings); });
//       break;
#pragma once
#include <functional>

namespace core {

// Runs the action of a long-lived dialog's button (or of any message whose
// handling reads or writes files or computes). When the action fails, its
// message is shown in the box "VORN error"; then dialogs the action loaded
// are unloaded, the dialog is shown again if the action hid it, the message
// enables, the current dialog and window are those from before the action,
// the plot window's Save Graph, Save Data and Print are greyed as after a
// plot, and a journal removal the action scheduled is dropped. The fields
// of the dialog keep what they hold. False when the action failed.
bool run_dialog_action(const std::function<void()>& action);

// Runs a menu command for the dispatcher (the Reduction pre-step and the
// command, a routine of the Average or Convert choice, Directories). When
// it fails: as run_dialog_action, and besides the names of ININAM and the
// directories of COMDIR are as before the command. The caller restores
// the console (CONPRM). False when the command failed.
bool run_command(const std::function<void()>& command);

// Makes the numeric reporter remember what the numerical routines said
// last (console and standard-output lines since the last box or pause), for
// a fatal condition that leaves without a message of its own: its box then
// shows those lines; none, when the routine's own box was the last thing
// shown. Called at start-up after the reporter is connected.
void remember_reports();

}  // namespace core
