// The dialog engine's model, shared by the dialog and grid calls. Each
// loaded dialog (and each tab page) holds its fields' values here; the Qt
// widgets only show them, and user edits are read back into the model.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kit/session/message.h"
#include "kit/resources/resources.h"

class QWidget;
class QDialog;
class QTableWidget;
class QTabWidget;

namespace kit::engine {

// A value of a field or cell: its text as shown and, for numbers, the full
// value put into it.
struct Value {
  std::string text;
  double number = 0.0;
  bool has_number = false;
  int state = 1;  // cells: 1 editable, 2 locked
};

struct LoadedDialog;

struct GridColumn {
  FieldResource kind;  // from the row template; its label is the heading
  bool has_range = false;
  double low = 0.0, high = 0.0;
};

struct Field {
  FieldResource resource;
  LoadedDialog* owner = nullptr;
  QWidget* widget = nullptr;
  Value value;  // text/number fields; check box, radio (1 selected), option
  int state = 1;  // kFieldDisabled, kFieldEnabled, kFieldReadOnly
  double small_step = 1.0, large_step = 10.0;
  // Grid.
  std::vector<GridColumn> columns;
  std::vector<std::vector<Value>> cells;  // [row][column]
  int visible_columns = 0;
  std::vector<std::string> row_labels, column_labels;  // "" the default
  int current_row = 1, current_column = 1;
  // Tab control: the page dialog ids and the page shown.
  std::vector<int> pages;
  int page_shown = 0;
  bool dirty = false;  // typed into, not yet read back
};

struct LoadedDialog {
  int id = 0;
  std::string title;
  LoadedDialog* parent = nullptr;  // the dialog holding this page
  QWidget* widget = nullptr;       // QDialog for a dialog, QWidget for a page
  std::vector<std::unique_ptr<Field>> fields;  // resource order
  std::vector<int> page_ids;       // pages of this dialog's tab controls
  bool shown = false;
  int show_type = 0;
  int focus = 0;
  int modal_exit = 0;  // set when a push button ends a modal show
};

// The dialog or page `id` when loaded; nullptr otherwise.
LoadedDialog* Find(int id);
// Field `id` seen from `base` (see kit/dialogs/dialog.h); nullptr when none.
Field* FindField(LoadedDialog* base, int id);
// The current dialog (nullptr when none).
LoadedDialog* Current();
// The top dialog of a page (the dialog itself for a top dialog).
LoadedDialog* Top(LoadedDialog* dialog);
// Field `id` as the current dialog resolves it; reports a missing field on
// standard error and returns nullptr.
Field* Resolve(int id, const char* call);
// A grid field; nullptr (reported) when `id` is none.
Field* ResolveGrid(int id, const char* call);

// Number display in a format (Iw, Fw.d, Ew.d, Dw.d, Gw.d; "" a plain form
// of the kind).
std::string FormatNumber(double value, const std::string& format, FieldKind kind);
// Reads a number typed by the user; false when the text is none.
bool ParseNumber(const std::string& text, FieldKind kind, double& value);

// Shows a field's or cell's value in its widget (no messages).
void Refresh(Field& field);
void RefreshGrid(Field& grid);

// What the user did, as messages (or, during a modal show, as the end of
// the show). `dialog` is the dialog holding the field.
void SendFieldChanged(LoadedDialog* dialog, int left, int entered, int x = 0, int y = 0);
void SendPushButton(LoadedDialog* dialog, int button);

// Stores a typed text into a field or cell; false when refused (not a
// number, outside the range), the value then unchanged.
bool StoreTyped(const FieldResource& kind, bool has_range, double low, double high, Value& value,
                const std::string& text);

// Stores a text typed into a text or number field; false when refused (the
// value put back on the screen and transcribed as refused).
bool TakeTyped(Field& field, const std::string& text);

// Reads back what the user typed into a text or number field not yet left;
// a text the field refuses is put back and transcribed as refused.
void Sync(Field& field);

// Typing the user has not yet left: a text or number field, or a cell of
// a grid. A button, a tab switch, a close request, a menu command or a
// move of the focus commits it first: the value is stored (or refused)
// and a field-changed message says the field was left (for a cell, the
// grid with that cell in x).
struct Typing {
  Field* field = nullptr;
  int row = 0, column = 0;  // the cell of a grid
  bool scripted = false;    // a script's text for the cell, stored at the commit
  std::string text;
};
// The typing held now (field nullptr: none).
Typing& HeldTyping();
// The user types into `field` (or its cell): typing held elsewhere is
// committed first, as the focus moving here.
void NoteTyping(Field& field, int row = 0, int column = 0);
// Commits typing held elsewhere than `field` (or its cell), as the focus
// moving there; typing held in that very place stays.
void LeaveTypingFor(Field& field, int row = 0, int column = 0);
// Commits the typing held as the focus moving to field `entered` of its
// dialog (0: out of the dialog).
void CommitTyping(int entered);
// Forgets the typing held: a message of the caller says it was left.
void DropTyping();
// Stores an open cell editor's text into its cell (the user's typing in
// a real window) and closes the editor.
void CommitCellEditor(Field& grid);
// Stores a text typed into a cell; false when refused (put back and
// transcribed).
bool StoreTypedCell(Field& grid, int row, int column, const std::string& text);
// Shows `text` in a cell as typed, not yet stored.
void ShowTypedCell(Field& grid, int row, int column, const std::string& text);

// Creates the grid's table widget.
QWidget* BuildGrid(Field& grid, QWidget* parent);

// A field or cell read as a number held none (InfoError).
void MarkNumberError();

// Grid cell position packing for message records.
int PackCell(int row, int column);

// Transcript of a put.
void TranscribeField(const Field& field);
void TranscribeCell(const Field& grid, int row, int column);

}  // namespace kit::engine

namespace kit::internal {
struct ScriptLine;
// Field `id_text` of `dialog` named by a script line; a field that is not
// there (or not enabled, when `must_be_enabled`) ends the session as a
// mismatch.
engine::Field* ScriptFieldOf(engine::LoadedDialog* dialog, const std::string& id_text, const ScriptLine& line,
                             bool must_be_enabled = true);
// The grid lines of the script (cell, check) for `dialog`; false for others.
bool ApplyGridScriptEvent(const ScriptLine& line, engine::LoadedDialog* dialog);
}  // namespace kit::internal
