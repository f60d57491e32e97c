// The dialogs of the ratio and sum ties on a 1024 x 768 screen: every
// column of one to nine shells in view, each label over its columns.
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "kit/dialogs/dialog.h"
#include "kit/dialogs/dialog_engine.h"
#include "kit/dialogs/grid.h"
#include "kit/resources/resources.h"
#include "kit/session/kit_internal.h"
#include "scripted.h"
#include "support/vorn_session.h"

namespace {

// The `dialog:` lines of a windows look in `session`.
std::vector<ShownDialog> ShownDialogs(const ScriptedKit& session) {
  kit::internal::TranscribeWindows();
  return shown_dialogs(session.transcript());
}

QWidget* FieldWidget(int dialog, int field) { return kit::engine::FindField(kit::engine::Find(dialog), field)->widget; }
QTableWidget* GridOf(int dialog, int grid) { return static_cast<QTableWidget*>(FieldWidget(dialog, grid)); }

// The left edge of `widget` on its window.
int LeftOnWindow(QWidget* widget) { return widget->mapTo(widget->window(), QPoint(0, 0)).x(); }

// Left and right edges of grid column `column` (1 on) in the coordinates
// of `on`.
std::pair<int, int> ColumnEdges(QTableWidget* table, int column, QWidget* on) {
  QHeaderView* header = table->horizontalHeader();
  const int left = header->mapTo(on, QPoint(header->sectionViewportPosition(column - 1), 0)).x();
  return {left, left + header->sectionSize(column - 1)};
}

// Loads the Sum of Parameters dialog as SUMPAR fills it for `shells`
// shells and shows it.
void ShowSums(int shells) {
  kit::WDialogLoad(130);
  kit::WGridColumns(1187, shells + 1);
  const char* rows[] = {"N", "DW", "distance", "E0"};
  for (int k = 1; k <= 4; ++k) {
    kit::WGridLabelRow(1187, k, rows[k - 1]);
    kit::WGridPutCellDouble(1187, 1, k, 0.0, "F8.3");
  }
  kit::WDialogShow(-1, -1, 0, 2);
  QApplication::processEvents();
}

// Loads the Parameter Ratios dialog as RATPAR fills it for `shells`
// shells and shows it.
void ShowRatios(int shells) {
  kit::WDialogLoad(128);
  kit::WGridRows(1052, shells);
  for (int w = 1; w <= shells; ++w) kit::WGridPutCellString(1052, 1, w, "Cu");
  for (int k = 1; k <= 4; ++k)
    for (int w = 1; w <= shells; ++w) {
      kit::WGridPutCellInteger(1052, 2 * k, w, 0);
      kit::WGridPutCellDouble(1052, 2 * k + 1, w, 0.0, "F5.2");
    }
  kit::WDialogShow(-1, -1, 0, 2);
  QApplication::processEvents();
}

struct Shown {
  int dialog, grid;
  void (*show)(int shells);
  // The labels and the columns (1 on) each stands over.
  std::vector<std::tuple<std::string, int, int>> labels;
};

const Shown kTieDialogs[] = {
    {130, 1187, ShowSums, {{"included shells", 2, 10}}},
    {128, 1052, ShowRatios, {{"N", 2, 3}, {"DW (\xC5^2)", 4, 5}, {"distance (\xC5)", 6, 7}, {"E0 (eV)", 8, 9}}},
};

QLabel* LabelOf(int dialog, const std::string& text) {
  for (QLabel* label : kit::engine::Find(dialog)->widget->findChildren<QLabel*>())
    if (label->text() == kit::internal::ToQt(text)) return label;
  return nullptr;
}

TEST(TieDialogs, ShowEveryColumnOfOneToNineShellsWithEachLabelOverItsColumns) {
  ScreenSize screen("1024x768");
  for (const Shown& d : kTieDialogs) {
    for (const int shells : {1, 2, 9}) {
      SCOPED_TRACE(std::to_string(d.dialog) + ", shells " + std::to_string(shells));
      ScriptedKit session("");
      d.show(shells);
      QWidget* dialog = kit::engine::Find(d.dialog)->widget;
      auto* table = GridOf(d.dialog, d.grid);
      EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0);
      EXPECT_EQ(table->verticalScrollBar()->maximum(), 0);
      QWidget* viewport = table->viewport();
      const int viewport_right = viewport->mapTo(dialog, QPoint(viewport->width(), 0)).x();
      for (int c = 1; c <= table->columnCount(); ++c) {
        if (table->isColumnHidden(c - 1)) continue;
        EXPECT_LE(ColumnEdges(table, c, dialog).second, viewport_right) << "column " << c;
      }
      const int grid_top = table->mapTo(dialog, QPoint(0, 0)).y();
      for (const auto& [text, first, last] : d.labels) {
        SCOPED_TRACE(text);
        QLabel* label = LabelOf(d.dialog, text);
        ASSERT_NE(label, nullptr);
        const QRect place(label->mapTo(dialog, QPoint(0, 0)), label->size());
        int right = ColumnEdges(table, first, dialog).second;
        for (int c = first; c <= last; ++c)
          if (!table->isColumnHidden(c - 1)) right = ColumnEdges(table, c, dialog).second;
        EXPECT_EQ(place.left(), ColumnEdges(table, first, dialog).first);
        EXPECT_EQ(place.left() + place.width(), right);
        EXPECT_GE(place.width(), label->sizeHint().width()) << "the whole text over its columns";
        EXPECT_LE(place.bottom(), grid_top) << "above the grid";
        EXPECT_GE(place.top(), 0);
      }
      const std::vector<ShownDialog> places = ShownDialogs(session);
      ASSERT_EQ(places.size(), 1u);
      EXPECT_FALSE(places[0].scrolls);
      EXPECT_LE(places[0].x + places[0].width, 1024);
      EXPECT_LE(places[0].y + places[0].height, 768);
      kit::WDialogUnload(d.dialog);
    }
  }
}

// With no shell the label of the sums stands over no column and widens
// none: the values' column keeps its width.
TEST(TieDialogs, WithoutShellsTheSumsLabelTakesNoRoom) {
  ScreenSize screen("1024x768");
  int value_width[2] = {};
  for (const int shells : {1, 0}) {
    ScriptedKit session("");
    ShowSums(shells);
    value_width[shells] = GridOf(130, 1187)->horizontalHeader()->sectionSize(0);
    if (shells == 0) {
      EXPECT_EQ(LabelOf(130, "included shells")->width(), 0);
    }
    kit::WDialogUnload(130);
  }
  EXPECT_EQ(value_width[0], value_width[1]);
}

// The least width that shows the grid whole: a screen of the dialog's
// own width holds it with no scroll bar anywhere; one pixel less and the
// dialog's content scrolls, as every dialog's does.
TEST(TieDialogs, BeyondTheScreenTheDialogScrollsAndTheGridStaysWhole) {
  for (const Shown& d : kTieDialogs) {
    SCOPED_TRACE(d.dialog);
    const QSize natural = [&] {
      ScreenSize large("4000x3000");
      ScriptedKit session("");
      d.show(9);
      const std::vector<ShownDialog> places = ShownDialogs(session);
      kit::WDialogUnload(d.dialog);
      return places.empty() ? QSize() : QSize(places[0].width, places[0].height);
    }();
    ASSERT_TRUE(natural.isValid());
    for (const int less : {0, 1}) {
      SCOPED_TRACE(less);
      ScreenSize screen(std::to_string(natural.width() - less) + "x" + std::to_string(natural.height()));
      ScriptedKit session("");
      d.show(9);
      auto* table = GridOf(d.dialog, d.grid);
      EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0);
      const std::vector<ShownDialog> places = ShownDialogs(session);
      ASSERT_EQ(places.size(), 1u);
      EXPECT_EQ(places[0].scrolls, less == 1);
      EXPECT_LE(places[0].width, natural.width() - less);
      kit::WDialogUnload(d.dialog);
    }
  }
}

// Shows the dialog 9301: a label over columns 2-3 of a grid whose left
// neighbour is a label that can widen.
void ShowLabelBesideGrid(int) {
  kit::RegisterDialog({9301, "labels over a grid", 0, 0,
                       {kit::Label(9302, "over").at(0, 1).over(9303, 2, 3), kit::Label(9304, "x").at(1, 0),
                        kit::Grid(9303, 9305, 2).shown_whole().at(1, 1)}});
  kit::RegisterDialog({9305, "columns", 1000, 16,
                       {kit::DoubleField(1).caption("a"), kit::DoubleField(2).caption("b"),
                        kit::DoubleField(3).caption("c")}});
  kit::WDialogLoad(9301);
  kit::WDialogShow(-1, -1, 0, 2);
  QApplication::processEvents();
}

// Whatever moves a label's columns on the screen takes the label along:
// the user widening a column or scrolling the grid, row labels that widen
// (the headings move inside the grid), a field beside the grid that
// widens (the grid moves in the dialog).
TEST(TieDialogs, LabelsFollowTheirColumns) {
  ScreenSize screen("1024x768");
  auto widen = [](QTableWidget* table, int column) {
    table->horizontalHeader()->resizeSection(column - 1, table->horizontalHeader()->sectionSize(column - 1) + 300);
    QApplication::processEvents();
  };
  struct Case {
    const char* what;
    void (*show)(int shells);
    int dialog, grid;
    const char* label;
    int column;  // the label's first column
    std::function<void(QTableWidget*)> act;
  };
  const Case cases[] = {
      {"a column widened", ShowRatios, 128, 1052, "E0 (eV)", 8, [&](QTableWidget* table) { widen(table, 2); }},
      {"the grid scrolled", ShowRatios, 128, 1052, "E0 (eV)", 8,
       [&](QTableWidget* table) {
         widen(table, 9);  // right of the label: only scrolling moves it
         table->horizontalScrollBar()->setValue(table->horizontalScrollBar()->maximum());
       }},
      {"row labels widened", ShowSums, 130, 1187, "included shells", 2,
       [](QTableWidget*) { kit::WGridLabelRow(1187, 3, "a much longer row label"); }},
      {"the grid moved", ShowLabelBesideGrid, 9301, 9303, "over", 2,
       [](QTableWidget*) { kit::WDialogPutString(9304, "a label that pushes the grid to the right"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedKit session("");
    c.show(2);
    QTableWidget* table = GridOf(c.dialog, c.grid);
    QLabel* label = LabelOf(c.dialog, c.label);
    ASSERT_NE(label, nullptr);
    const int before = LeftOnWindow(label);
    c.act(table);
    QApplication::processEvents();
    EXPECT_NE(LeftOnWindow(label), before);
    EXPECT_EQ(LeftOnWindow(label), ColumnEdges(table, c.column, table->window()).first);
    kit::WDialogUnload(c.dialog);
  }
}

}  // namespace
