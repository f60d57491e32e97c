// What the kit's own files share: Qt conversions, the message queue and
// the script reader. Not for use outside src/kit.
#pragma once
#include <QString>
#include <string>
#include <vector>

#include "kit/session/message.h"
#include "kit/dialogs/placement.h"

class QDialog;
class QSize;
class QWidget;

namespace kit::internal {

// Windows-1252 bytes <-> Qt text. Characters outside the code page become "?".
QString ToQt(const std::string& bytes);
std::string FromQt(const QString& text);

// Creates the QApplication when none exists (the program's own run).
void EnsureApplication();

// Lets the windows paint and take the window system's other work, but
// no user input, while a save of the program's own thread waits for
// another program's save (save_lock.cpp); nothing off that thread.
void WhileSaveWaits();

// Appends an event to the queue that WMessage serves; true when queued.
// Dropped when its type is disabled, and in a scripted session when it
// does not come from the script (the windows' own focus and activation
// changes are no user's). A push button, a tab switch, a close request
// and a menu command first commit the typing the user has not left.
bool PostEvent(int type, const MessageRecord& record);
// The commit before such an event (dialog_commit.cpp).
void CommitTypingBefore(int type, const MessageRecord& record);
// A tab switch reaches the program when its message is taken: the page
// the program reads becomes the one chosen (dialog_show.cpp).
void TabChangeTaken(const MessageRecord& record);
// Takes the next queued event of an enabled type; false when none is queued.
bool TakeEvent(int& type, MessageRecord& record);
// Waits for one queued event: interactive, runs the Qt event loop; scripted,
// feeds script lines to ApplyScriptEvent. `waiting_for` names the caller for
// mismatch messages.
void WaitForEvent(int& type, MessageRecord& record);
// Queues an event to be posted when the program next waits for one and
// the queue is empty (the rest of a scripted click or drag), under the
// enables in force then.
void PostLater(int type, const MessageRecord& record);
// Drops the queued events of type `type` from window or dialog `win`
// (a resize that a later one replaces).
void DropQueued(int type, int win);
// Empties the queue.
void ClearEvents();
// The script line `idle`: the window system delivers what it has pending
// (layouts, resizes, repaints, timers due), as while the user watches.
void DeliverPendingEvents();
// The script line `press KEY`: a real key press of Qt key code KEY at the
// widget with the keyboard focus, which takes the key or passes it on to
// its window.
void PressKey(int key);
// The enables as at start.
void ResetEnables();

// One line of the script.
struct ScriptLine {
  std::string keyword;  // "menu", "line", ...
  std::string rest;     // everything after keyword and one blank
  std::string raw;      // the line as written
  int number = 0;       // its line number in the script
};
// Whether a script replaces the user.
bool ScriptMode();
// The next line of the script. At its end: "exit: script exhausted", status 3.
ScriptLine NextScriptLine();
// Puts `line` back to be read again.
void UnreadScriptLine(const ScriptLine& line);
// A script line that does not fit what the program waits for: the
// transcript tells what was expected, then status 4.
[[noreturn]] void ScriptMismatch(const std::string& expected, const ScriptLine& line);
// The rest of a keyword line with a trailing " #" comment removed and
// blanks trimmed.
std::string WithoutComment(const std::string& rest);
// Parses an integer; false when `text` is not one.
bool ParseInt(const std::string& text, int& value);

// Turns an event line of the script (menu, key, close, line, button, field,
// radio, option, focus, cell, check, tab) into the event the user's action
// would give. False when the line is no event line.
bool ApplyScriptEvent(const ScriptLine& line);

// Mouse and plot-window lines (canvas.cpp): click, drag, resize.
bool ApplyGraphicsScriptEvent(const ScriptLine& line);
// Dialog side of script events (dialog_script.cpp).
bool ApplyDialogScriptEvent(const ScriptLine& line);
// Console side (editor.cpp): `line TEXT`.
void ApplyConsoleLine(const std::string& text, bool keep_entry);
// The window or dialog on top, for `close`.
void PostCloseOfTopWindow();

// Marks, for its lifetime, a kit call that runs Qt's event loop for the
// user (or, in a scripted session, stands for one): WMessage, a modal
// dialog, a box, a chooser, a print dialog. A failure must not unwind
// through such a frame (kit/session/failure.h).
class EventLoopFrame {
 public:
  EventLoopFrame();
  ~EventLoopFrame();
  EventLoopFrame(const EventLoopFrame&) = delete;
  EventLoopFrame& operator=(const EventLoopFrame&) = delete;
};

// Called by ControlledExit first: inside RunCatchingFailure a status-2
// exit unwinds to it instead of ending the process, unless an event-loop
// frame was entered since RunCatchingFailure started.
void UnwindOnFailure(int status, const std::string& message);

// The dialogs loaded and shown, and the current dialog, for putting them
// back after a failure: dialogs loaded since are unloaded, dialogs hidden
// since are shown again.
struct DialogSnapshot {
  struct Entry {
    int id = 0;
    bool shown = false;
    int show_type = 0;
  };
  std::vector<Entry> dialogs;  // top dialogs, not pages
  int current = 0;
};
DialogSnapshot SnapshotDialogs();
void RestoreDialogs(const DialogSnapshot& snapshot);

// While true, Qt signals caused by the kit's own puts send no messages.
extern bool g_quiet;
// While true, a script line is being turned into the user's action.
extern bool g_from_script;
// Whether a test session takes the Qt widgets' events as the user's.
bool TestTakesUserEvents();

}  // namespace kit::internal

class QMainWindow;

namespace kit::internal {

// Whether the windows are drawn without a display (the offscreen platform).
bool Offscreen();
// The screen without its panels, where windows and dialogs open; without
// a display VORN_KIT_SCREEN="WxH" stands for a screen of that size.
ScreenRect FreeArea();
// The room a window manager's frame adds around a window, until the frame
// of a shown window is known (none without a display).
QSize FrameRoom();

// The Qt window of handle `handle`; nullptr when none is open.
QMainWindow* WindowWidget(int handle);
// The current window's handle (-1 before any window is open).
int CurrentWindow();
// Puts menu resource `menu` on window `handle`, after the editor's own
// menu when `editor_menu` is set.
void SetWindowMenus(int handle, int menu, bool editor_menu);
// The editor's own menu items (New ... Exit), handled inside the kit.
constexpr int kEditorMenuFirst = 32100;
constexpr int kEditorMenuLast = 32107;
void HandleEditorMenuItem(int item_id);

}  // namespace kit::internal

namespace kit::internal {
// Answer of the last message box or chooser, for WInfoDialog 4.
void SetCommonAnswer(int answer);
// The text without trailing blanks.
std::string TrimRight(const std::string& text);
// Text for a transcript line: line breaks become " / ", trailing blanks of
// each line go.
std::string OneLine(const std::string& text);
}  // namespace kit::internal

class QWidget;

namespace kit::internal {
// The window that waits for the user is the one the program raised, showed
// (a dialog) or asked a question in (the console) last, of those still
// shown. At every wait it is brought to the front with the keyboard focus,
// and the console's command line takes input only while no other window
// waits.
void NoteFront(QWidget* window);
// The wait in `window` was answered (a line entered in the console, a key
// or a close request in a window): a dialog shown before that wait waits
// again.
void NoteAnswered(QWidget* window);
// Raises and activates the waiting window, opens or closes the command line.
void PresentWaitingWindow();
// The waiting window; nullptr when the program has noted none.
QWidget* WaitingWindow();
// Forgets the noted windows (the end of a test session).
void ForgetFront();
// The script line `windows`: the windows' and dialogs' places, the
// waiting window, the help window and the command line's state, into the
// transcript.
void TranscribeWindows();
// "TITLE at X Y size W H": the outer place of `window` in screen pixels.
std::string WindowPlace(const QWidget* window);
// The help viewer while it is shown (nullptr otherwise), and its line of
// the `windows` look: its place, whether it is in front, and the first
// line of the page at its top.
QWidget* HelpWindow();
void TranscribeHelpWindow();
// F1 and Help, Contents (help.cpp). The key code of F1 in key messages
// (Qt's), the key's filter in front of every widget, and the request
// itself: while a dialog waits the kit opens the dialogs' help page and
// the request goes no further; otherwise F1 becomes Help, Contents
// (command 9) of its window, which the waiting loop serves. True when
// the request was served here.
constexpr int kHelpKey = 0x01000030;
void InstallHelpKey();
bool ServeHelpRequest(int type, const MessageRecord& record);
// The dialogs' help page in front (F1 in a modal dialog of a script).
void OpenDialogHelp();
// The handle of program window `window`; -1 for any other widget.
int WindowHandleOf(const QWidget* window);

// The console's window (nullptr when the editor has none), its command line
// opened or closed for typing, and the keyboard focus put into it.
QWidget* ConsoleWindow();
void OpenCommandLine(bool open);
bool CommandLineOpen();
void FocusCommandLine();
}  // namespace kit::internal

namespace kit::internal {
// The widget a dialog's fields are laid out in, made inside `dialog`.
QWidget* MakeDialogContent(QDialog* dialog);
// Sizes and places `dialog` for showing, inside the screen's free area:
// at its own size (`width` x `height` from the resource table, at least
// what its fields need; 0 x 0: what they need; shown again: the size it
// has, the user's), at (x, y) when both are >= 0, else where it stood
// (centred at its first show). Fields that need
// more room than the screen has get it by smaller pictures (down to a
// share of their size) and, past that, by a content that scrolls.
void FitDialogToScreen(QDialog* dialog, int width, int height, int x, int y);
// Whether the content of `dialog` scrolls (it did not fit the screen).
bool DialogScrolls(const QWidget* dialog);
// The dialogs shown, oldest first (a modal dialog of a script too).
std::vector<QWidget*> ShownDialogs();
// Picture fields inside `container` at `share` (0 < share <= 1) of the
// size they were made with; what they show is stretched to it.
void ScalePictures(QWidget* container, double share);
}  // namespace kit::internal
