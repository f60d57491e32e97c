// A dialog inside the screen: its size cut to the free area, smaller
// pictures, and past that a content that scrolls, so that every field and
// button can be reached with the mouse.
#include <QDialog>
#include <QGridLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "kit/session/kit_internal.h"

namespace kit::internal {
namespace {

constexpr char kContentName[] = "dialog content";
constexpr char kScrollName[] = "dialog scroll";
constexpr char kPlacedProperty[] = "vornPlaced";

// Pictures shrink in steps of 5 % down to 85 % of their size before the
// content scrolls: in smaller plots the legend's keys no longer fit.
constexpr double kPictureStep = 0.05;
constexpr double kLeastPictureShare = 0.85;

bool Fits(const QSize& size, const QSize& room) { return size.width() <= room.width() && size.height() <= room.height(); }

// What the fields need at least, as their layout now stands.
QSize LeastSize(QWidget* content) {
  content->layout()->invalidate();
  return content->minimumSizeHint();
}

// Moves `content` into a scroll area inside `dialog`.
QScrollArea* WrapInScrollArea(QDialog* dialog, QWidget* content) {
  dialog->layout()->removeWidget(content);
  auto* scroll = new QScrollArea(dialog);
  scroll->setObjectName(kScrollName);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setWidget(content);
  dialog->layout()->addWidget(scroll);
  return scroll;
}

}  // namespace

QWidget* MakeDialogContent(QDialog* dialog) {
  auto* outer = new QVBoxLayout(dialog);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* content = new QWidget(dialog);
  content->setObjectName(kContentName);
  outer->addWidget(content);
  return content;
}

void FitDialogToScreen(QDialog* dialog, int width, int height, int x, int y) {
  auto* content = dialog->findChild<QWidget*>(kContentName);
  if (!content || !content->layout()) return;
  const ScreenRect free = FreeArea();
  // The frame of a window is known once the window exists, on some
  // platforms only after the window manager has framed it.
  dialog->winId();
  QSize frame = dialog->frameGeometry().size() - dialog->size();
  if (frame.isNull()) frame = FrameRoom();
  const QSize room(std::max(1, free.width - frame.width()), std::max(1, free.height - frame.height()));
  auto* scroll = dialog->findChild<QScrollArea*>(kScrollName);

  if (!scroll && !Fits(LeastSize(content), room)) {
    double share = 1.0;
    while (share - kPictureStep >= kLeastPictureShare - 1e-9 && !Fits(LeastSize(content), room)) {
      share -= kPictureStep;
      ScalePictures(content, share);
    }
    if (!Fits(LeastSize(content), room)) scroll = WrapInScrollArea(dialog, content);
  }

  QSize wanted = width > 0 && height > 0 ? QSize(width, height).expandedTo(LeastSize(content)) : content->sizeHint();
  if (scroll) {
    // A scroll bar takes room across the content it scrolls.
    const int bar = dialog->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll);
    const QSize least = LeastSize(content);
    wanted = wanted.expandedTo(least);
    if (least.height() > room.height()) wanted.rwidth() += bar;
    if (least.width() > room.width()) wanted.rheight() += bar;
  }
  const bool placed = dialog->property(kPlacedProperty).toBool();
  // Shown again: the size it has, which the user may have changed (its
  // layout keeps it no smaller than its fields need).
  if (placed) wanted = dialog->size();
  if (x < 0 || y < 0) {
    x = placed ? dialog->x() : -1;
    y = placed ? dialog->y() : -1;
  }
  const ScreenRect place = PlaceDialog(free, wanted.width() + frame.width(), wanted.height() + frame.height(), x, y);
  dialog->setProperty(kPlacedProperty, true);
  dialog->resize(std::max(1, place.width - frame.width()), std::max(1, place.height - frame.height()));
  dialog->move(place.x, place.y);
}

bool DialogScrolls(const QWidget* dialog) { return dialog->findChild<QScrollArea*>(kScrollName) != nullptr; }

}  // namespace kit::internal
