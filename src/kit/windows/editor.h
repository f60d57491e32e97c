// The console editor: a read-only text that grows by appended lines and a
// one-line command entry with a prompt. RETURN in the entry gives message
// type 14 (kCommandLine). The text holds lines ended by CR LF.
#pragma once
#include <string>

namespace kit {

// Turns the current window into the console editor: its menu bar becomes
// the editor's own menu ("&File": New, Open, Close, Save, Save As, Print
// (item 32105), Print Selection, Exit) followed by menu resource `menu`.
// `filename` (blank: an empty text), `mode`, `flags` and `font` are not
// used. The editor calls below act on this editor.
void WEditFile(const std::string& filename, int mode, int menu, int flags, int font);

// Sets the prompt in front of the command entry, trailing blanks kept.
void WEditPrompt(const std::string& prompt);

// Replaces the whole text ("" empties it).
void WEditPutText(const std::string& text);

// Inserts `text` before character `position` (1-based; the text length + 1
// appends).
void WEditPutTextPart(const std::string& text, int position);

// Queries of the editor in window `window`: kEditorTextLength gives the
// number of characters of its text (CR LF counting two).
constexpr int kEditorTextLength = 1;
int WInfoEditor(int window, int query);

// The text in the command entry.
void WEditGetCommand(std::string& command);

// Puts `command` into the command entry as an editable default.
void WEditPutCommand(const std::string& command);

}  // namespace kit
