// Toolbars: buttons with drawn 16 x 16 icons that send menu selections.
#include "kit/windows/toolbar.h"

#include <QAction>
#include <QIcon>
#include <QMainWindow>
#include <QPainter>
#include <QPixmap>
#include <QToolBar>
#include <string>
#include <vector>

#include "kit/graphics/graphics_internal.h"
#include "kit/session/kit_internal.h"
#include "kit/session/message.h"

namespace kit {
namespace {

// Icons are drawn at this size and the toolbar's icon size is set to it as well, so each pixmap is
// shown at its own size.
constexpr int kIconSize = 16;
// Object name that marks the toolbars made here. WMenuToolbar and SetToolbarState look toolbars up
// by this name, so toolbars without it are never removed or changed.
constexpr const char* kToolbarName = "kit-toolbar";
// Property that holds the id of the toolbar resource a bar was built from. WMenuToolbar compares
// it with the id asked for, to leave the same toolbar in place.
constexpr const char* kToolbarId = "kit-toolbar-id";  // its resource id

enum class Glyph { kDisk, kPrinter, kMagnifier };

struct ToolButton {
  int command;
  const char* tip;
  Glyph glyph;
};

struct ToolbarResource {
  int id;
  std::vector<ToolButton> buttons;
};

// Table of toolbar resources. Each entry lists its buttons left to right. A button's command id is
// posted as a menu selection, and WMenuSetState matches it against menu items of the same id.
const std::vector<ToolbarResource>& Toolbars() {
  static const std::vector<ToolbarResource> toolbars = {
      {30101, {{40004, "Save", Glyph::kDisk}, {40006, "Print", Glyph::kPrinter}, {40027, "Zoom", Glyph::kMagnifier}}},
  };
  return toolbars;
}

// Paints one glyph on a transparent pixmap. With antialiasing, a 1-pixel pen on half-pixel
// coordinates such as 1.5 covers whole pixel columns, so outlines stay sharp rather than smeared
// over two pixels.
QIcon Icon(Glyph glyph) {
  QPixmap pixmap(kIconSize, kIconSize);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(40, 40, 40), 1.0));
  switch (glyph) {
    case Glyph::kDisk:
      p.setBrush(QColor(70, 110, 190));
      p.drawRect(QRectF(1.5, 1.5, 13, 13));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(4.5, 1.5, 7, 5));
      p.drawRect(QRectF(3.5, 9.5, 9, 5));
      break;
    case Glyph::kPrinter:
      p.setBrush(Qt::white);
      p.drawRect(QRectF(4.5, 1.5, 7, 5));
      p.setBrush(QColor(150, 150, 150));
      p.drawRect(QRectF(1.5, 6.5, 13, 6));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(4.5, 10.5, 7, 4));
      break;
    case Glyph::kMagnifier:
      p.setBrush(QColor(220, 235, 255));
      p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
      p.setPen(QPen(QColor(40, 40, 40), 2.5, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(9.5, 9.5), QPointF(14.0, 14.0));
      break;
  }
  return QIcon(pixmap);
}

}  // namespace

void WMenuToolbar(int toolbar) {
  QMainWindow* window = internal::WindowWidget(internal::CurrentWindow());
  if (!window) return;
  // The same toolbar again stays as it is: a new one would change the
  // size of the window's drawing area twice (gone, then back), and the
  // plot would be drawn again for nothing.
  const QList<QToolBar*> shown = window->findChildren<QToolBar*>(kToolbarName);
  // The rebuild is skipped only when exactly one marked bar exists and it came from the same
  // resource. Any duplicates lead to a full rebuild.
  if (shown.size() == 1 && shown.front()->property(kToolbarId).toInt() == toolbar) return;
  // Every marked bar is removed and deleted before the new one is built. An unknown id therefore
  // leaves the window with no toolbar.
  for (QToolBar* old : shown) {
    window->removeToolBar(old);
    delete old;
  }
  // The handle is taken once and captured by value. A button keeps posting for the window it was
  // built on, even after the current window changes.
  const int handle = internal::CurrentWindow();
  for (const ToolbarResource& resource : Toolbars()) {
    if (resource.id != toolbar) continue;
    QToolBar* bar = new QToolBar(window);
    bar->setObjectName(kToolbarName);
    bar->setProperty(kToolbarId, toolbar);
    bar->setIconSize(QSize(kIconSize, kIconSize));
    bar->setMovable(false);
    for (const ToolButton& button : resource.buttons) {
      QAction* action = bar->addAction(Icon(button.glyph), QString::fromLatin1(button.tip));
      action->setToolTip(QString::fromLatin1(button.tip));
      // The command id is stored on the action. SetToolbarState finds buttons by it, in the same
      // way as menu items.
      action->setData(button.command);
      const int command = button.command;
      QObject::connect(action, &QAction::triggered, [handle, command]() {
        MessageRecord record;
        record.win = handle;
        record.value1 = command;
        internal::PostEvent(kMenuSelect, record);
      });
    }
    window->addToolBar(Qt::TopToolBarArea, bar);
  }
}

namespace internal {

// What 1 sets enabled (any non-zero state) or greyed. What 2 makes the button checkable and sets
// its check. Other values of `what` change nothing. Only bars named kToolbarName are searched.
void SetToolbarState(QMainWindow* window, int item_id, int what, int state) {
  for (QToolBar* bar : window->findChildren<QToolBar*>(kToolbarName)) {
    for (QAction* action : bar->actions()) {
      if (action->data().toInt() != item_id) continue;
      if (what == 1) action->setEnabled(state != 0);
      if (what == 2) {
        action->setCheckable(true);
        action->setChecked(state != 0);
      }
    }
  }
}

}  // namespace internal
}  // namespace kit
