// Scripted sessions, the transcript and the program's one way out.
//
// A scripted session replaces the user: when VORN_KIT_SCRIPT names a file,
// every event and every answer the kit would take from the user is taken
// from that file instead, one line each. When VORN_KIT_TRANSCRIPT names a
// file, the kit appends one line to it for everything the user would see.
// Both work under QT_QPA_PLATFORM=offscreen, where VORN_KIT_SCREEN="WxH"
// gives the size of the screen the windows and dialogs open on (without
// it, the offscreen platform's own screen). Texts in both files are the
// program's own bytes (Windows-1252), lines end with LF.
//
// Script grammar (this comment is the one place it is defined; README.md,
// section "Testing", repeats it for test writers):
//
//   Blank lines are skipped; a line whose first non-blank character is "#"
//   is a comment. Lines of keywords and numbers only (menu, key, close,
//   button, radio, box, check, option, tab, focus) may also end in a
//   comment that begins with " #". A keyword and its first argument are
//   separated by one blank; `line`, `field` and `type` take the rest of
//   the line verbatim as their text.
//
//   Events, taken by WMessage (and by a modal dialog while it is shown):
//     menu ID           menu or toolbar command ID (message type 2)
//     key CODE          key CODE pressed (type 1; codes are Qt's). F1,
//                       16777264, is Help, Contents (type 2, command 9)
//                       of its window, or, while a dialog waits (modal
//                       ones too), opens the dialogs' help page in front
//                       and sends nothing; so does `menu 9` then
//     close             close request of the dialog on top, or else of the
//                       root window (type 9; a modal dialog ends as by
//                       button 2)
//     line TEXT         TEXT typed into the console's command entry, then
//                       RETURN (type 14); `line` alone presses RETURN on the
//                       entry as it stands (empty, or the default the
//                       program put there)
//     button ID         push button ID of the dialog on top (type 3; value
//                       2 = the field that had the focus; `button 2` is
//                       also Escape). A modal dialog ends with it.
//     field ID VALUE    the user sets field ID of the current dialog to
//                       VALUE: a text, number or spinner field is typed
//                       into and left (type 10, value 1 = ID, value 2 = the
//                       next field, which gets the focus; a spinner counts
//                       as changed in place); a check box takes 0|1, a
//                       drop-down list the option number, a radio button
//                       any value (it is selected) - these change in place
//                       (type 10, value 1 = value 2 = ID)
//     type ID TEXT      TEXT is typed into text or number field ID, which
//                       gets the focus; nothing is sent yet. Whatever the
//                       user does next commits it, as on the desktop: a
//                       button, tab, close or menu line first sends type
//                       10 with value 1 = ID and value 2 = the button or
//                       tab control (0 for close and menu), then its own
//                       message; a `focus` line sends its own message,
//                       which says ID was left; another field's line
//                       (field, type, radio, option) first sends type 10
//                       with value 2 = that field. A value the field
//                       refuses is refused then, and what follows is
//                       sent all the same. Typing TEXT afresh into ID
//                       replaces it.
//     typecell GRID ROW COL TEXT
//                       the same in a cell of grid GRID (not a check-box
//                       or list cell): its commit sends type 10 with value
//                       1 = value 2 = GRID and x = y = that cell, or, when
//                       the next line is another cell of the same grid,
//                       x = this cell and y = that one
//     radio ID          radio button ID is selected (type 10, in place)
//     option ID N       drop-down list ID shows option N (type 10, in place)
//     focus ID          the focus moves to field ID (type 10, value 1 = the
//                       field left, value 2 = ID)
//     cell GRID ROW COL VALUE
//                       cell (ROW, COL) of grid GRID is typed into and left
//                       for the next cell of its row (or the first cell of
//                       the next row): type 10, value 1 = value 2 = GRID,
//                       x = the cell left, y = the cell entered (WGridPos);
//                       ROW and COL count from 1; a list cell takes the
//                       option number
//     check GRID ROW COL 0|1
//                       a check-box cell ticked or cleared in place: type
//                       10, value 1 = value 2 = GRID, x = y = that cell
//     tab ID PAGE       tab control ID shows page PAGE, the page's dialog id
//                       or its number 1, 2, ... (type 11, value 1 = ID,
//                       value 2 = the page's dialog id)
//     click X Y [BUTTON]
//                       mouse button BUTTON (1 left, the default; 2 right;
//                       3 middle) pressed at (X, Y) in graphics units of
//                       the current drawing target (type 4; a right button
//                       in a picture field is type 16 while that type is
//                       enabled), and released there (type 5) when the
//                       program next waits
//     drag X1 Y1 X2 Y2  the left button pressed at (X1, Y1) (type 4), then,
//                       as the program waits again, moved to the middle and
//                       to (X2, Y2) (type 6, value 1 = 1) and released
//                       there (type 5)
//     resize W H        the plot window's drawing area becomes W x H
//                       pixels (type 8); a scripted session starts at
//                       900 x 620
//   A look, taken wherever the program waits (it is no event):
//     windows           writes the places of the windows and of the dialogs
//                       shown, the window that waits, the help window and
//                       the command line's state to the transcript
//   Mouse messages of a picture field carry value 3 = 1 and value 4 = the
//   field; their `win` is the dialog. Parts of a click or drag whose type
//   is disabled when they are due are dropped, as for a user.
//   Answers, taken by the call that waits for them:
//     box yes|no|cancel|ok      the next message box (`cancel` is also
//                               Escape or closing the box)
//     box default               the next message box, answered by RETURN:
//                               its default button
//     file [NAME ...] [type N]|cancel
//                               the next file chooser: one name, or several
//                               for a chooser of several files; a name
//                               between double quotes keeps its blanks
//                               ("my  cu.ini"), as typed on the dialog's
//                               name line; a name
//                               without "/" is taken in the chooser's start
//                               folder. `file` alone presses RETURN on the
//                               name the chooser offers; a chooser of
//                               existing files refuses one that is not
//                               there with a box (NAME / "File not found."
//                               / "Please verify the correct file name was
//                               given.", answered by the next `box` line)
//                               and waits for the next `file` line.
//                               A trailing `type N` chooses the chooser's
//                               file type N (1, the first, is chosen at
//                               the start): a name to write given without
//                               extension gets that type's
//     dir PATH|cancel           the next folder chooser
//     print FILE|cancel         the next print dialog: print into the
//                               PDF file FILE, or cancel
//     pagesetup portrait|landscape|cancel
//                               the next page set-up dialog: the
//                               orientation chosen, or cancel
//
//   Dialog lines act on the dialog on top (a modal one while it is shown);
//   a field id is found as the user sees it: on the dialog, then on the
//   page shown. A field or cell that is not there or not enabled does
//   not fit (status 4). A locked cell refuses what is typed or ticked
//   there: it keeps its value, no message is sent, and the transcript says
//   "dialog ID grid G cell R C locked, refused VALUE". A typed value that
//   is no number, or outside the field's range, is refused: the field
//   keeps its value and the transcript says "dialog ID field F refused
//   VALUE" (for a cell "dialog ID grid G cell R C refused VALUE"); the
//   message is sent all the same.
//   A message type that is disabled when its event line is read drops the
//   event (it is not queued), as for a user's event. While a modal dialog
//   is shown, its field changes send no messages.
//
// Transcript lines:
//     console: TEXT                  each line appended to the console
//     prompt: TEXT                   each prompt set on the command entry
//     command: TEXT                  a default put into the command entry
//     entered: TEXT                  each command line entered (RETURN)
//     box: TITLE | TEXT -> ANSWER    each message box (ANSWER yes, no,
//                                    cancel or ok; lines of TEXT joined by
//                                    " / ")
//     chooser: TITLE | FILTER -> ANSWER
//                                    each file or folder chooser (FILTER is
//                                    "directory" for a folder chooser;
//                                    ANSWER the chosen paths separated by
//                                    blanks, or "cancel")
//     dialog ID: shown|hidden|unloaded
//     dialog ID: title TEXT
//     dialog ID field F = VALUE      a value the program puts into a field
//     dialog ID grid G cell R C = VALUE
//                                    a value the program puts into a cell
//     dialog ID field F refused VALUE, dialog ID grid G cell R C refused VALUE
//                                    a typed value the field does not take
//     dialog ID grid G cell R C locked, refused VALUE
//                                    what was typed or ticked in a locked
//                                    cell
//     help: PATH                     the help page asked for (followed
//                                    by ", topic TOPIC" when the page is
//                                    opened at a topic)
//     print: console                 the console text printed
//     print: FILE | cancel           the drawing printed into FILE, or
//                                    the print dialog cancelled
//     page setup: portrait | landscape | cancel
//                                    the page set-up dialog answered
//     image: PATH                    a drawing saved as an image file
//                                    (followed by " not written" when
//                                    the file could not be written)
//     status: PART TEXT              a text written into part PART of the
//                                    plot window's status bar
//     command line refused: TEXT     a script line typed into the command
//                                    line while another window waits (the
//                                    line is closed; nothing is sent)
//     window: TITLE at X Y size W H  the outer place of each program
//                                    window, in screen pixels (`windows`)
//     dialog: TITLE at X Y size W H  the outer place of each dialog shown,
//                                    modal ones too, oldest first, in
//                                    screen pixels; ", content scrolls"
//                                    added when its fields need more room
//                                    than the screen has (`windows`)
//     front: TITLE                   the window that waits, raised and
//                                    active (" (not active)" added when
//                                    the toolkit disagrees and the help
//                                    window is not in front) (`windows`)
//     help window: TITLE at X Y size W H, in front|behind, top line TEXT
//                                    the help viewer while it is shown:
//                                    whether it is the active window, and
//                                    the first line of the page at its
//                                    top (`windows`)
//     command line: on|off           whether the console's command line
//                                    takes input (`windows`)
//     debug: TEXT                    a line of the program's debug trace
//                                    (IDebug, IDebugInteger)
//     fatal: MESSAGE                 the message of a controlled exit
//     exit: CODE                     the end of the program with status CODE
//     exit: script exhausted         the script ran out while the program
//                                    waited for the user (status 3)
//     script: expected WHAT, found "LINE" (line N)
//                                    a script line did not fit the call that
//                                    waited for it (followed by exit: 4)
#pragma once
#include <functional>
#include <string>

namespace kit {

// Ends the program: `message` (if not empty) goes to standard error and to
// the transcript as "fatal: MESSAGE", then "exit: STATUS" is written and the
// process ends with `status` (0 a normal end, 2 a fatal condition). The
// only way the program may end. Inside RunCatchingFailure (kit/session/failure.h)
// status 2 ends only the command or dialog action that runs: nothing is
// written and the call unwinds to RunCatchingFailure.
[[noreturn]] void ControlledExit(int status, const std::string& message = "");

// The program's debug trace: `text` goes to standard error and to the
// transcript as "debug: TEXT"; IDebugInteger appends one blank and the
// value ("debug: FAIL from GTFNAM 1").
void IDebug(const std::string& text);
void IDebugInteger(const std::string& text, int value);

// True while a script replaces the user.
bool ScriptActive();

// Appends one line to the transcript (nothing when there is none).
void TranscriptLine(const std::string& line);

// For tests inside one process: take the script from `script_text`
// instead of VORN_KIT_SCRIPT, collect the transcript in memory, and let
// `on_exit` handle every end of the program (it must not return: a test
// throws from it). With `user_events` the Qt widgets' own events (clicks,
// keys, focus changes a test makes) count as the user's as well; without,
// only the script speaks for the user. Reset by EndTestSession.
void BeginTestSession(const std::string& script_text,
                      std::function<void(int status, const std::string& message)> on_exit,
                      bool user_events = false);
// The transcript collected since BeginTestSession, one line each with LF.
std::string TestTranscript();
// Drops the test session (the script, the transcript, the exit handler),
// unloads every dialog, empties the console, the message queue and sets
// the message enables as at start. BeginTestSession does the last two too.
void EndTestSession();

}  // namespace kit
