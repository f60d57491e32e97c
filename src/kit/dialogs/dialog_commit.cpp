// The commit of typed values: typing not yet left, its reading back and
// storing, and the field-changed message when it is left.
#include "kit/dialogs/dialog_parts.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "kit/graphics/graphics_internal.h"
#include "kit/session/session.h"

namespace kit {
namespace engine {
namespace {

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

// When the typing held is in the very field the focus leaves for another field of the same top
// dialog, it is read back and dropped without a message, because OnFocusChanged then reports that
// move itself. Any other held typing (another field, a grid, or the focus moving to another
// dialog) is committed as the focus moving to `entered`.
void TypingBeforeFocusMove(int left_id, Field& entered) {
  Field* typed = registry().typing.field;
  if (typed && typed->resource.kind != FieldKind::kGrid && typed->resource.id == left_id &&
      left_id != entered.resource.id && Top(typed->owner) == Top(entered.owner)) {
    Sync(*typed);
    DropTyping();
  } else {
    LeaveTypingFor(entered);
  }
}

// Focus changes made while g_quiet is set (refreshes, WDialogSetField) are ignored, so only the
// user's moves reach the model and send messages.
void OnFocusChanged(QWidget* old_widget, QWidget* new_widget) {
  if (internal::g_quiet) return;
  // Walking up the parents lets an inner widget, such as the editor inside a spinner or a grid,
  // count as its field.
  auto field_of = [](QWidget* widget) -> Field* {
    for (QWidget* w = widget; w; w = w->parentWidget()) {
      const auto found = registry().widget_fields.find(w);
      if (found != registry().widget_fields.end()) return found->second;
    }
    return nullptr;
  };
  Field* left = field_of(old_widget);
  Field* entered = field_of(new_widget);
  // A move to a widget that belongs to no field, or within one field, changes nothing.
  if (!entered || left == entered) return;
  LoadedDialog* top = Top(entered->owner);
  // The grid's open cell editor is stored first, so the grid's cells are up to date before the
  // message.
  if (left && left->resource.kind == FieldKind::kGrid) CommitCellEditor(*left);
  if (left) Sync(*left);
  // When the field left is in another top dialog, or in none, the field taken as left is the focus
  // last recorded for the entered dialog's top. If that is 0, no message is sent.
  const int left_id = left && Top(left->owner) == top ? left->resource.id : top->focus;
  // In script mode, the user's focus moves only touch held typing when the test takes user events.
  if (!internal::ScriptMode() || internal::TestTakesUserEvents()) TypingBeforeFocusMove(left_id, *entered);
  top->focus = entered->resource.id;
  if (left_id != 0 && left_id != entered->resource.id) SendFieldChanged(entered->owner, left_id, entered->resource.id);
}

// Only fields marked dirty and having a widget are read. The flag is cleared before reading, so a
// refused text is not read again. Multi-line text is stored with "\r\n", the form Refresh turns
// back into "\n".
void Sync(Field& field) {
  if (!field.dirty || !field.widget) return;
  field.dirty = false;
  std::string typed;
  if (auto* edit = qobject_cast<QLineEdit*>(field.widget)) {
    typed = internal::FromQt(edit->text());
  } else if (auto* lines = qobject_cast<QPlainTextEdit*>(field.widget)) {
    typed = internal::FromQt(lines->toPlainText().replace("\n", "\r\n"));
  } else {
    return;
  }
  TakeTyped(field, typed);
}

bool TakeTyped(Field& field, const std::string& text) {
  const FieldResource& r = field.resource;
  const bool taken = StoreTyped(r, r.has_range, r.low, r.high, field.value, text);
  // A refused text leaves the stored value unchanged, and Refresh puts that value back over what
  // was typed.
  if (!taken) {
    TranscriptLine("dialog " + std::to_string(field.owner->id) + " field " + std::to_string(r.id) + " refused " +
                   text);
    Refresh(field);
  }
  return taken;
}

Typing& HeldTyping() { return registry().typing; }

// Typing held elsewhere is committed first. scripted is false and text is emptied, so at the
// commit the user's typing is read from the widget.
void NoteTyping(Field& field, int row, int column) {
  LeaveTypingFor(field, row, column);
  Typing& typing = registry().typing;
  typing.field = &field;
  typing.row = row;
  typing.column = column;
  typing.scripted = false;
  typing.text.clear();
}

void LeaveTypingFor(Field& field, int row, int column) {
  Typing& typing = registry().typing;
  Field* typed = typing.field;
  // Typing held in this very field and cell stays held.
  if (!typed || (typed == &field && typing.row == row && typing.column == column)) return;
  if (typed == &field) {
    // Another cell of the same grid: the move between cells.
    typing.field = nullptr;
    if (typing.scripted) StoreTypedCell(field, typing.row, typing.column, typing.text);
    SendFieldChanged(field.owner, field.resource.id, field.resource.id, PackCell(typing.row, typing.column),
                     PackCell(row, column));
    return;
  }
  // Typing in another top dialog is committed as the focus leaving its dialog (0), not as entering
  // this field.
  CommitTyping(Top(typed->owner) == Top(field.owner) ? field.resource.id : 0);
}

void CommitTyping(int entered) {
  // The typing is copied and cleared before anything is sent, so no typing is held while the
  // commit's messages are handled.
  const Typing typing = registry().typing;
  registry().typing = Typing();
  Field* field = typing.field;
  if (!field) return;
  const int id = field->resource.id;
  if (field->resource.kind != FieldKind::kGrid) {
    Sync(*field);
    // A field of the same id on another page is no field left for here.
    SendFieldChanged(field->owner, id, entered == id ? 0 : entered);
    return;
  }
  // Rows and columns are 1-based. Columns are checked against visible_columns, not against the
  // template's column count.
  if (typing.row < 1 || typing.row > static_cast<int>(field->cells.size()) || typing.column < 1 ||
      typing.column > field->visible_columns) {
    return;  // the program removed the cell meanwhile
  }
  if (typing.scripted) StoreTypedCell(*field, typing.row, typing.column, typing.text);
  const int here = PackCell(typing.row, typing.column);
  // For a cell, the left and entered fields are both the grid, with the same cell in x and y.
  SendFieldChanged(field->owner, id, id, here, here);
}

void DropTyping() { registry().typing = Typing(); }

bool StoreTyped(const FieldResource& kind, bool has_range, double low, double high, Value& value,
                const std::string& text) {
  switch (kind.kind) {
    case FieldKind::kText:
      // Text fields always take the text, cut to max_typed when it is positive: max_typed 5 and
      // "hello world" store "hello". has_number notes whether the text also reads as a double.
      value.text = kind.max_typed > 0 ? text.substr(0, static_cast<std::size_t>(kind.max_typed)) : text;
      value.has_number = ParseNumber(value.text, FieldKind::kDouble, value.number);
      return true;
    case FieldKind::kCheckBox:
    case FieldKind::kRadioButton:
    case FieldKind::kDropDown: {
      double number = 0.0;
      if (!ParseNumber(text, FieldKind::kInteger, number)) return false;
      // Check boxes store any non-zero integer as 1. A drop-down takes 0 (none) up to the option
      // count: with 3 options, "4" is refused. The stored text is rewritten, so "+2" becomes "2".
      if (kind.kind == FieldKind::kCheckBox) number = number != 0.0 ? 1.0 : 0.0;
      if (kind.kind == FieldKind::kDropDown && (number < 0 || number > static_cast<double>(kind.options.size()))) {
        return false;
      }
      value.number = number;
      value.has_number = true;
      value.text = std::to_string(static_cast<int>(number));
      return true;
    }
    default: {
      const std::string trimmed = Trimmed(text);
      // A blank number field is accepted as having no number, so a later numeric read reports
      // kErrorNumber.
      if (trimmed.empty()) {
        value.text.clear();
        value.has_number = false;
        value.number = 0.0;
        return true;
      }
      double number = 0.0;
      if (!ParseNumber(trimmed, kind.kind, number)) return false;
      // The range is inclusive at both ends. The text is kept trimmed, not reformatted: " 1.50 "
      // stores "1.50".
      if (has_range && (number < low || number > high)) return false;
      value.number = number;
      value.has_number = true;
      value.text = trimmed;
      return true;
    }
  }
}

bool ParseNumber(const std::string& text, FieldKind kind, double& value) {
  std::string t = Trimmed(text);
  if (t.empty()) return false;
  // The leading '+' is removed because std::from_chars refuses it.
  if (t.front() == '+') t.erase(0, 1);
  if (kind == FieldKind::kInteger || kind == FieldKind::kSpinner || kind == FieldKind::kCheckBox ||
      kind == FieldKind::kRadioButton || kind == FieldKind::kDropDown) {
    long parsed = 0;
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), parsed);
    if (error != std::errc() || end != t.data() + t.size()) return false;
    // long may be wider than int, so values outside the 32-bit int range are refused here.
    if (parsed < -2147483647L - 1 || parsed > 2147483647L) return false;
    value = static_cast<double>(parsed);
    return true;
  }
  for (char& c : t) {
    // A Fortran-style D exponent is read as E: "1.5D3" reads 1500.
    if (c == 'D' || c == 'd') c = 'E';
  }
  // Limiting the characters keeps strtod from taking forms such as "inf", "nan" or hexadecimal,
  // and the whole text must be consumed.
  if (t.find_first_not_of("0123456789.eE+-") != std::string::npos) return false;
  char* end = nullptr;
  const double parsed = std::strtod(t.c_str(), &end);
  if (end != t.c_str() + t.size() || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

}  // namespace engine

using engine::Field;
using engine::LoadedDialog;

namespace internal {

// Runs before a message of `type` reaches the program. Open cell editors in every loaded dialog
// are stored first. Held typing is then committed as the focus moving to record.value1 (the button
// or tab control), but only for a push button or tab change of the same top dialog; otherwise it
// is committed as leaving the dialog.
void CommitTypingBefore(int type, const MessageRecord& record) {
  // In a real window a cell editor still open holds typing too.
  for (auto& [id, dialog] : engine::registry().loaded) {
    for (auto& field : dialog->fields) {
      if (field->resource.kind == FieldKind::kGrid) engine::CommitCellEditor(*field);
    }
  }
  const Field* typed = engine::HeldTyping().field;
  if (!typed) return;
  // The focus goes to the button or tab control of the same dialog, or
  // out of the dialog.
  const bool same_dialog = record.win == engine::Top(typed->owner)->id;
  engine::CommitTyping(same_dialog && (type == kPushButton || type == kTabChanged) ? record.value1 : 0);
}

}  // namespace internal
}  // namespace kit
