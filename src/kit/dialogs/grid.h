// Grids of dialogs: rows of cells whose columns come from a row-template
// dialog (its fields, in order, are the columns: text, integer, real,
// double, check box or drop-down list). Columns and rows are numbered from
// 1; cell calls take the column before the row.
//
// Numeric cells keep the full value put into them; only the display is
// formatted, and a value is re-read from its text only when the user edits
// that cell. A check-box cell put with any non-zero value reads back 1.
// Cell states: 1 editable, 2 locked (shown, not editable).
#pragma once
#include <span>
#include <string>

namespace kit {

// Number of rows, and of columns (columns beyond the template repeat the
// template's last column; fewer columns hide the rest).
void WGridRows(int grid, int rows);
void WGridColumns(int grid, int columns);

// Labels at the left of a row and above a column.
void WGridLabelRow(int grid, int row, const std::string& label);
void WGridLabelColumn(int grid, int column, const std::string& label);

// Range of an integer column (a typed value outside it is refused).
void WGridRangeInteger(int grid, int column, int low, int high);

// Whole columns, from row 1 on (as many rows as values, at most the rows
// of the grid). `format` "" takes the column's own.
void WGridPutString(int grid, int column, std::span<const std::string> values);
void WGridPutInteger(int grid, int column, std::span<const int> values);
void WGridPutReal(int grid, int column, std::span<const float> values, const std::string& format = "");
void WGridPutDouble(int grid, int column, std::span<const double> values, const std::string& format = "");
void WGridPutCheckBox(int grid, int column, std::span<const int> values);
void WGridPutOption(int grid, int column, std::span<const int> values);
void WGridGetString(int grid, int column, std::span<std::string> values);
void WGridGetInteger(int grid, int column, std::span<int> values);
void WGridGetReal(int grid, int column, std::span<float> values);
void WGridGetDouble(int grid, int column, std::span<double> values);
void WGridGetCheckBox(int grid, int column, std::span<int> values);
void WGridGetOption(int grid, int column, std::span<int> values);

// Single cells.
void WGridPutCellString(int grid, int column, int row, const std::string& value);
void WGridPutCellInteger(int grid, int column, int row, int value);
void WGridPutCellReal(int grid, int column, int row, float value, const std::string& format = "");
void WGridPutCellDouble(int grid, int column, int row, double value, const std::string& format = "");
void WGridPutCellCheckBox(int grid, int column, int row, int value);
void WGridPutCellOption(int grid, int column, int row, int option);
void WGridGetCellString(int grid, int column, int row, std::string& value);
void WGridGetCellInteger(int grid, int column, int row, int& value);
void WGridGetCellReal(int grid, int column, int row, float& value);
void WGridGetCellDouble(int grid, int column, int row, double& value);
void WGridGetCellCheckBox(int grid, int column, int row, int& value);
void WGridGetCellOption(int grid, int column, int row, int& option);
void WGridClearCell(int grid, int column, int row);

// Cell state: 1 editable, 2 locked.
void WGridStateCell(int grid, int column, int row, int state);

// Moves the grid's current cell (no message).
void WGridSetCell(int grid, int column, int row);

// Decodes a cell of a field-changed message (its x or y value).
void WGridPos(int packed_cell, int& column, int& row);

// Queries: 1 columns, 2 rows, 4 current column, 5 current row.
int WInfoGrid(int grid, int query);

}  // namespace kit
