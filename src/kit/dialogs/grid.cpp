// Grids of dialogs on QTableWidget: the cells live in the engine's model,
// the table shows them and reads back what the user edits.
#include "kit/dialogs/grid.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableWidget>
#include <algorithm>
#include <cmath>

#include "kit/dialogs/dialog.h"
#include "kit/dialogs/dialog_engine.h"
#include "kit/session/kit_internal.h"
#include "kit/session/session.h"

namespace kit {
namespace engine {
namespace {

// Columns are 1-based; each column's kind is the field of the row template it was built from.
const FieldResource& ColumnKind(const Field& grid, int column) { return grid.columns[column - 1].kind; }

bool IsCheckColumn(const Field& grid, int column) {
  return ColumnKind(grid, column).kind == FieldKind::kCheckBox;
}

bool IsListColumn(const Field& grid, int column) {
  return ColumnKind(grid, column).kind == FieldKind::kDropDown;
}

// A new empty cell of `column`: the template's initial value.
Value NewCell(const Field& grid, int column) {
  Value cell;
  const FieldResource& kind = ColumnKind(grid, column);
  // A new cell holds the template field's initial value, read as typed, with no range.
  StoreTyped(kind, false, 0.0, 0.0, cell, kind.value);
  // State 2 locks the cell; RefreshCell treats only state 1 as editable.
  if (kind.read_only) cell.state = 2;  // a display-only column
  if (kind.kind == FieldKind::kCheckBox && !cell.has_number) {
    cell.number = 0.0;
    cell.has_number = true;
    // Assigned as a character: GCC 12 warns falsely (-Wstringop-overflow) on = "0".
    cell.text.assign(1, '0');
  }
  return cell;
}

void Resize(Field& grid, int rows, int columns) {
  rows = std::max(0, rows);
  columns = std::max(0, columns);
  while (static_cast<int>(grid.columns.size()) < columns) grid.columns.push_back(grid.columns.back());
  for (auto& row : grid.cells) {
    while (static_cast<int>(row.size()) < static_cast<int>(grid.columns.size())) {
      row.push_back(NewCell(grid, static_cast<int>(row.size()) + 1));
    }
  }
  while (static_cast<int>(grid.cells.size()) < rows) {
    std::vector<Value> row;
    for (int c = 1; c <= static_cast<int>(grid.columns.size()); ++c) row.push_back(NewCell(grid, c));
    grid.cells.push_back(std::move(row));
  }
  // Rows beyond `rows` are dropped together with their cells.
  grid.cells.resize(static_cast<size_t>(rows));
  grid.visible_columns = columns;
  grid.row_labels.resize(static_cast<size_t>(rows));
  grid.column_labels.resize(grid.columns.size());
  // The current cell is kept within 1 to max(1, count), so an empty grid still has current row and
  // column 1.
  grid.current_row = std::clamp(grid.current_row, 1, std::max(1, rows));
  grid.current_column = std::clamp(grid.current_column, 1, std::max(1, columns));
}

bool InGrid(const Field& grid, int column, int row, const char* call) {
  // Only visible columns count as cells of the grid.
  if (row >= 1 && row <= static_cast<int>(grid.cells.size()) && column >= 1 && column <= grid.visible_columns) {
    return true;
  }
  std::fprintf(stderr, "vorn: %s: no cell (column %d, row %d) in grid %d\n", call, column, row, grid.resource.id);
  return false;
}

void KeepCellWhole(Field& grid, QTableWidget* table, int column);

// Draws one cell from the model into the table. g_quiet is saved and restored, so the itemChanged
// that setText or setCheckState raises is ignored.
void RefreshCell(Field& grid, int row, int column) {
  auto* table = qobject_cast<QTableWidget*>(grid.widget);
  if (!table) return;
  const bool quiet = internal::g_quiet;
  internal::g_quiet = true;
  const Value& cell = grid.cells[row - 1][column - 1];
  const bool editable = cell.state == 1;
  if (IsListColumn(grid, column)) {
    // A drop-down cell gets its combo box once and keeps it for later refreshes.
    auto* combo = qobject_cast<QComboBox*>(table->cellWidget(row - 1, column - 1));
    if (!combo) {
      combo = new QComboBox();
      for (const std::string& option : ColumnKind(grid, column).options) combo->addItem(internal::ToQt(option));
      Field* f = &grid;
      // The handler finds its cell by looking for this combo box in the table. It stores option
      // index + 1, so the first entry is option 1.
      QObject::connect(combo, &QComboBox::activated, [f, combo](int index) {
        if (internal::g_quiet) return;
        auto* t = qobject_cast<QTableWidget*>(f->widget);
        for (int r = 0; r < t->rowCount(); ++r) {
          for (int c = 0; c < t->columnCount(); ++c) {
            if (t->cellWidget(r, c) == combo) f->cells[r][c].number = index + 1;
          }
        }
      });
      table->setCellWidget(row - 1, column - 1, combo);
    }
    // Option N selects entry N − 1.
    combo->setCurrentIndex(static_cast<int>(cell.number) - 1);
    combo->setEnabled(editable);
  } else {
    QTableWidgetItem* item = table->item(row - 1, column - 1);
    if (!item) {
      item = new QTableWidgetItem();
      table->setItem(row - 1, column - 1, item);
    }
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (IsCheckColumn(grid, column)) {
      item->setCheckState(cell.number != 0.0 ? Qt::Checked : Qt::Unchecked);
      // A check box can be ticked only in an editable cell.
      if (editable) flags |= Qt::ItemIsUserCheckable;
    } else {
      item->setText(internal::ToQt(cell.text));
      // Text is editable only when the cell's state is 1 and the grid itself is enabled.
      if (editable && grid.state == kFieldEnabled) flags |= Qt::ItemIsEditable;
      if (!editable) item->setForeground(Qt::darkGray);
    }
    item->setFlags(flags);
    if (grid.resource.whole) KeepCellWhole(grid, table, column);
  }
  internal::g_quiet = quiet;
}

void Changed(Field& grid, int row, int column) {
  // A value the program puts replaces a script's text typed there.
  Typing& typing = HeldTyping();
  // A scripted text typed into this cell gives way to the value the program puts there.
  if (typing.field == &grid && typing.row == row && typing.column == column) typing.scripted = false;
  RefreshCell(grid, row, column);
  TranscribeCell(grid, row, column);
}

// A table whose open cell editor can be committed from outside (a click
// on a push button leaves the focus, and so the editor, where it was).
class KitTable : public QTableWidget {
 public:
  using QTableWidget::QTableWidget;
  // Only editing of text cells is committed; combo boxes store their choice as soon as it is made.
  // commitData passes the editor's text to the item, so the itemChanged handler stores it.
  void CommitEditor() {
    if (state() != EditingState) return;
    QWidget* editor = indexWidget(currentIndex());
    if (!editor || qobject_cast<QComboBox*>(editor)) return;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
  }
  // The width column `column` (0 on) needs for its widest cell.
  int WidestCell(int column) const { return sizeHintForColumn(column); }
};

// Check-box cells store 0 or 1 and drop-down cells store the option number, and both spell it as
// an integer. Example: 5 put into a check-box cell gives number 1 and text "1". Other columns
// format the number, with an empty `format` falling back to the column's own format; a text column
// formats it as a double.
void PutCellNumber(const char* call, int grid_id, int column, int row, double value, const std::string& format) {
  Field* grid = ResolveGrid(grid_id, call);
  if (!grid || !InGrid(*grid, column, row, call)) return;
  Value& cell = grid->cells[row - 1][column - 1];
  const FieldResource& kind = ColumnKind(*grid, column);
  cell.number = value;
  cell.has_number = true;
  if (kind.kind == FieldKind::kCheckBox || kind.kind == FieldKind::kDropDown) {
    if (kind.kind == FieldKind::kCheckBox) cell.number = value != 0.0 ? 1.0 : 0.0;
    cell.text = std::to_string(static_cast<int>(cell.number));
  } else {
    const FieldKind shown_as = kind.kind == FieldKind::kText ? FieldKind::kDouble : kind.kind;
    cell.text = FormatNumber(value, format.empty() ? kind.format : format, shown_as);
  }
  Changed(*grid, row, column);
}

double GetCellNumber(const char* call, int grid_id, int column, int row) {
  Field* grid = ResolveGrid(grid_id, call);
  if (!grid || !InGrid(*grid, column, row, call)) return 0.0;
  const Value& cell = grid->cells[row - 1][column - 1];
  // A cell whose text never read as a number marks the number error and gives 0.
  if (!cell.has_number) {
    MarkNumberError();
    return 0.0;
  }
  return cell.number;
}

template <typename T>
void PutColumn(const char* call, int grid_id, int column, std::span<const T> values, const std::string& format) {
  Field* grid = ResolveGrid(grid_id, call);
  if (!grid) return;
  // Only as many rows as both the grid and `values` have. Example: 10 values into 4 rows put rows
  // 1 to 4. Each cell then re-resolves the grid and checks its column.
  const int rows = std::min(static_cast<int>(values.size()), static_cast<int>(grid->cells.size()));
  for (int row = 1; row <= rows; ++row) PutCellNumber(call, grid_id, column, row, values[row - 1], format);
}

template <typename T>
void GetColumn(const char* call, int grid_id, int column, std::span<T> values) {
  Field* grid = ResolveGrid(grid_id, call);
  if (!grid) return;
  const int rows = std::min(static_cast<int>(values.size()), static_cast<int>(grid->cells.size()));
  for (int row = 1; row <= rows; ++row) {
    const double number = GetCellNumber(call, grid_id, column, row);
    if constexpr (std::is_integral_v<T>) {
      // Integer results are rounded, not cut; any cell without a number gives 0.
      values[row - 1] = static_cast<T>(std::lround(number));
    } else {
      values[row - 1] = static_cast<T>(number);
    }
  }
}

// The cell after (row, column) as the TAB key moves: along the row, then
// to the first cell of the next row; the last cell stays.
void NextCell(const Field& grid, int& row, int& column) {
  // Uses visible columns. Example: 3 visible columns and 2 rows give (1,3) → (2,1), while (2,3)
  // stays where it is.
  if (column < grid.visible_columns) {
    ++column;
  } else if (row < static_cast<int>(grid.cells.size())) {
    ++row;
    column = 1;
  }
}

// The labels of the grid's dialog that stand over some of its columns:
// the label and its first and last column (0 on).
struct LabelOver {
  QWidget* label;
  int first, last;
};

std::vector<LabelOver> LabelsOver(const Field& grid) {
  std::vector<LabelOver> labels;
  for (const auto& field : grid.owner->fields) {
    const FieldResource& r = field->resource;
    // Only labels of the grid's own dialog whose over_grid names this grid, with their 1-based
    // columns turned 0-based.
    if (r.kind == FieldKind::kLabel && r.over_grid == grid.resource.id && field->widget)
      labels.push_back({field->widget, r.over_first - 1, r.over_last - 1});
  }
  return labels;
}

// The left edge and the width of the columns first..last that are shown,
// in the header's own places (a hidden column has no width); the width 0
// when none is shown.
std::pair<int, int> ShownSpan(const QHeaderView* header, int first, int last) {
  // Hidden sections add no width, so `left` keeps moving until a shown column is counted. Example:
  // columns 1 to 3 with column 1 hidden start at column 2's position. Columns beyond the header's
  // count are skipped.
  int left = 0, width = 0;
  for (int c = std::max(0, first); c <= std::min(last, header->count() - 1); ++c) {
    if (width == 0) left = header->sectionViewportPosition(c);
    width += header->sectionSize(c);
  }
  return {left, width};
}

// Keeps each label over its columns: out of the dialog's layout, which
// keeps its room with a spacer, and moved when the column headings move
// (the grid's first place, a move in the dialog, wider row labels), when
// a column changes its width and when the grid scrolls.
class LabelsOverColumns : public QObject {
 public:
  // Parented to the table, so it is destroyed with it.
  LabelsOverColumns(Field& grid, QTableWidget* table) : QObject(table), grid_(grid), table_(table) {
    // Qt moves the headings whenever it lays out the grid, in the dialog
    // or inside the grid: their moves are all that is watched.
    table->horizontalHeader()->installEventFilter(this);
    QObject::connect(table->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { Place(); });
    QObject::connect(table->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { Place(); });
  }

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Move) Place();
    // Returns false so that the header still handles its own moves.
    return false;
  }

  void Place() {
    // The engine lays out every dialog and page in a grid layout.
    QWidget* container = table_->parentWidget();
    auto* layout = static_cast<QGridLayout*>(container->layout());
    const QHeaderView* header = table_->horizontalHeader();
    for (const LabelOver& over : LabelsOver(grid_)) {
      const int height = over.label->sizeHint().height();
      // On the first Place the label is still in the layout. It is replaced by a fixed-height
      // spacer in the same cell, so the layout keeps its room. Later calls find no index and only
      // move the label.
      if (const int index = layout->indexOf(over.label); index >= 0) {
        int row = 0, column = 0, rows = 1, columns = 1;
        layout->getItemPosition(index, &row, &column, &rows, &columns);
        layout->removeWidget(over.label);
        layout->addItem(new QSpacerItem(0, height, QSizePolicy::Minimum, QSizePolicy::Fixed), row, column, rows,
                        columns);
        static_cast<QLabel*>(over.label)->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
      }
      const auto [left, width] = ShownSpan(header, over.first, over.last);
      const QPoint at = header->mapTo(container, QPoint(left, 0));
      // On the grid's headings, inside the room its spacer keeps.
      over.label->setGeometry(at.x(), std::max(0, table_->y() - height), width, height);
    }
  }

 private:
  Field& grid_;
  QTableWidget* table_;
};

// A column under a label wider than its columns grows by the difference;
// a grid shown whole keeps room for all its rows and columns.
void FitToLabelsAndCells(Field& grid, QTableWidget* table) {
  // The last shown column under a label that needs more width grows by the shortfall. Example: a
  // label 120 wide over columns shown 100 wide widens its last shown column by 20.
  QHeaderView* header = table->horizontalHeader();
  for (const LabelOver& over : LabelsOver(grid)) {
    const auto [left, width] = ShownSpan(header, over.first, over.last);
    const int need = over.label->sizeHint().width();
    int last = std::min(over.last, header->count() - 1);
    while (last >= over.first && header->isSectionHidden(last)) --last;
    if (width > 0 && width < need) header->resizeSection(last, header->sectionSize(last) + need - width);
  }
  if (grid.resource.whole) {
    // A grid shown whole asks for room for both frame edges, the row headings and every column's
    // width, and for the heading and every row's height.
    const int frame = 2 * table->frameWidth();
    table->setMinimumSize(frame + table->verticalHeader()->sizeHint().width() + header->length(),
                          frame + header->sizeHint().height() + table->verticalHeader()->length());
  }
  // The labels are placed again, since the widths and size may have changed.
  for (QObject* child : table->children())
    if (auto* labels = dynamic_cast<LabelsOverColumns*>(child)) labels->Place();
}

// A grid shown whole shows every cell's text on one line, whole: a
// column narrower than its widest text grows to it.
void KeepCellWhole(Field& grid, QTableWidget* table, int column) {
  auto* kit_table = dynamic_cast<KitTable*>(table);
  // Only KitTable reports its widest cell.
  if (!kit_table) return;
  QHeaderView* header = table->horizontalHeader();
  const int need = kit_table->WidestCell(column - 1);
  if (need <= header->sectionSize(column - 1)) return;
  header->resizeSection(column - 1, need);
  // A wider column can change the labels' places and the minimum size of a grid shown whole.
  FitToLabelsAndCells(grid, table);
}

}  // namespace

// Builds one column for each field of the row template, with that field's range, and a row per
// resource row. Without a template or fields, the program ends with a controlled exit.
QWidget* BuildGrid(Field& grid, QWidget* parent) {
  const DialogResource* row_template = FindDialog(grid.resource.row_template);
  if (!row_template || row_template->fields.empty()) {
    ControlledExit(2, "Grid " + std::to_string(grid.resource.id) + " has no row template.");
  }
  for (const FieldResource& column : row_template->fields) {
    GridColumn c;
    c.kind = column;
    c.has_range = column.has_range;
    c.low = column.low;
    c.high = column.high;
    grid.columns.push_back(c);
  }
  Resize(grid, grid.resource.rows, static_cast<int>(grid.columns.size()));
  auto* table = new KitTable(parent);
  if (grid.resource.whole) table->setWordWrap(false);
  // Room for 200 pixels of rows, or for all the rows of a short grid.
  constexpr int kGridLeastHeight = 200;
  // Example with 5 rows of 30 pixels, a 25-pixel heading and a 2-pixel frame: 25 + 4 + 150 = 179.
  // That is below 200, so the grid asks for 179.
  const int all_rows = table->horizontalHeader()->sizeHint().height() + 2 * table->frameWidth() +
                       grid.resource.rows * table->verticalHeader()->defaultSectionSize();
  table->setMinimumHeight(std::min(kGridLeastHeight, all_rows));
  // A dialog sized by its fields gives the grid room for all its cells.
  table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
  // One watcher serves all the labels over this grid, and is made only if at least one label
  // exists.
  for (const auto& field : grid.owner->fields) {
    if (field->resource.kind == FieldKind::kLabel && field->resource.over_grid == grid.resource.id) {
      new LabelsOverColumns(grid, table);
      break;
    }
  }
  Field* f = &grid;
  QObject::connect(table, &QTableWidget::currentCellChanged, [f](int row, int column, int old_row, int) {
    if (row < 0 || column < 0) return;
    // The model's current cell follows every move, quiet ones included. A message is posted only
    // for a move the user makes away from a real cell.
    const int left_row = f->current_row, left_column = f->current_column;
    f->current_row = row + 1;
    f->current_column = column + 1;
    if (internal::g_quiet || old_row < 0 || (left_row == row + 1 && left_column == column + 1)) return;
    // The move announces the cell left; typing held elsewhere goes first.
    const Typing& typing = HeldTyping();
    if (typing.field == f && typing.row == left_row && typing.column == left_column) {
      DropTyping();
    } else {
      LeaveTypingFor(*f, row + 1, column + 1);
    }
    // The packed cells left and entered travel in the message's `x` and `y`.
    SendFieldChanged(f->owner, f->resource.id, f->resource.id, PackCell(left_row, left_column),
                     PackCell(row + 1, column + 1));
  });
  QObject::connect(table, &QTableWidget::itemChanged, [f](QTableWidgetItem* item) {
    if (internal::g_quiet) return;
    const int row = item->row() + 1, column = item->column() + 1;
    // Items outside the model are ignored.
    if (row > static_cast<int>(f->cells.size()) || column > static_cast<int>(f->columns.size())) return;
    Value& cell = f->cells[row - 1][column - 1];
    if (IsCheckColumn(*f, column)) {
      // A tick is stored and announced at once. Other cells are only stored and held as typing,
      // and their message comes when the cell is left.
      cell.number = item->checkState() == Qt::Checked ? 1.0 : 0.0;
      // Assigned as a character: GCC 12 warns falsely (-Wstringop-overflow) on = "1".
      cell.text.assign(1, cell.number != 0.0 ? '1' : '0');
      const int here = PackCell(row, column);
      SendFieldChanged(f->owner, f->resource.id, f->resource.id, here, here);
      return;
    }
    StoreTypedCell(*f, row, column, internal::FromQt(item->text()));
    NoteTyping(*f, row, column);
  });
  return table;
}

void CommitCellEditor(Field& grid) {
  if (auto* table = dynamic_cast<KitTable*>(grid.widget)) table->CommitEditor();
}

bool StoreTypedCell(Field& grid, int row, int column, const std::string& text) {
  const GridColumn& c = grid.columns[column - 1];
  // The column's range, which WGridRangeInteger may have set, limits what is taken.
  const bool taken = StoreTyped(c.kind, c.has_range, c.low, c.high, grid.cells[row - 1][column - 1], text);
  if (!taken) {
    TranscriptLine("dialog " + std::to_string(grid.owner->id) + " grid " + std::to_string(grid.resource.id) +
                   " cell " + std::to_string(row) + " " + std::to_string(column) + " refused " + text);
  }
  // Redrawn from the model whether or not the text was taken, so the table shows what the model
  // holds.
  RefreshCell(grid, row, column);
  return taken;
}

void ShowTypedCell(Field& grid, int row, int column, const std::string& text) {
  auto* table = qobject_cast<QTableWidget*>(grid.widget);
  // Only the widget shows the text; the model is unchanged. Drop-down cells have no item, so
  // nothing happens for them.
  QTableWidgetItem* item = table ? table->item(row - 1, column - 1) : nullptr;
  if (!item) return;
  const bool quiet = internal::g_quiet;
  internal::g_quiet = true;
  item->setText(internal::ToQt(text));
  internal::g_quiet = quiet;
}

// Rebuilds the table from the model: counts, headings, every cell, widths and the current cell.
// All of it is done quietly, so no messages are posted.
void RefreshGrid(Field& grid) {
  auto* table = qobject_cast<QTableWidget*>(grid.widget);
  if (!table) return;
  const bool quiet = internal::g_quiet;
  internal::g_quiet = true;
  const int rows = static_cast<int>(grid.cells.size());
  const int columns = static_cast<int>(grid.columns.size());
  table->setRowCount(rows);
  table->setColumnCount(columns);
  QStringList headings, row_labels;
  for (int c = 1; c <= columns; ++c) {
    const std::string& label = grid.column_labels[c - 1];
    // An empty heading falls back to the template field's label, and an empty row label falls back
    // to the row number.
    headings << internal::ToQt(label.empty() ? grid.columns[c - 1].kind.label : label);
    // Columns past visible_columns are hidden, not removed.
    table->setColumnHidden(c - 1, c > grid.visible_columns);
  }
  for (int r = 1; r <= rows; ++r) {
    const std::string& label = grid.row_labels[r - 1];
    row_labels << (label.empty() ? QString::number(r) : internal::ToQt(label));
  }
  table->setHorizontalHeaderLabels(headings);
  table->setVerticalHeaderLabels(row_labels);
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= columns; ++c) RefreshCell(grid, r, c);
  }
  // A column of check boxes needs no more than its box and heading.
  for (int c = 1; c <= columns; ++c)
    if (IsCheckColumn(grid, c)) table->resizeColumnToContents(c - 1);
  FitToLabelsAndCells(grid, table);
  // Under g_quiet, the currentCellChanged handler only records the cell and posts nothing.
  if (rows > 0 && grid.visible_columns > 0) table->setCurrentCell(grid.current_row - 1, grid.current_column - 1);
  // A grid in any state but disabled stays enabled.
  table->setEnabled(grid.state != kFieldDisabled);
  internal::g_quiet = quiet;
}

}  // namespace engine

using engine::Field;

void WGridRows(int grid_id, int rows) {
  Field* grid = engine::ResolveGrid(grid_id, "WGridRows");
  if (!grid) return;
  // The row count changes and the visible columns stay as they are.
  engine::Resize(*grid, rows, grid->visible_columns);
  engine::RefreshGrid(*grid);
}

void WGridColumns(int grid_id, int columns) {
  Field* grid = engine::ResolveGrid(grid_id, "WGridColumns");
  if (!grid) return;
  engine::Resize(*grid, static_cast<int>(grid->cells.size()), columns);
  engine::RefreshGrid(*grid);
}

void WGridLabelRow(int grid_id, int row, const std::string& label) {
  Field* grid = engine::ResolveGrid(grid_id, "WGridLabelRow");
  // A row outside the grid is ignored without a message.
  if (!grid || row < 1 || row > static_cast<int>(grid->row_labels.size())) return;
  grid->row_labels[row - 1] = label;
  engine::RefreshGrid(*grid);
}

void WGridLabelColumn(int grid_id, int column, const std::string& label) {
  Field* grid = engine::ResolveGrid(grid_id, "WGridLabelColumn");
  if (!grid || column < 1 || column > static_cast<int>(grid->column_labels.size())) return;
  grid->column_labels[column - 1] = label;
  engine::RefreshGrid(*grid);
}

void WGridRangeInteger(int grid_id, int column, int low, int high) {
  Field* grid = engine::ResolveGrid(grid_id, "WGridRangeInteger");
  if (!grid || column < 1 || column > static_cast<int>(grid->columns.size())) return;
  engine::GridColumn& c = grid->columns[column - 1];
  // The range applies to values typed later; cells already stored are not checked again.
  c.has_range = true;
  c.low = low;
  c.high = high;
}

void WGridPutString(int grid_id, int column, std::span<const std::string> values) {
  Field* grid = engine::ResolveGrid(grid_id, "WGridPutString");
  if (!grid) return;
  const int rows = std::min(static_cast<int>(values.size()), static_cast<int>(grid->cells.size()));
  // Each value goes through WGridPutCellString, so it is stored as text and read as a double where
  // it can be.
  for (int row = 1; row <= rows; ++row) WGridPutCellString(grid_id, column, row, values[row - 1]);
}
void WGridPutInteger(int grid_id, int column, std::span<const int> values) {
  // I12 holds any int, with room for 10 digits and a sign; FormatNumber trims the padding blanks.
  engine::PutColumn("WGridPutInteger", grid_id, column, values, "I12");
}
void WGridPutReal(int grid_id, int column, std::span<const float> values, const std::string& format) {
  engine::PutColumn("WGridPutReal", grid_id, column, values, format);
}
void WGridPutDouble(int grid_id, int column, std::span<const double> values, const std::string& format) {
  engine::PutColumn("WGridPutDouble", grid_id, column, values, format);
}
void WGridPutCheckBox(int grid_id, int column, std::span<const int> values) {
  // The format is unused here, because PutCellNumber spells check-box and option cells itself.
  engine::PutColumn("WGridPutCheckBox", grid_id, column, values, "");
}
void WGridPutOption(int grid_id, int column, std::span<const int> values) {
  engine::PutColumn("WGridPutOption", grid_id, column, values, "");
}
void WGridGetString(int grid_id, int column, std::span<std::string> values) {
  Field* grid = engine::ResolveGrid(grid_id, "WGridGetString");
  if (!grid) return;
  const int rows = std::min(static_cast<int>(values.size()), static_cast<int>(grid->cells.size()));
  for (int row = 1; row <= rows; ++row) WGridGetCellString(grid_id, column, row, values[row - 1]);
}
void WGridGetInteger(int grid_id, int column, std::span<int> values) {
  engine::GetColumn("WGridGetInteger", grid_id, column, values);
}
void WGridGetReal(int grid_id, int column, std::span<float> values) {
  engine::GetColumn("WGridGetReal", grid_id, column, values);
}
void WGridGetDouble(int grid_id, int column, std::span<double> values) {
  engine::GetColumn("WGridGetDouble", grid_id, column, values);
}
void WGridGetCheckBox(int grid_id, int column, std::span<int> values) {
  engine::GetColumn("WGridGetCheckBox", grid_id, column, values);
}
void WGridGetOption(int grid_id, int column, std::span<int> values) {
  engine::GetColumn("WGridGetOption", grid_id, column, values);
}

void WGridPutCellString(int grid_id, int column, int row, const std::string& value) {
  Field* grid = engine::ResolveGrid(grid_id, "WGridPutCellString");
  if (!grid || !engine::InGrid(*grid, column, row, "WGridPutCellString")) return;
  engine::Value& cell = grid->cells[row - 1][column - 1];
  // The text is stored as given. The cell has a number only when the text reads as a double.
  // Example: "12.5" stores 12.5, while "abc" leaves no number, so a later numeric read marks the
  // number error.
  cell.text = value;
  cell.has_number = engine::ParseNumber(value, FieldKind::kDouble, cell.number);
  engine::Changed(*grid, row, column);
}
void WGridPutCellInteger(int grid_id, int column, int row, int value) {
  engine::PutCellNumber("WGridPutCellInteger", grid_id, column, row, value, "I12");
}
void WGridPutCellReal(int grid_id, int column, int row, float value, const std::string& format) {
  engine::PutCellNumber("WGridPutCellReal", grid_id, column, row, value, format);
}
void WGridPutCellDouble(int grid_id, int column, int row, double value, const std::string& format) {
  engine::PutCellNumber("WGridPutCellDouble", grid_id, column, row, value, format);
}
void WGridPutCellCheckBox(int grid_id, int column, int row, int value) {
  engine::PutCellNumber("WGridPutCellCheckBox", grid_id, column, row, value, "");
}
void WGridPutCellOption(int grid_id, int column, int row, int option) {
  engine::PutCellNumber("WGridPutCellOption", grid_id, column, row, option, "");
}
void WGridGetCellString(int grid_id, int column, int row, std::string& value) {
  Field* grid = engine::ResolveGrid(grid_id, "WGridGetCellString");
  if (!grid || !engine::InGrid(*grid, column, row, "WGridGetCellString")) return;
  value = grid->cells[row - 1][column - 1].text;
}
void WGridGetCellInteger(int grid_id, int column, int row, int& value) {
  // Rounded to the nearest whole number.
  value = static_cast<int>(std::lround(engine::GetCellNumber("WGridGetCellInteger", grid_id, column, row)));
}
void WGridGetCellReal(int grid_id, int column, int row, float& value) {
  value = static_cast<float>(engine::GetCellNumber("WGridGetCellReal", grid_id, column, row));
}
void WGridGetCellDouble(int grid_id, int column, int row, double& value) {
  value = engine::GetCellNumber("WGridGetCellDouble", grid_id, column, row);
}
void WGridGetCellCheckBox(int grid_id, int column, int row, int& value) {
  // Any nonzero number reads as ticked.
  value = engine::GetCellNumber("WGridGetCellCheckBox", grid_id, column, row) != 0.0 ? 1 : 0;
}
void WGridGetCellOption(int grid_id, int column, int row, int& option) {
  // The option number is cut, not rounded.
  option = static_cast<int>(engine::GetCellNumber("WGridGetCellOption", grid_id, column, row));
}

void WGridClearCell(int grid_id, int column, int row) {
  Field* grid = engine::ResolveGrid(grid_id, "WGridClearCell");
  if (!grid || !engine::InGrid(*grid, column, row, "WGridClearCell")) return;
  engine::Value& cell = grid->cells[row - 1][column - 1];
  const int state = cell.state;
  // Value and text are cleared, but the cell keeps its state.
  cell = engine::Value();
  cell.state = state;
  engine::Changed(*grid, row, column);
}

void WGridStateCell(int grid_id, int column, int row, int state) {
  Field* grid = engine::ResolveGrid(grid_id, "WGridStateCell");
  if (!grid || !engine::InGrid(*grid, column, row, "WGridStateCell")) return;
  grid->cells[row - 1][column - 1].state = state;
  // Only redrawn: no transcript line is written.
  engine::RefreshCell(*grid, row, column);
}

void WGridSetCell(int grid_id, int column, int row) {
  Field* grid = engine::ResolveGrid(grid_id, "WGridSetCell");
  if (!grid || !engine::InGrid(*grid, column, row, "WGridSetCell")) return;
  grid->current_row = row;
  grid->current_column = column;
  if (auto* table = qobject_cast<QTableWidget*>(grid->widget)) {
    // Quiet, so the move is recorded without a message.
    internal::g_quiet = true;
    table->setCurrentCell(row - 1, column - 1);
    internal::g_quiet = false;
  }
}

void WGridPos(int packed_cell, int& column, int& row) {
  // Undoes PackCell: 773 gives row 3 and column 5.
  row = packed_cell / 256;
  column = packed_cell % 256;
}

int WInfoGrid(int grid_id, int query) {
  Field* grid = engine::ResolveGrid(grid_id, "WInfoGrid");
  if (!grid) return 0;
  switch (query) {
    // Query 1 gives the visible columns, 2 the rows, 4 the current column and 5 the current row;
    // any other query gives 0.
    case 1: return grid->visible_columns;
    case 2: return static_cast<int>(grid->cells.size());
    case 4: return grid->current_column;
    case 5: return grid->current_row;
    default: return 0;
  }
}

namespace internal {

bool ApplyGridScriptEvent(const ScriptLine& line, engine::LoadedDialog* dialog) {
  const std::string& k = line.keyword;
  const bool typed = k == "cell" || k == "typecell";
  if (!typed && k != "check") return false;
  // cell GRID ROW COL VALUE / typecell GRID ROW COL TEXT / check GRID ROW COL 0|1
  const char* form = k == "cell" ? "cell GRID ROW COL VALUE" : k == "typecell" ? "typecell GRID ROW COL TEXT"
                                                                                : "check GRID ROW COL 0|1";
  std::vector<std::string> parts;
  size_t start = 0;
  // cell and typecell keep their text to the end of the line; check drops a trailing comment.
  const std::string rest = typed ? line.rest : WithoutComment(line.rest);
  // Three words are read as grid, row and column, and the rest after one blank is the value.
  // Example: "cell 7 2 3 1.5e3" gives grid 7, row 2, column 3 and value "1.5e3".
  while (parts.size() < 3) {
    start = rest.find_first_not_of(" \t", start);
    if (start == std::string::npos) break;
    const size_t end = rest.find_first_of(" \t", start);
    parts.push_back(rest.substr(start, end - start));
    start = end == std::string::npos ? rest.size() : end + 1;
  }
  const std::string value = start < rest.size() ? rest.substr(start) : "";
  int row = 0, column = 0;
  if (parts.size() != 3 || !ParseInt(parts[1], row) || !ParseInt(parts[2], column)) ScriptMismatch(form, line);
  Field* grid = ScriptFieldOf(dialog, parts[0], line);
  if (grid->resource.kind != FieldKind::kGrid || row < 1 || row > static_cast<int>(grid->cells.size()) ||
      column < 1 || column > grid->visible_columns) {
    ScriptMismatch("a cell of a grid on the screen", line);
  }
  engine::Value& cell = grid->cells[row - 1][column - 1];
  // Only a cell in state 1 is editable; any other line is written to the transcript and has no
  // effect.
  if (cell.state != 1) {
    // A locked cell takes no typing and no tick: nothing changes.
    TranscriptLine("dialog " + std::to_string(grid->owner->id) + " grid " + std::to_string(grid->resource.id) +
                   " cell " + std::to_string(row) + " " + std::to_string(column) + " locked, refused " + value);
    return true;
  }
  const engine::GridColumn& kind = grid->columns[column - 1];
  const int here = engine::PackCell(row, column);
  if (!typed) {
    if (kind.kind.kind != FieldKind::kCheckBox || (value != "0" && value != "1")) {
      ScriptMismatch("a check-box cell and 0 or 1", line);
    }
    // A tick settles typing held elsewhere, stores 0 or 1, makes the cell current and announces
    // the cell as both left and entered.
    engine::LeaveTypingFor(*grid, row, column);
    cell.number = value == "1" ? 1.0 : 0.0;
    cell.text = value;
    engine::RefreshCell(*grid, row, column);
    grid->current_row = row;
    grid->current_column = column;
    engine::SendFieldChanged(grid->owner, grid->resource.id, grid->resource.id, here, here);
    return true;
  }
  if (kind.kind.kind == FieldKind::kCheckBox) ScriptMismatch("check for a check-box cell", line);
  if (k == "typecell") {
    // Typed, not yet left: whatever the user does next commits it.
    if (kind.kind.kind == FieldKind::kDropDown) ScriptMismatch("a cell that is typed into", line);
    // The text is held as scripted typing and shown only in the widget. The cell becomes current
    // and the grid takes its dialog's focus, and no message is sent yet.
    engine::NoteTyping(*grid, row, column);
    engine::Typing& typing = engine::HeldTyping();
    typing.scripted = true;
    typing.text = value;
    engine::ShowTypedCell(*grid, row, column, value);
    grid->current_row = row;
    grid->current_column = column;
    engine::Top(grid->owner)->focus = grid->resource.id;
    return true;
  }
  const engine::Typing& held = engine::HeldTyping();
  // The held typing is dropped because this line's value replaces it.
  if (held.field == grid && held.row == row && held.column == column) engine::DropTyping();  // typed afresh
  engine::LeaveTypingFor(*grid, row, column);
  engine::StoreTypedCell(*grid, row, column, value);
  int next_row = row, next_column = column;
  // The current cell moves on as TAB would. Example: with 3 visible columns, a value in cell (2,3)
  // moves to (3,1) when there is a row 3. The message names the cell left and the next cell.
  engine::NextCell(*grid, next_row, next_column);
  grid->current_row = next_row;
  grid->current_column = next_column;
  engine::SendFieldChanged(grid->owner, grid->resource.id, grid->resource.id, here,
                           engine::PackCell(next_row, next_column));
  return true;
}

}  // namespace internal
}  // namespace kit
