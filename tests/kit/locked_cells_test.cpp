// Locked grid cells as the desktop shows them: the items of the real
// tables take no typing and no tick where a cell is locked, in every
// display-only column and where a tie locks a cell while the dialog runs.
#include <QComboBox>
#include <QDialog>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "fit/model/fitmod.h"
#include "fit/shells/mulshl.h"
#include "kit/dialogs/dialog.h"
#include "kit/dialogs/dialog_engine.h"
#include "kit/resources/resources.h"
#include "scripted.h"
#include "support/work_dir.h"

namespace {

// The table of grid `grid` of loaded dialog or page `dialog`, found among
// the widgets of that dialog.
QTableWidget* TableOf(int dialog, int grid) {
  kit::engine::LoadedDialog* loaded = kit::engine::Find(dialog);
  if (loaded == nullptr) return nullptr;
  for (QTableWidget* table : loaded->widget->findChildren<QTableWidget*>()) {
    for (const auto& field : loaded->fields)
      if (field->resource.id == grid && field->widget == table) return table;
  }
  return nullptr;
}

// What the user can do with a cell on the screen: type into it, tick it,
// or choose from its list.
bool UserCanEdit(QTableWidget& table, int row, int column) {
  if (auto* list = qobject_cast<QComboBox*>(table.cellWidget(row - 1, column - 1))) return list->isEnabled();
  const QTableWidgetItem* item = table.item(row - 1, column - 1);
  if (item == nullptr) return true;  // an empty cell without an item is edited as a new one
  return (item->flags() & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)) != 0;
}

// The top dialog that holds dialog `id`: the dialog whose tab control
// has it as a page, or the dialog itself.
int TopOf(int id) {
  for (int top = 1; top < 9000; ++top) {
    const kit::DialogResource* dialog = kit::FindDialog(top);
    if (dialog == nullptr) continue;
    for (const kit::FieldResource& field : dialog->fields)
      for (int page : field.pages)
        if (page == id) return TopOf(top);
  }
  return id;
}

}  // namespace

// Every column a template marks display only, in every grid of the
// program's dialogs and their pages: no item of it takes typing or a
// tick on the screen, while the editable columns beside them do.
TEST(LockedCells, DisplayOnlyColumnsTakeNoTypingOnTheScreen) {
  ScriptedKit session("");
  std::map<int, std::vector<int>> grids_of;  // dialog holding grids -> their field ids
  for (int id = 1; id < 9000; ++id) {
    const kit::DialogResource* dialog = kit::FindDialog(id);
    if (dialog == nullptr) continue;
    for (const kit::FieldResource& field : dialog->fields)
      if (field.kind == kit::FieldKind::kGrid) grids_of[id].push_back(field.id);
  }
  ASSERT_FALSE(grids_of.empty());
  std::set<std::string> display_only_seen;
  int editable_seen = 0;
  for (const auto& [id, grids] : grids_of) {
    const int top = TopOf(id);
    kit::WDialogLoad(top);
    for (int grid_id : grids) {
      SCOPED_TRACE("dialog " + std::to_string(id) + " grid " + std::to_string(grid_id));
      QTableWidget* table = TableOf(id, grid_id);
      ASSERT_NE(table, nullptr);
      const kit::FieldResource* grid = nullptr;
      for (const kit::FieldResource& field : kit::FindDialog(id)->fields)
        if (field.id == grid_id) grid = &field;
      const std::vector<kit::FieldResource>& columns = kit::FindDialog(grid->row_template)->fields;
      ASSERT_GT(table->rowCount(), 0);
      for (int column = 1; column <= std::min<int>(table->columnCount(), columns.size()); ++column) {
        const bool display_only = columns[column - 1].read_only;
        for (int row = 1; row <= table->rowCount(); ++row) {
          SCOPED_TRACE("cell " + std::to_string(row) + " " + std::to_string(column));
          EXPECT_EQ(UserCanEdit(*table, row, column), !display_only);
        }
        if (display_only) display_only_seen.insert(std::to_string(id) + "/" + std::to_string(column));
        editable_seen += display_only ? 0 : 1;
      }
    }
    kit::WDialogUnload(top);
  }
  // All four columns of the fit's progress, and the other pages' own.
  for (const char* column : {"114/1", "114/2", "114/3", "114/4", "106/2", "106/4", "108/3", "108/18", "112/1",
                             "109/9", "102/15", "117/12", "128/1"})
    EXPECT_TRUE(display_only_seen.count(column)) << column;
  EXPECT_GT(editable_seen, 0);
}

namespace {

using fit::FITMOD;

// Two shells of copper; E0 of shell 2 tied to that of shell 1 by a ratio,
// N of both tied by a sum of 17 (N of shell 2 is the derived one).
const std::string kTiedShells =
    "button 1081\ncell 1052 1 1 Cu\ncell 1052 1 5 12\ncell 1052 1 9 2.55\ncell 1052 1 11 1.5\n"
    "button 1081\ncell 1052 2 1 Cu\ncell 1052 2 5 6\ncell 1052 2 9 3.61\ncell 1052 2 11 0.5\n"
    "button 1186\ncell 1052 2 8 1\ncell 1052 2 9 1.0\nbutton 1\n"
    "button 1188\ncell 1187 1 1 17\ncheck 1187 1 2 1\ncheck 1187 1 3 1\nbutton 1\n";

// Runs the Multiple Shell Analysis dialog under the session's script,
// which ends while the dialog (and any it opened) waits: its widgets stay
// for a look until the session ends.
void RunUntilTheScriptEnds() {
  FITMOD = fit::Fitmod{};
  fit::FITFMT = fit::Fitfmt{};
  EXPECT_EQ(ScriptedKit::ExitStatusOf(fit::MULSHL), 3) << "the script ends while the dialog waits";
}

struct Cell {
  int row, column;
  bool editable;
};

void ExpectOnScreen(int dialog, int grid, std::initializer_list<Cell> cells) {
  QTableWidget* table = TableOf(dialog, grid);
  ASSERT_NE(table, nullptr) << "dialog " << dialog;
  for (const Cell& c : cells) {
    SCOPED_TRACE("dialog " + std::to_string(dialog) + " cell " + std::to_string(c.row) + " " +
                 std::to_string(c.column));
    EXPECT_EQ(UserCanEdit(*table, c.row, c.column), c.editable);
  }
}

}  // namespace

// Ties lock their cells on the screen as the dialogs run: on the
// Parameters page the ratio-tied E0 of shell 2 and the derived N of the
// sum (value and free tick); in Parameter Ratios the cells of the summed
// N; in Sum of Parameters the tick of the ratio-tied E0. Untied cells
// stay editable, and a removed ratio unlocks its cells again.
TEST(LockedCells, TiesLockTheirCellsOnTheScreen) {
  TemporaryWorkDir dirs;
  {
    ScriptedKit session(kTiedShells);
    RunUntilTheScriptEnds();
    ExpectOnScreen(106, 1052,
                   {{2, 11, false}, {2, 12, false}, {2, 5, false}, {2, 6, false},  // tied
                    {1, 11, true}, {1, 12, true}, {1, 5, true}, {1, 6, true}, {2, 9, true}, {2, 10, true}});
  }
  {
    ScriptedKit session(kTiedShells + "button 1186\n");
    RunUntilTheScriptEnds();
    ExpectOnScreen(128, 1052,
                   {{1, 2, false}, {1, 3, false}, {2, 2, false}, {2, 3, false},  // N in the sum
                    {1, 8, true}, {2, 8, true}, {2, 9, true}, {2, 6, true}, {2, 7, true}});
  }
  {
    ScriptedKit session(kTiedShells + "button 1188\n");
    RunUntilTheScriptEnds();
    // Row k is parameter k + 2, column s + 1 shell s: E0 is row 4.
    ExpectOnScreen(130, 1187, {{4, 3, false}, {4, 2, true}, {1, 2, true}, {1, 3, true}, {1, 1, true}});
  }
  {
    const std::string untied = kTiedShells + "button 1186\ncell 1052 2 8 0\nbutton 1\n";
    ScriptedKit session(untied);
    RunUntilTheScriptEnds();
    ExpectOnScreen(106, 1052, {{2, 11, true}, {2, 12, true}, {2, 5, false}});
  }
}
