// The root window, child windows and their menus on Qt main windows.
#include "kit/windows/window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "kit/graphics/graphics_internal.h"
#include "kit/session/kit_internal.h"
#include "kit/dialogs/placement.h"
#include "kit/resources/resources.h"
#include "kit/session/session.h"

namespace kit {
namespace {

// A window whose close button and keys become messages.
class KitWindow : public QMainWindow {
 public:
  // The handle is fixed at construction and stamped on every message this window posts.
  explicit KitWindow(int handle) : handle_(handle) {}

 protected:
  // The close is refused here, so the window stays open. The program receives a close request and
  // decides for itself whether to close.
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    MessageRecord record;
    record.win = handle_;
    internal::PostEvent(kCloseRequest, record);
  }
  // The Qt key code goes in value1. Only key presses that no child widget has consumed reach this
  // handler.
  void keyPressEvent(QKeyEvent* event) override {
    MessageRecord record;
    record.win = handle_;
    record.value1 = event->key();
    internal::PostEvent(kKeyDown, record);
  }

 private:
  int handle_;
};

// Registry of open windows: handle 0 is the root. Current is -1 until a window opens. next_child
// starts at 1 and is never reset, not even when a new root clears the map, so child handles are
// not reused.
struct Windows {
  std::map<int, KitWindow*> by_handle;
  int current = -1;
  int next_child = 1;
};

Windows& windows() {
  static Windows w;
  return w;
}

// The parts of the root window's status bar, left to right.
std::vector<QPointer<QLabel>>& status_parts() {
  // QPointer entries turn null if a label is deleted elsewhere, for example together with its
  // status bar.
  static std::vector<QPointer<QLabel>> parts;
  return parts;
}

// The editor's own File menu, items 32100 to 32107. SetWindowMenus puts it in front of the
// program's menu when the editor is on.
const MenuResource& EditorMenu() {
  static const MenuResource menu = {
      0,
      {{"&File",
        {{"&New", 32100},
         {"&Open...", 32101},
         {"&Close", 32102},
         {"&Save", 32103},
         {"Save &As...", 32104},
         {"&Print...", 32105},
         {"Print Se&lection", 32106},
         {"E&xit", 32107}}}}};
  return menu;
}

// An item with id 0 and empty text becomes a separator. Other items capture handle and id by
// value. Ids in the editor's range are handled at once by HandleEditorMenuItem; every other id is
// posted as a menu selection from window `handle`.
QAction* MakeAction(QMenu* popup, int handle, const MenuItemResource& item) {
  if (item.id == 0 && item.text.empty()) {
    QAction* separator = new QAction(popup);
    separator->setSeparator(true);
    return separator;
  }
  QAction* action = new QAction(internal::ToQt(item.text), popup);
  action->setData(item.id);
  const int id = item.id;
  QObject::connect(action, &QAction::triggered, [handle, id]() {
    if (id >= internal::kEditorMenuFirst && id <= internal::kEditorMenuLast) {
      internal::HandleEditorMenuItem(id);
      return;
    }
    MessageRecord record;
    record.win = handle;
    record.value1 = id;
    internal::PostEvent(kMenuSelect, record);
  });
  return action;
}

// Pop-ups are appended after those already on the bar, so calling this in sequence stacks the
// menus left to right.
void AddPopups(QMenuBar* bar, int handle, const MenuResource& menu) {
  for (const MenuPopupResource& popup : menu.popups) {
    QMenu* qmenu = bar->addMenu(internal::ToQt(popup.title));
    for (const MenuItemResource& item : popup.items) qmenu->addAction(MakeAction(qmenu, handle, item));
  }
}

// Outer sizes the windows would like: the plot's drawing area of 900 x 620
// with its menu, tool and status bars; the console 80 columns wide.
constexpr WantedSize kPlotWanted{920, 780, 560};
constexpr WantedSize kConsoleWanted{680, 780, 440};


// Gives `window` the outer place `place`, its frame as far as known.
void FitFrame(KitWindow* window, const ScreenRect& place) {
  // Decoration is the frame size minus the inner size, and it is zero until a window manager has
  // framed the window. The max(1, …) keeps the requested size positive if the place is smaller
  // than the frame.
  const QSize decoration = window->frameGeometry().size() - window->size();
  window->resize(std::max(1, place.width - decoration.width()), std::max(1, place.height - decoration.height()));
  window->move(place.x, place.y);
}

// The first place of window `handle`: the plot window (the root) at the
// left, the first child (the console) at its right; a place or size the
// program gives is kept.
ScreenRect FirstPlace(int handle, const WindowSpec& spec) {
  // A position from the program is used only when x and y are both non-negative. Width and height
  // are taken separately. Example: x -1, y 50 keeps the default position but can still take a
  // width of 500.
  const FirstPlaces places = PlaceFirstWindows(internal::FreeArea(), kPlotWanted, kConsoleWanted);
  ScreenRect place = handle == 0 ? places.plot : places.console;
  if (spec.x >= 0 && spec.y >= 0) {
    place.x = spec.x;
    place.y = spec.y;
  }
  if (spec.width > 0) place.width = spec.width;
  if (spec.height > 0) place.height = spec.height;
  return place;
}

// Places a window just shown; once a window manager has framed it (some
// time later), its frame is fitted to the place again.
void PlaceShown(KitWindow* window, const ScreenRect& place) {
  FitFrame(window, place);
  // On the offscreen platform no frame ever arrives, so no second fit is scheduled.
  if (internal::Offscreen()) return;
  constexpr int kFramedAfterMs = 400;
  // The window is the timer's context and is also held by a QPointer. If the window is destroyed
  // within the 400 ms, nothing is fitted.
  QTimer::singleShot(kFramedAfterMs, window, [w = QPointer<KitWindow>(window), place] {
    if (w) FitFrame(w, place);
  });
}

KitWindow* Open(int handle, const WindowSpec& spec) {
  internal::EnsureApplication();
  // A new root window starts the program's windows afresh (tests run the
  // program more than once in one process): the old ones are hidden.
  if (handle == 0) {
    // Old windows are hidden, not deleted, and the map is emptied. Child handles still continue
    // from next_child.
    for (const auto& [old_handle, old] : windows().by_handle) old->hide();
    windows().by_handle.clear();
  }
  KitWindow* window = new KitWindow(handle);
  window->setWindowTitle(internal::ToQt(spec.title));
  const ScreenRect place = FirstPlace(handle, spec);
  const QSize frame = internal::FrameRoom();
  // The first size subtracts the guessed frame. A place of 920 x 780 with a frame room of 8 x 36
  // gives an inner size of 912 x 744; offscreen it stays 920 x 780.
  window->resize(std::max(1, place.width - frame.width()), std::max(1, place.height - frame.height()));
  window->move(place.x, place.y);
  window->setCentralWidget(internal::MakeWindowCanvas(window, handle));
  // The window must be in the map and current before SetWindowMenus runs. That call finds the
  // window by its handle and returns early without it.
  windows().by_handle[handle] = window;
  windows().current = handle;
  internal::SetWindowMenus(handle, spec.menu, false);
  // Shown before PlaceShown, so a window manager can frame it and the delayed fit has a frame to
  // measure.
  window->show();
  PlaceShown(window, place);
  return window;
}

}  // namespace

void WInitialise(const std::string&) {
  internal::EnsureApplication();
  // Called here for its effect of reading the session's environment at start-up; its result is not
  // used.
  ScriptActive();  // reads the session's environment now
}

void WindowOpen(const WindowSpec& spec, int) { Open(0, spec); }

void WindowOpenChild(const WindowSpec& spec, int& handle) {
  // Post-increment: the first child gets 1 and the counter moves to 2.
  handle = windows().next_child++;
  Open(handle, spec);
}

void WindowSelect(int handle) {
  // An unknown handle leaves the current window unchanged.
  if (windows().by_handle.count(handle)) windows().current = handle;
}

void WindowRaise(int handle) {
  const auto found = windows().by_handle.find(handle);
  if (found == windows().by_handle.end()) return;
  found->second->show();
  found->second->raise();
  found->second->activateWindow();
  // Marks the window as the newest in the front order. WaitingWindow picks it while it is visible.
  internal::NoteFront(found->second);
  windows().current = handle;
}

void WindowClear() {
  internal::ClearWindowDrawing(windows().current);
  if (QMainWindow* window = internal::WindowWidget(windows().current)) window->centralWidget()->update();
}

int WInfoWindow(int query) {
  QMainWindow* window = internal::WindowWidget(windows().current);
  if (!window) return 0;
  int width = 0, height = 0;
  // The canvas's drawing size, when it has one, wins over the size of the central widget. Either
  // source returns 0 for queries other than 1 and 2.
  if (internal::WindowDrawingSize(windows().current, width, height)) return query == 1 ? width : query == 2 ? height : 0;
  const QWidget* area = window->centralWidget();
  if (query == 1) return area->width();
  if (query == 2) return area->height();
  return 0;
}

void WMenu(int menu) { internal::SetWindowMenus(windows().current, menu, false); }

void WMenuItemInsert(int reference_item, int offset, int item_id, const std::string& text) {
  QMainWindow* window = internal::WindowWidget(windows().current);
  if (!window) return;
  for (QAction* top : window->menuBar()->actions()) {
    QMenu* popup = top->menu();
    if (!popup) continue;
    const QList<QAction*> items = popup->actions();
    for (qsizetype i = 0; i < items.size(); ++i) {
      if (items[i]->isSeparator() || items[i]->data().toInt() != reference_item) continue;
      // Place = i + offset - 1. With the reference item at index 3 of 5 items, offset 1 inserts
      // before index 3 and offset 2 before index 4. Offset 3 gives 5, which equals the item count,
      // so the new item is appended; a negative place is appended as well.
      const qsizetype place = i + offset - 1;
      QAction* action = MakeAction(popup, windows().current, {text, item_id});
      if (place < 0 || place >= items.size()) {
        popup->addAction(action);
      } else {
        popup->insertAction(items[place], action);
      }
      // Only the first item with the reference id, across the pop-ups left to right, receives the
      // insertion.
      return;
    }
  }
}

void WMenuSetState(int item_id, int what, int state) {
  for (const auto& [handle, window] : windows().by_handle) {
    // Toolbar buttons with the same id follow the menu items, in every window.
    internal::SetToolbarState(window, item_id, what, state);
    for (QAction* top : window->menuBar()->actions()) {
      if (!top->menu()) continue;
      for (QAction* item : top->menu()->actions()) {
        // Separators are skipped, so that an item id of 0 never matches them.
        if (item->isSeparator() || item->data().toInt() != item_id) continue;
        if (what == 1) item->setEnabled(state != 0);
        if (what == 2) {
          item->setCheckable(true);
          item->setChecked(state != 0);
        }
      }
    }
  }
}

// Always acts on the root window. Existing parts are deleted first, and a width of zero or less
// gets stretch 1.
void WindowStatusBarParts(std::span<const int> widths) {
  QMainWindow* window = internal::WindowWidget(0);
  if (!window) return;
  QStatusBar* bar = window->statusBar();
  for (const QPointer<QLabel>& part : status_parts()) {
    if (!part) continue;
    bar->removeWidget(part);
    delete part;
  }
  status_parts().clear();
  for (int width : widths) {
    QLabel* part = new QLabel(bar);
    bar->addWidget(part, width > 0 ? width : 1);
    status_parts().emplace_back(part);
  }
  bar->show();
}

void WindowOutStatusBar(int part, const std::string& text) {
  // Parts are numbered from 1, so part 0 or a part past the last one is ignored.
  if (part < 1 || static_cast<std::size_t>(part) > status_parts().size()) return;
  QLabel* label = status_parts()[static_cast<std::size_t>(part - 1)];
  // The label may already be gone even though its slot remains.
  if (!label) return;
  label->setText(internal::ToQt(text));
  TranscriptLine("status: " + std::to_string(part) + " " + text);
}

namespace internal {

bool Offscreen() { return QGuiApplication::platformName() == QLatin1String("offscreen"); }

// The screen without its panels. Without a display (the offscreen
// platform) VORN_KIT_SCREEN="WxH" stands for a screen of that size.
ScreenRect FreeArea() {
  // The environment size is read only offscreen. If it fails to parse, or a dimension is zero or
  // negative, the primary screen is used.
  if (Offscreen()) {
    int width = 0, height = 0;
    if (const char* size = std::getenv("VORN_KIT_SCREEN");
        size && std::sscanf(size, "%dx%d", &width, &height) == 2 && width > 0 && height > 0) {
      return {0, 0, width, height};
    }
  }
  const QScreen* screen = QGuiApplication::primaryScreen();
  // With no screen at all, a fixed 1024 x 768 area at the origin is assumed.
  if (!screen) return {0, 0, 1024, 768};
  const QRect free = screen->availableGeometry();
  return {free.x(), free.y(), free.width(), free.height()};
}

QSize FrameRoom() {
  // Room a window manager's frame takes, until the frame is known.
  constexpr int kFrameWidth = 8, kFrameHeight = 36;
  // Offscreen windows get no frame, so no room is reserved for one.
  return Offscreen() ? QSize(0, 0) : QSize(kFrameWidth, kFrameHeight);
}

QMainWindow* WindowWidget(int handle) {
  const auto found = windows().by_handle.find(handle);
  return found == windows().by_handle.end() ? nullptr : found->second;
}

int CurrentWindow() { return windows().current; }

void PressKey(int key) {
  // The key goes to the focused widget. Failing that, it goes to the active window, or the waiting
  // window, or that window's focus widget.
  QWidget* target = QApplication::focusWidget();
  if (!target) {
    // The window that waits is raised and activated for the user; its
    // activation may not have arrived yet.
    QWidget* window = QApplication::activeWindow() ? QApplication::activeWindow() : WaitingWindow();
    if (!window) return;
    target = window->focusWidget() ? window->focusWidget() : window;
  }
  // A printable key types its character, in lower case: no Shift is held.
  const QString text = key >= 0x20 && key <= 0x7e ? QString(QChar(key)).toLower() : QString();
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &press);
}

// Linear search over the open windows. It returns -1 for any widget that is not a program window,
// such as a dialog or the help viewer.
int WindowHandleOf(const QWidget* window) {
  for (const auto& [handle, open] : windows().by_handle) {
    if (open == window) return handle;
  }
  return -1;
}

// Uses the frame geometry, so the position and size include the window manager's frame once there
// is one.
std::string WindowPlace(const QWidget* window) {
  const QRect frame = window->frameGeometry();
  return FromQt(window->windowTitle()) + " at " + std::to_string(frame.x()) + " " + std::to_string(frame.y()) +
         " size " + std::to_string(frame.width()) + " " + std::to_string(frame.height());
}

void TranscribeWindows() {
  for (const auto& [handle, window] : windows().by_handle) TranscriptLine("window: " + WindowPlace(window));
  for (const QWidget* dialog : ShownDialogs()) {
    TranscriptLine("dialog: " + WindowPlace(dialog) + (DialogScrolls(dialog) ? ", content scrolls" : ""));
  }
  const QWidget* waiting = WaitingWindow();
  const QWidget* help = HelpWindow();
  std::string line = "front: " + (waiting ? FromQt(waiting->windowTitle()) : std::string("none"));
  // "(not active)" is added unless the active window is the waiting one or the help viewer shown
  // in front of it.
  if (waiting && QApplication::activeWindow() != waiting && QApplication::activeWindow() != help) {
    line += " (not active)";
  }
  TranscriptLine(line);
  if (help) TranscribeHelpWindow();
  TranscriptLine(std::string("command line: ") + (CommandLineOpen() ? "on" : "off"));
}

void SetWindowMenus(int handle, int menu, bool editor_menu) {
  QMainWindow* window = WindowWidget(handle);
  if (!window) return;
  QMenuBar* bar = window->menuBar();
  // The bar is cleared first, so the previous menus never survive. With no editor menu and no
  // resource found, the bar ends up empty.
  bar->clear();
  if (editor_menu) AddPopups(bar, handle, EditorMenu());
  if (const MenuResource* resource = FindMenu(menu)) AddPopups(bar, handle, *resource);
}

}  // namespace internal
}  // namespace kit
