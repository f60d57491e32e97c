// The widgets that show drawing targets (the plot window's area, picture
// fields), their mouse messages, and the script lines of the mouse and of
// the plot window's size.
#include <QMainWindow>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QWidget>
#include <algorithm>
#include <map>
#include <sstream>

#include "kit/graphics/graphics.h"
#include "kit/graphics/graphics_internal.h"
#include "kit/session/kit_internal.h"
#include "kit/session/message.h"
#include "kit/session/session.h"

namespace kit::internal {
namespace {

class Canvas;
bool FollowsWindowSize();

// Where the mouse messages of a target go: the window handle or the
// dialog id, and the picture field (0 in a window).
struct MessageAddress {
  int win = 0;
  int field = 0;
};

std::map<TargetKey, Canvas*>& canvases() {
  static std::map<TargetKey, Canvas*> all;
  return all;
}

std::map<TargetKey, MessageAddress>& addresses() {
  static std::map<TargetKey, MessageAddress> all;
  return all;
}

// Kit mouse buttons: 1 left, 2 right, 3 middle.
int ButtonNumber(Qt::MouseButton button) {
  if (button == Qt::LeftButton) return 1;
  if (button == Qt::RightButton) return 2;
  if (button == Qt::MiddleButton) return 3;
  return 0;
}

int HeldButton(Qt::MouseButtons buttons) {
  if (buttons & Qt::LeftButton) return 1;
  if (buttons & Qt::RightButton) return 2;
  if (buttons & Qt::MiddleButton) return 3;
  return 0;
}

// A mouse message at point (xg, yg) of target `key`.
MessageRecord MouseRecord(const TargetKey& key, int button, float xg, float yg) {
  const MessageAddress address = addresses().count(key) ? addresses()[key] : MessageAddress{key.id, 0};
  MessageRecord record;
  record.win = address.win;
  record.value1 = button;
  if (address.field != 0) {
    record.value3 = 1;
    record.value4 = address.field;
  }
  const QPointF pixel = ToPixel(TargetOf(key).image, xg, yg);
  record.x = static_cast<int>(pixel.x());
  record.y = static_cast<int>(pixel.y());
  record.gx = xg;
  record.gy = yg;
  return record;
}

// A press is type 4, but a right-button press in a picture field is type
// 16 while that type is enabled.
int PressType(const TargetKey& key, int button) {
  return button == 2 && key.type == kTargetPicture && WInfoMessage(kPictureRightPress) == 1 ? kPictureRightPress
                                                                                             : kMouseButtonDown;
}

Qt::CursorShape QtCursor(int shape) { return shape == 3 ? Qt::CrossCursor : Qt::ArrowCursor; }

class Canvas : public QWidget {
 public:
  Canvas(QWidget* parent, const TargetKey& key, bool follows_size) : QWidget(parent), key_(key), follows_(follows_size) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(QtCursor(draw_state().cursor_shape));
    canvases()[key_] = this;
    TargetOf(key_).changed = [this]() { update(); };
  }
  ~Canvas() override {
    const auto found = canvases().find(key_);
    if (found == canvases().end() || found->second != this) return;
    canvases().erase(found);
    if (HasTarget(key_)) TargetOf(key_).changed = nullptr;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (canvases().count(key_)) painter.drawImage(0, 0, TargetOf(key_).image);
  }

  // In the program's own run the image follows the window's size: a
  // drawing kept after its plot's wait is drawn anew at it, else the plot
  // is told to draw again; a script sets the size itself (resize), unless
  // its session takes the widgets' own events as the user's. One message
  // stands for the sizes of one wait: it replaces one not yet taken, and a
  // size back at the one drawn asks for nothing.
  void resizeEvent(QResizeEvent* event) override {
    if (!follows_ || !FollowsWindowSize() || event->size().isEmpty()) return;
    const Target& target = TargetOf(key_);
    if (target.image.size() == event->size()) return;
    if (RedrawTarget(key_, event->size().width(), event->size().height())) return;
    const QSize drawn = target.as_drawn.isNull() ? target.image.size() : target.as_drawn.size();
    StretchTarget(key_, event->size().width(), event->size().height());
    update();
    if (!isVisible()) return;
    DropQueued(kResize, key_.id);
    if (event->size() == drawn) return;
    MessageRecord record;
    record.win = key_.id;
    record.x = event->size().width();
    record.y = event->size().height();
    PostEvent(kResize, record);
  }

  void mousePressEvent(QMouseEvent* event) override {
    const int button = ButtonNumber(event->button());
    Post(PressType(key_, button), button, event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override { Post(kMouseButtonUp, ButtonNumber(event->button()), event); }
  void mouseMoveEvent(QMouseEvent* event) override { Post(kMouseMove, HeldButton(event->buttons()), event); }

 private:
  void Post(int type, int button, QMouseEvent* event) {
    if (ScriptMode()) return;
    float xg, yg;
    FromPixel(TargetOf(key_).image, event->position().x(), event->position().y(), xg, yg);
    PostEvent(type, MouseRecord(key_, button, xg, yg));
  }

  TargetKey key_;
  bool follows_;

 public:
  QSize made_size;  // a picture's size as its field was made
};

// Whether the plot window's drawing follows the window's own size: in the
// program's own run, and in a test session whose widgets speak for the
// user; a script alone sets it with `resize`.
bool FollowsWindowSize() { return !ScriptMode() || TestTakesUserEvents(); }

// Numbers of a script line; false when there are not `count` of them.
bool ParseNumbers(const std::string& text, std::vector<double>& numbers, std::size_t least, std::size_t most) {
  std::istringstream in(text);
  numbers.clear();
  double value;
  while (in >> value) numbers.push_back(value);
  return in.eof() && numbers.size() >= least && numbers.size() <= most;
}

}  // namespace

// A scripted session's default size of the plot window's drawing area:
// wide enough for the large layout of the plots.
constexpr int kScriptWindowWidth = 900, kScriptWindowHeight = 620;

QWidget* MakeWindowCanvas(QWidget* parent, int handle) {
  const TargetKey key{kTargetWindow, 0, handle};
  if (!canvases().count(key)) ResizeTarget(key, kScriptWindowWidth, kScriptWindowHeight);
  addresses()[key] = {handle, 0};
  return new Canvas(parent, key, true);
}

QWidget* MakePictureCanvas(QWidget* parent, int dialog, int top_dialog, int field, int width, int height) {
  const TargetKey key{kTargetPicture, dialog, field};
  DropTarget(key);
  ResizeTarget(key, width, height);
  addresses()[key] = {top_dialog, field};
  Canvas* canvas = new Canvas(parent, key, false);
  canvas->setFixedSize(width, height);
  canvas->made_size = QSize(width, height);
  return canvas;
}

void ScalePictures(QWidget* container, double share) {
  for (const auto& [key, canvas] : canvases()) {
    if (key.type != kTargetPicture || !container->isAncestorOf(canvas)) continue;
    const QSize size(std::max(1, static_cast<int>(canvas->made_size.width() * share)),
                     std::max(1, static_cast<int>(canvas->made_size.height() * share)));
    if (size == canvas->size()) continue;
    canvas->setFixedSize(size);
    StretchTarget(key, size.width(), size.height());
    canvas->update();
  }
}

void DropPicture(int dialog, int field) {
  const TargetKey key{kTargetPicture, dialog, field};
  canvases().erase(key);
  addresses().erase(key);
  DropTarget(key);
}

bool WindowDrawingSize(int handle, int& width, int& height) {
  const TargetKey key{kTargetWindow, 0, handle};
  const auto found = canvases().find(key);
  QMainWindow* window = WindowWidget(handle);
  if (found == canvases().end() || !window || window->centralWidget() != found->second) return false;
  width = TargetOf(key).image.width();
  height = TargetOf(key).image.height();
  return true;
}

std::map<int, int>& window_clears() {
  static std::map<int, int> counts;
  return counts;
}

int WindowDrawingClears(int handle) { return window_clears()[handle]; }

void ClearWindowDrawing(int handle) {
  int width, height;
  if (!WindowDrawingSize(handle, width, height)) return;
  ++window_clears()[handle];
  Target& target = TargetOf({kTargetWindow, 0, handle});
  target.image.fill(Qt::white);
  TargetChanged(target);
}

void ApplyCursorShape(int shape) {
  for (const auto& [key, canvas] : canvases()) canvas->setCursor(QtCursor(shape));
}

bool ApplyGraphicsScriptEvent(const ScriptLine& line) {
  const std::string arguments = WithoutComment(line.rest);
  std::vector<double> n;
  if (line.keyword == "click") {
    if (!ParseNumbers(arguments, n, 2, 3)) ScriptMismatch("click X Y [BUTTON]", line);
    const int button = n.size() == 3 ? static_cast<int>(n[2]) : 1;
    const TargetKey key = CurrentTargetKey();
    const auto x = static_cast<float>(n[0]), y = static_cast<float>(n[1]);
    PostEvent(PressType(key, button), MouseRecord(key, button, x, y));
    PostLater(kMouseButtonUp, MouseRecord(key, button, x, y));
    return true;
  }
  if (line.keyword == "drag") {
    if (!ParseNumbers(arguments, n, 4, 4)) ScriptMismatch("drag X1 Y1 X2 Y2", line);
    const TargetKey key = CurrentTargetKey();
    const auto x1 = static_cast<float>(n[0]), y1 = static_cast<float>(n[1]);
    const auto x2 = static_cast<float>(n[2]), y2 = static_cast<float>(n[3]);
    PostEvent(kMouseButtonDown, MouseRecord(key, 1, x1, y1));
    // The hand passes the middle on its way, as a user's drag would.
    PostLater(kMouseMove, MouseRecord(key, 1, (x1 + x2) / 2, (y1 + y2) / 2));
    PostLater(kMouseMove, MouseRecord(key, 1, x2, y2));
    PostLater(kMouseButtonUp, MouseRecord(key, 1, x2, y2));
    return true;
  }
  if (line.keyword == "resize") {
    if (!ParseNumbers(arguments, n, 2, 2) || n[0] < 1 || n[1] < 1 || n[0] > 10000 || n[1] > 10000)
      ScriptMismatch("resize W H (pixels, 1 to 10000)", line);
    const int width = static_cast<int>(n[0]), height = static_cast<int>(n[1]);
    int old_width = 0, old_height = 0;
    const bool sized = WindowDrawingSize(0, old_width, old_height);
    const bool same = sized && old_width == width && old_height == height;
    // A drawing kept after its plot's wait is drawn anew at the new size.
    const TargetKey plot{kTargetWindow, 0, 0};
    if (same || !RedrawTarget(plot, width, height)) ResizeTarget(plot, width, height);
    if (QMainWindow* window = WindowWidget(0)) {
      if (QWidget* area = window->centralWidget()) {
        window->resize(window->size() - area->size() + QSize(width, height));
      }
    }
    // The same size again changes nothing to draw.
    if (same) return true;
    MessageRecord record;
    record.win = 0;
    record.x = width;
    record.y = height;
    PostEvent(kResize, record);
    return true;
  }
  return false;
}

}  // namespace kit::internal
