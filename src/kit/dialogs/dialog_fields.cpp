// Field values of dialogs: putting, reading back, showing them in their
// widgets, and their transcript.
#include "kit/dialogs/dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <algorithm>
#include <cmath>

#include "kit/dialogs/dialog_parts.h"
#include "kit/graphics/graphics_internal.h"
#include "kit/session/session.h"

namespace kit {
namespace engine {
namespace {

// Used by WDialogClearField: a cleared text or number field holds no number, while other kinds
// keep the number 0.
bool IsNumberKind(FieldKind kind) {
  return kind == FieldKind::kInteger || kind == FieldKind::kReal || kind == FieldKind::kDouble ||
         kind == FieldKind::kSpinner || kind == FieldKind::kRealSpinner;
}

// Radio group of `field`: consecutive radio buttons of its dialog, a new
// group starting at a button marked so or after any other field.
std::vector<Field*> RadioGroup(Field* field) {
  // The fields are walked in resource order, and at each group break the group collected so far is
  // returned if it holds `field`. For example, R1 R2 Label R3 R4 gives the groups {R1, R2} and
  // {R3, R4}, so R4 yields {R3, R4}.
  std::vector<Field*> group;
  for (auto& candidate : field->owner->fields) {
    Field* f = candidate.get();
    const bool radio = f->resource.kind == FieldKind::kRadioButton;
    if (!radio || f->resource.new_group) {
      if (std::find(group.begin(), group.end(), field) != group.end()) return group;
      group.clear();
    }
    if (radio) group.push_back(f);
  }
  return group;
}

}  // namespace

void SelectRadio(Field* field) {
  for (Field* member : RadioGroup(field)) {
    // The chosen member gets 1 and every other member of its group gets 0.
    member->value.number = member == field ? 1.0 : 0.0;
    member->value.has_number = true;
    Refresh(*member);
  }
}

void MarkNumberError() { registry().last_error = kErrorNumber; }

void Refresh(Field& field) {
  if (!field.widget) return;
  const bool quiet = internal::g_quiet;
  // The previous quiet value is restored at the end, so a nested refresh (RefreshGrid) does not
  // end an outer quiet period.
  internal::g_quiet = true;
  QWidget* widget = field.widget;
  const Value& v = field.value;
  const QString text = internal::ToQt(v.text);
  widget->setEnabled(field.state != kFieldDisabled);
  switch (field.resource.kind) {
    case FieldKind::kLabel:
    case FieldKind::kGroupBox:
      static_cast<QLabel*>(widget)->setText(text);
      break;
    case FieldKind::kPushButton:
      static_cast<QPushButton*>(widget)->setText(text);
      break;
    case FieldKind::kText:
    case FieldKind::kInteger:
    case FieldKind::kReal:
    case FieldKind::kDouble: {
      if (auto* lines = qobject_cast<QPlainTextEdit*>(widget)) {
        QString plain = text;
        // The model keeps "\r\n" line ends, while the widget uses "\n".
        lines->setPlainText(plain.replace("\r\n", "\n"));
        lines->setReadOnly(field.state == kFieldReadOnly);
        break;
      }
      auto* edit = static_cast<QLineEdit*>(widget);
      edit->setText(text);
      edit->setReadOnly(field.state == kFieldReadOnly);
      break;
    }
    case FieldKind::kSpinner:
      static_cast<QSpinBox*>(widget)->setValue(static_cast<int>(v.number));
      static_cast<QSpinBox*>(widget)->setReadOnly(field.state == kFieldReadOnly);
      break;
    case FieldKind::kRealSpinner:
      static_cast<QDoubleSpinBox*>(widget)->setValue(v.number);
      static_cast<QDoubleSpinBox*>(widget)->setReadOnly(field.state == kFieldReadOnly);
      break;
    case FieldKind::kRadioButton:
      static_cast<QRadioButton*>(widget)->setChecked(v.number != 0.0);
      // Check boxes, radio buttons and drop-downs have no read-only mode in Qt, so read-only is
      // shown as disabled.
      if (field.state == kFieldReadOnly) widget->setEnabled(false);
      break;
    case FieldKind::kCheckBox:
      static_cast<QCheckBox*>(widget)->setChecked(v.number != 0.0);
      if (field.state == kFieldReadOnly) widget->setEnabled(false);
      break;
    case FieldKind::kDropDown:
      // Option 0 becomes index -1, which shows no selection in a QComboBox.
      static_cast<QComboBox*>(widget)->setCurrentIndex(static_cast<int>(v.number) - 1);
      if (field.state == kFieldReadOnly) widget->setEnabled(false);
      break;
    case FieldKind::kTab: {
      auto* tabs = static_cast<QTabWidget*>(widget);
      const auto page = std::find(field.pages.begin(), field.pages.end(), field.page_shown);
      // The tab index follows the order of pages. A page_shown that is not among them leaves the
      // widget as it is.
      if (page != field.pages.end()) tabs->setCurrentIndex(static_cast<int>(page - field.pages.begin()));
      break;
    }
    case FieldKind::kGrid:
      RefreshGrid(field);
      break;
    case FieldKind::kPicture:
      break;
  }
  internal::g_quiet = quiet;
}

void TranscribeField(const Field& field) {
  const FieldKind kind = field.resource.kind;
  const bool by_number = kind == FieldKind::kCheckBox || kind == FieldKind::kRadioButton ||
                         kind == FieldKind::kDropDown;
  // Check boxes, radio buttons and drop-downs are transcribed by their number, other kinds by
  // their text.
  const std::string shown = by_number ? std::to_string(static_cast<int>(field.value.number)) : field.value.text;
  TranscriptLine("dialog " + std::to_string(field.owner->id) + " field " + std::to_string(field.resource.id) +
                 " = " + shown);
}

void TranscribeCell(const Field& grid, int row, int column) {
  // Row and column are 1-based.
  const Value& cell = grid.cells[row - 1][column - 1];
  const FieldKind kind = grid.columns[column - 1].kind.kind;
  const bool by_number = kind == FieldKind::kCheckBox || kind == FieldKind::kDropDown;
  const std::string shown = by_number ? std::to_string(static_cast<int>(cell.number)) : cell.text;
  TranscriptLine("dialog " + std::to_string(grid.owner->id) + " grid " + std::to_string(grid.resource.id) +
                 " cell " + std::to_string(row) + " " + std::to_string(column) + " = " + shown);
}

}  // namespace engine

using engine::Field;
using engine::LoadedDialog;

void WDialogFieldState(int field_id, int state) {
  if (Field* field = engine::Resolve(field_id, "WDialogFieldState")) {
    // The state is stored as given, and Refresh turns it into enabled and read-only settings.
    field->state = state;
    engine::Refresh(*field);
  }
}

void WDialogSetField(int field_id) {
  Field* field = engine::Resolve(field_id, "WDialogSetField");
  if (!field) return;
  // The focus is recorded on the top dialog even while the widget is hidden, and OnFocusChanged
  // later takes it as the field left.
  engine::Top(field->owner)->focus = field_id;
  if (field->widget && field->widget->isVisible()) {
    // Setting g_quiet makes OnFocusChanged ignore this move, so no message is sent.
    internal::g_quiet = true;
    field->widget->setFocus();
    internal::g_quiet = false;
  }
}

void WDialogClearField(int field_id) {
  Field* field = engine::Resolve(field_id, "WDialogClearField");
  if (!field) return;
  if (field->resource.kind == FieldKind::kGrid) {
    for (auto& row : field->cells) {
      for (engine::Value& cell : row) {
        // Each cell keeps its editable or locked state.
        const int state = cell.state;
        cell = engine::Value();
        cell.state = state;
      }
    }
  } else {
    field->value = engine::Value();
    if (field->resource.kind != FieldKind::kText && !engine::IsNumberKind(field->resource.kind)) {
      // A cleared check box, radio button or drop-down reads as number 0 (clear, option none)
      // rather than as a missing number.
      field->value.has_number = true;
    }
  }
  engine::Refresh(*field);
}

void WDialogPutString(int field_id, const std::string& text) {
  Field* field = engine::Resolve(field_id, "WDialogPutString");
  if (!field) return;
  field->value.text = text;
  // Text fields parse the text as a double, and number fields use their own kind: "12" put into an
  // integer field reads back 12, while "abc" has no number, so WDialogGetInteger gives 0 and sets
  // kErrorNumber.
  field->value.has_number = engine::ParseNumber(text, field->resource.kind == FieldKind::kText
                                                          ? FieldKind::kDouble
                                                          : field->resource.kind,
                                                field->value.number);
  // Clearing dirty keeps Sync from reading the widget's old typing back over the value put.
  field->dirty = false;
  engine::Refresh(*field);
  engine::TranscribeField(*field);
}

void WDialogGetString(int field_id, std::string& text) {
  Field* field = engine::Resolve(field_id, "WDialogGetString");
  if (!field) return;
  // Sync first, so typing the user has not yet left is included.
  engine::Sync(*field);
  text = field->value.text;
}

namespace {

void PutNumber(const char* call, int field_id, double value, const std::string& format) {
  Field* field = engine::Resolve(field_id, call);
  if (!field) return;
  field->value.number = value;
  field->value.has_number = true;
  // The full value is stored in number, and only the text is formatted, so a read gives back the
  // value put, not the text shown. The call's format wins over the field's own, and text fields
  // are formatted as doubles.
  field->value.text = engine::FormatNumber(value, format.empty() ? field->resource.format : format,
                                           field->resource.kind == FieldKind::kText ? FieldKind::kDouble
                                                                                    : field->resource.kind);
  field->dirty = false;
  engine::Refresh(*field);
  engine::TranscribeField(*field);
}

double GetNumber(const char* call, int field_id) {
  Field* field = engine::Resolve(field_id, call);
  if (!field) return 0.0;
  engine::Sync(*field);
  // A blank field, or one whose text is no number, reads 0 and sets kErrorNumber.
  if (!field->value.has_number) {
    engine::MarkNumberError();
    return 0.0;
  }
  return field->value.number;
}

}  // namespace

// Integers are always shown in format "I12", whatever the field's own format is.
void WDialogPutInteger(int field_id, int value) { PutNumber("WDialogPutInteger", field_id, value, "I12"); }
void WDialogGetInteger(int field_id, int& value) {
  // lround rounds halves away from zero: a stored 2.5 reads 3, and -2.5 reads -3.
  value = static_cast<int>(std::lround(GetNumber("WDialogGetInteger", field_id)));
}
void WDialogPutReal(int field_id, float value, const std::string& format) {
  PutNumber("WDialogPutReal", field_id, value, format);
}
void WDialogGetReal(int field_id, float& value) { value = static_cast<float>(GetNumber("WDialogGetReal", field_id)); }
void WDialogPutDouble(int field_id, double value, const std::string& format) {
  PutNumber("WDialogPutDouble", field_id, value, format);
}
void WDialogGetDouble(int field_id, double& value) { value = GetNumber("WDialogGetDouble", field_id); }

void WDialogSpinnerStep(int field_id, double small_step, double large_step) {
  Field* field = engine::Resolve(field_id, "WDialogSpinnerStep");
  if (!field) return;
  field->small_step = small_step;
  field->large_step = large_step;
  // A QSpinBox step is at least 1: a small step of 0.5 gives 1. The large step is only stored.
  if (auto* spin = qobject_cast<QSpinBox*>(field->widget)) spin->setSingleStep(std::max(1, static_cast<int>(small_step)));
  if (auto* spin = qobject_cast<QDoubleSpinBox*>(field->widget)) spin->setSingleStep(small_step);
}

void WDialogPutCheckBox(int field_id, int state) {
  Field* field = engine::Resolve(field_id, "WDialogPutCheckBox");
  if (!field) return;
  field->value.number = state != 0 ? 1.0 : 0.0;
  field->value.has_number = true;
  field->value.text = std::to_string(state != 0 ? 1 : 0);
  engine::Refresh(*field);
  engine::TranscribeField(*field);
}

void WDialogGetCheckBox(int field_id, int& state) {
  Field* field = engine::Resolve(field_id, "WDialogGetCheckBox");
  // The stored value is read without Sync, and a missing field gives 0.
  state = field && field->value.number != 0.0 ? 1 : 0;
}

void WDialogPutRadioButton(int field_id) {
  Field* field = engine::Resolve(field_id, "WDialogPutRadioButton");
  if (!field || field->resource.kind != FieldKind::kRadioButton) return;
  engine::SelectRadio(field);
  engine::TranscribeField(*field);
}

void WDialogGetRadioButton(int field_id, int& selected) {
  selected = 0;
  Field* field = engine::Resolve(field_id, "WDialogGetRadioButton");
  if (!field || field->resource.kind != FieldKind::kRadioButton) return;
  const std::vector<Field*> group = engine::RadioGroup(field);
  for (size_t i = 0; i < group.size(); ++i) {
    // The count starts at 1 within the group. It gives 0 when no member is selected, and the last
    // selected member when several are.
    if (group[i]->value.number != 0.0) selected = static_cast<int>(i) + 1;
  }
}

void WDialogPutOption(int field_id, int option) {
  Field* field = engine::Resolve(field_id, "WDialogPutOption");
  if (!field) return;
  // The option is stored unchecked, and Refresh shows it at index option - 1.
  field->value.number = option;
  field->value.has_number = true;
  field->value.text = std::to_string(option);
  engine::Refresh(*field);
  engine::TranscribeField(*field);
}

void WDialogGetMenu(int field_id, int& option) {
  Field* field = engine::Resolve(field_id, "WDialogGetMenu");
  option = field ? static_cast<int>(field->value.number) : 0;
}

void WDialogGetMenu(int field_id, int& option, std::string& text) {
  WDialogGetMenu(field_id, option);
  text.clear();
  // The text comes from the resource's option list. Option 0, or an option outside that list,
  // gives "".
  Field* field = engine::Resolve(field_id, "WDialogGetMenu");
  if (field && option >= 1 && option <= static_cast<int>(field->resource.options.size())) {
    text = field->resource.options[option - 1];
  }
}

void WDialogSetTab(int tab_field, int page_id) {
  Field* field = engine::Resolve(tab_field, "WDialogSetTab");
  // A page_id that is not among the tab's pages changes nothing. No message is sent, since Refresh
  // runs quiet.
  if (!field || std::find(field->pages.begin(), field->pages.end(), page_id) == field->pages.end()) return;
  field->page_shown = page_id;
  engine::Refresh(*field);
}

void WDialogGetTab(int tab_field, int& page_id) {
  Field* field = engine::Resolve(tab_field, "WDialogGetTab");
  // A missing tab field gives 0.
  page_id = field ? field->page_shown : 0;
}

}  // namespace kit
