// The program's windows: the root window (handle 0), its child windows and
// their menus.
#pragma once
#include <span>
#include <string>

namespace kit {

// Window-style record for WindowOpen and WindowOpenChild. Negative
// positions take the kit's default place, zero sizes its default size.
// Flags: any non-zero value gives a resizable window with a menu bar.
struct WindowSpec {
  int flags = 0;
  int x = -1, y = -1;
  int width = 0, height = 0;
  int menu = 0;  // menu resource id (0: none)
  std::string title;
};

// Starts the kit (the Qt application and the scripted session, if any).
// `name` is not used.
void WInitialise(const std::string& name);

// Opens the root window (handle 0) with its menu; it becomes the current
// window. `colours` is not used. Key F1 in it gives menu command 9.
void WindowOpen(const WindowSpec& spec, int colours);

// Opens a child window and returns its handle in `handle` (1, 2, ...); it
// becomes the current window. Key F1 in it gives menu command 9.
void WindowOpenChild(const WindowSpec& spec, int& handle);

// Makes window `handle` the current window (the target of WindowClear and
// of the editor calls).
void WindowSelect(int handle);

// Brings window `handle` to the front and makes it the current window.
void WindowRaise(int handle);

// Clears the drawing area of the current window.
void WindowClear();

// Width (query 1) and height (query 2) in pixels of the current window's
// client area; 0 for other queries.
int WInfoWindow(int query);

// Puts menu resource `menu` on the current window (replacing its menus).
void WMenu(int menu);

// Inserts an item into the current window's menus, in the pop-up that holds
// item `reference_item`: offset 1 puts it at the reference item's place
// (just above it), offset 2 just below it, and so on. Item id 0 with an
// empty text is a separator. Nothing happens when no pop-up holds the
// reference item.
void WMenuItemInsert(int reference_item, int offset, int item_id, const std::string& text);

// Item state of menu item `item_id` in every window: `what` 1 sets enabled
// (state 1) or greyed (0); `what` 2 checked (1) or not (0).
void WMenuSetState(int item_id, int what, int state);

// Divides the status bar of the root window into `widths.size()` parts
// whose widths stand in the ratio of `widths`; every part starts blank.
void WindowStatusBarParts(std::span<const int> widths);

// Writes `text` into part `part` (1, 2, ...) of the root window's status
// bar; the transcript gets "status: PART TEXT". A part beyond those made
// by WindowStatusBarParts is ignored.
void WindowOutStatusBar(int part, const std::string& text);

}  // namespace kit
