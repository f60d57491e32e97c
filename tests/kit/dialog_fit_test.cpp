// Dialogs inside the screen: every dialog of the resource table on a
// 1024 x 768 screen, and the limits at which pictures shrink and the
// fields begin to scroll.
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <set>

#include "kit/dialogs/dialog.h"
#include "kit/dialogs/dialog_engine.h"
#include "kit/dialogs/grid.h"
#include "kit/session/kit_internal.h"
#include "kit/dialogs/placement.h"
#include "kit/resources/resources.h"
#include "scripted.h"
#include "support/vorn_session.h"

namespace {

// The dialogs a command shows: the table's dialogs that are neither a tab
// page nor the row of a grid.
std::vector<int> TopDialogs() {
  std::set<int> parts;
  std::vector<int> all;
  for (int id = 1; id < 10000; ++id) {
    const kit::DialogResource* dialog = kit::FindDialog(id);
    if (!dialog || id >= 9000) continue;  // 9000 on: the tests' own
    all.push_back(id);
    for (const kit::FieldResource& field : dialog->fields) {
      parts.insert(field.pages.begin(), field.pages.end());
      if (field.kind == kit::FieldKind::kGrid) parts.insert(field.row_template);
    }
  }
  std::vector<int> top;
  for (int id : all)
    if (!parts.count(id)) top.push_back(id);
  return top;
}

// The `dialog:` lines of a windows look in `session`.
std::vector<ShownDialog> ShownDialogs(const ScriptedKit& session) {
  kit::internal::TranscribeWindows();
  return shown_dialogs(session.transcript());
}

QDialog* Widget(int id) { return static_cast<QDialog*>(kit::engine::Find(id)->widget); }

// Push buttons the user sees on `dialog` (those of the tab page shown)
// that lie outside it and cannot be scrolled to.
std::vector<std::string> UnreachableButtons(QDialog* dialog) {
  std::vector<std::string> unreachable;
  auto* scroll = dialog->findChild<QScrollArea*>();
  for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
    if (!button->isVisibleTo(dialog)) continue;
    const QRect on_dialog(button->mapTo(dialog, QPoint(0, 0)), button->size());
    const bool scrolled_to = scroll && scroll->widget()->isAncestorOf(button) &&
                             scroll->widget()->rect().contains(QRect(button->mapTo(scroll->widget(), QPoint(0, 0)),
                                                                     button->size()));
    if (!dialog->rect().contains(on_dialog) && !scrolled_to) unreachable.push_back(button->text().toStdString());
  }
  return unreachable;
}

// The least outer size of dialog `id` with all its fields at their size,
// shown on a screen that holds it easily.
QSize LeastSize(int id) {
  ScreenSize large("4000x3000");
  ScriptedKit session("");
  kit::WDialogLoad(id);
  kit::WDialogShow(-1, -1, 0, 2);
  QDialog* dialog = Widget(id);
  const QSize size = dialog->minimumSizeHint() + dialog->frameGeometry().size() - dialog->size();
  kit::WDialogUnload(id);
  return size;
}

}  // namespace

TEST(DialogPlace, IsCutToTheFreeAreaAndKeptInsideIt) {
  const kit::ScreenRect free{10, 20, 1000, 700};
  struct Case {
    const char* what;
    int width, height, x, y;
    kit::ScreenRect place;
  };
  const Case cases[] = {
      {"centred", 400, 300, -1, -1, {310, 220, 400, 300}},
      {"as large as the area", 1000, 700, -1, -1, {10, 20, 1000, 700}},
      {"one pixel larger each way", 1001, 701, -1, -1, {10, 20, 1000, 700}},
      {"at its place", 400, 300, 50, 60, {50, 60, 400, 300}},
      {"its right and lower edges on the area's", 400, 300, 610, 420, {610, 420, 400, 300}},
      {"one pixel past them", 400, 300, 611, 421, {610, 420, 400, 300}},
      {"left of and above the area", 400, 300, 0, 0, {10, 20, 400, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(kit::PlaceDialog(free, c.width, c.height, c.x, c.y), c.place);
  }
}

TEST(DialogFit, EveryDialogOfTheTableOpensInsideA1024By768ScreenWithItsButtonsReachable) {
  ScreenSize screen("1024x768");
  std::vector<std::string> scrolled;
  for (const int id : TopDialogs()) {
    SCOPED_TRACE(id);
    ScriptedKit session("");
    kit::WDialogLoad(id);
    kit::WDialogShow(-1, -1, 0, 2);
    const std::vector<ShownDialog> places = ShownDialogs(session);
    ASSERT_EQ(places.size(), 1u);
    const ShownDialog& p = places[0];
    EXPECT_EQ(p.title, kit::FindDialog(id)->caption);
    EXPECT_GE(p.x, 0);
    EXPECT_GE(p.y, 0);
    EXPECT_LE(p.x + p.width, 1024);
    EXPECT_LE(p.y + p.height, 768);
    EXPECT_EQ(UnreachableButtons(Widget(id)), std::vector<std::string>{});
    if (p.scrolls) scrolled.push_back(p.title);
    kit::WDialogUnload(id);
  }
  // On this screen smaller pictures are enough: nothing scrolls.
  EXPECT_EQ(scrolled, std::vector<std::string>{});
}

TEST(DialogFit, AScreenOfTheDialogsOwnSizeHoldsItAndOnePixelLessMakesItScroll) {
  const QSize natural = LeastSize(126);
  struct Case {
    const char* what;
    int width, height;
    bool scrolls;
  };
  const Case cases[] = {
      {"its own size", natural.width(), natural.height(), false},
      {"one pixel lower", natural.width(), natural.height() - 1, true},
      {"one pixel narrower", natural.width() - 1, natural.height(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScreenSize screen(std::to_string(c.width) + "x" + std::to_string(c.height));
    ScriptedKit session("");
    kit::WDialogLoad(126);
    kit::WDialogShow(-1, -1, 0, 2);
    const std::vector<ShownDialog> places = ShownDialogs(session);
    ASSERT_EQ(places.size(), 1u);
    EXPECT_EQ(places[0].scrolls, c.scrolls);
    EXPECT_EQ(places[0].x, 0);
    EXPECT_EQ(places[0].y, 0);
    EXPECT_LE(places[0].width, c.width);
    EXPECT_LE(places[0].height, c.height);
    EXPECT_EQ(UnreachableButtons(Widget(126)), std::vector<std::string>{});
    kit::WDialogUnload(126);
  }
}

TEST(DialogFit, PicturesShrinkBeforeTheFieldsScroll) {
  // The XANES dialog: its three pictures take most of its height.
  const QSize natural = LeastSize(120);
  struct Case {
    const char* what;
    int height;
    bool smaller_pictures, scrolls;
  };
  const Case cases[] = {
      {"room enough", natural.height(), false, false},
      {"a little less", natural.height() - 40, true, false},
      {"far too little", natural.height() / 2, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScreenSize screen(std::to_string(natural.width()) + "x" + std::to_string(c.height));
    ScriptedKit session("");
    kit::WDialogLoad(120);
    kit::WDialogShow(-1, -1, 0, 2);
    QWidget* picture = kit::engine::FindField(kit::engine::Find(120), 2008)->widget;
    const std::vector<ShownDialog> places = ShownDialogs(session);
    ASSERT_EQ(places.size(), 1u);
    EXPECT_EQ(places[0].scrolls, c.scrolls);
    EXPECT_LE(places[0].height, c.height);
    const QSize made(picture->width(), picture->height());
    kit::WDialogUnload(120);
    const QSize full = [&] {
      ScreenSize large("4000x3000");
      ScriptedKit again("");
      kit::WDialogLoad(120);
      kit::WDialogShow(-1, -1, 0, 2);
      const QSize size = kit::engine::FindField(kit::engine::Find(120), 2008)->widget->size();
      kit::WDialogUnload(120);
      return size;
    }();
    EXPECT_EQ(made.width() < full.width(), c.smaller_pictures);
    // Never below 85 % of their size.
    EXPECT_GE(made.width(), full.width() * 0.85 - 1);
  }
}

TEST(DialogFit, AScrollBarGetsItsOwnRoomBesideTheFields) {
  // Too low but wide enough, the fields scroll up and down only; too
  // narrow but high enough, sideways only.
  const QSize natural = LeastSize(126);
  struct Case {
    const char* what;
    int width, height;
    bool vertical;
  };
  const Case cases[] = {
      {"too low", natural.width() + 100, natural.height() - 60, true},
      {"too narrow", natural.width() - 60, natural.height() + 100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScreenSize screen(std::to_string(c.width) + "x" + std::to_string(c.height));
    ScriptedKit session("");
    kit::WDialogLoad(126);
    kit::WDialogShow(-1, -1, 0, 2);
    QApplication::processEvents();
    auto* scroll = Widget(126)->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->verticalScrollBar()->maximum() > 0, c.vertical);
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum() > 0, !c.vertical);
    kit::WDialogUnload(126);
  }
}

TEST(DialogFit, ADialogShownAgainStandsWhereTheUserMovedIt) {
  ScreenSize screen("1024x768");
  ScriptedKit session("");
  kit::WDialogLoad(126);
  kit::WDialogShow(-1, -1, 0, 2);
  const std::vector<ShownDialog> first = ShownDialogs(session);
  ASSERT_EQ(first.size(), 1u);
  Widget(126)->move(first[0].x / 2 + 7, first[0].y / 2 + 5);  // the user drags it
  kit::WDialogHide();
  kit::WDialogShow(-1, -1, 0, 2);
  const std::vector<ShownDialog> again = ShownDialogs(session);
  ASSERT_EQ(again.size(), 2u);
  EXPECT_EQ(again[1].x, first[0].x / 2 + 7);
  EXPECT_EQ(again[1].y, first[0].y / 2 + 5);
  kit::WDialogUnload(126);
}

namespace {

// Sum of Parameters with all nine shells opens at the size of its grid:
// every cell in view, no scroll bar, inside the screen.
TEST(DialogFit, SumOfParametersOpensAtTheSizeOfItsGrid) {
  ScreenSize screen("1024x768");
  ScriptedKit session("");
  kit::WDialogLoad(130);
  kit::WGridColumns(1187, 10);
  kit::WDialogShow(-1, -1, 0, 2);
  QCoreApplication::processEvents();
  auto* grid = static_cast<QTableWidget*>(kit::engine::FindField(kit::engine::Find(130), 1187)->widget);
  EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
  EXPECT_EQ(grid->verticalScrollBar()->maximum(), 0);
  const std::vector<ShownDialog> places = ShownDialogs(session);
  ASSERT_EQ(places.size(), 1u);
  EXPECT_FALSE(places[0].scrolls);
  EXPECT_LE(places[0].x + places[0].width, 1024);
  EXPECT_LE(places[0].y + places[0].height, 768);
  kit::WDialogUnload(130);
}

// Shown again (after a Refine, an error box), a dialog keeps the size the
// user gave it, but never less than its fields need.
TEST(DialogFit, ShownAgainADialogKeepsTheUsersSize) {
  ScreenSize screen("1600x1000");
  ScriptedKit session("");
  kit::WDialogLoad(105);
  kit::WDialogShow(-1, -1, 0, 2);
  QDialog* dialog = Widget(105);
  const QSize first = dialog->size(), least = dialog->minimumSizeHint();
  const QSize larger = first + QSize(120, 80);
  dialog->resize(larger);
  kit::WDialogShow(-1, -1, 0, 2);
  EXPECT_EQ(dialog->size(), larger);
  dialog->resize(least - QSize(1, 1));
  kit::WDialogShow(-1, -1, 0, 2);
  EXPECT_EQ(dialog->size(), least);
  kit::WDialogUnload(105);
  // Loaded afresh, it opens at its own size again.
  kit::WDialogLoad(105);
  kit::WDialogShow(-1, -1, 0, 2);
  EXPECT_EQ(Widget(105)->size(), first);
  kit::WDialogUnload(105);
}

}  // namespace
