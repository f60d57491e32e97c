// The script's dialog lines: buttons, fields, typing, radio buttons,
// options, focus and tab pages named by a scripted session.
#include "kit/dialogs/dialog.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <algorithm>

#include "kit/dialogs/dialog_parts.h"
#include "kit/graphics/graphics_internal.h"

namespace kit {
namespace engine {
namespace {

// The field after `field` in the order the TAB key follows, in the dialog
// holding it.
int NextFocusField(Field* field) {
  // Walks the owner's fields from the one after `field`, wrapping round: with n fields, steps 1 to
  // n visit every other field and then `field` itself. Example: four fields, `field` at index 2,
  // so the order tried is 3, 0, 1, 2.
  auto& fields = field->owner->fields;
  const auto self = std::find_if(fields.begin(), fields.end(), [field](auto& f) { return f.get() == field; });
  const size_t start = static_cast<size_t>(self - fields.begin());
  for (size_t step = 1; step <= fields.size(); ++step) {
    Field* candidate = fields[(start + step) % fields.size()].get();
    if (TakesFocus(*candidate)) return candidate->resource.id;
  }
  // Reached only when none of the fields takes the focus, `field` included.
  return field->resource.id;
}

// The dialog the user sees on top, for script lines.
LoadedDialog* ScriptDialog(const internal::ScriptLine& line) {
  // A running modal show takes every script line, whatever else is on the screen.
  if (registry().modal) return registry().modal;
  // The last id in shown_order is the dialog on top, so the walk runs from the back and skips ids
  // that Find no longer resolves.
  for (auto it = registry().shown_order.rbegin(); it != registry().shown_order.rend(); ++it) {
    if (LoadedDialog* dialog = Find(*it)) return dialog;
  }
  internal::ScriptMismatch("a dialog on the screen", line);
}

Field* ScriptField(LoadedDialog* dialog, const std::string& id_text, const internal::ScriptLine& line,
                   bool must_be_enabled = true) {
  int id = 0;
  // An id that is not a whole number counts as an unknown field.
  Field* field = internal::ParseInt(id_text, id) ? ResolveIn(dialog, id) : nullptr;
  if (!field) internal::ScriptMismatch("a field of dialog " + std::to_string(dialog->id), line);
  // With `must_be_enabled` false, a field in any state passes, as the focus line needs.
  if (must_be_enabled && field->state != kFieldEnabled) {
    internal::ScriptMismatch("an enabled field " + id_text + " of dialog " + std::to_string(dialog->id), line);
  }
  return field;
}

// Splits on blanks and tabs into at most `max_parts` parts. The last part is everything after the
// one blank that ends the part before it, so its inner blanks, and any further leading blank, are
// kept. Example with 2: "7 a b" gives "7" and "a b"; "7" gives just "7"; a blank line gives
// nothing.
std::vector<std::string> Split(const std::string& text, size_t max_parts) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (parts.size() + 1 < max_parts) {
    start = text.find_first_not_of(" \t", start);
    if (start == std::string::npos) return parts;
    const size_t end = text.find_first_of(" \t", start);
    parts.push_back(text.substr(start, end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
  if (start < text.size()) parts.push_back(text.substr(start));
  return parts;
}

}  // namespace
}  // namespace engine

using engine::Field;
using engine::LoadedDialog;

namespace internal {

// Lets the grid's script lines in grid.cpp find their grid by the same rules as the dialog lines.
Field* ScriptFieldOf(LoadedDialog* dialog, const std::string& id_text, const ScriptLine& line,
                     bool must_be_enabled) {
  return engine::ScriptField(dialog, id_text, line, must_be_enabled);
}

// Returns false for any other keyword so that the caller can try other handlers. The grid keywords
// cell, typecell and check pass this filter and are handed to ApplyGridScriptEvent at the end.
bool ApplyDialogScriptEvent(const ScriptLine& line) {
  const std::string& k = line.keyword;
  if (k != "button" && k != "field" && k != "radio" && k != "option" && k != "focus" && k != "cell" &&
      k != "check" && k != "tab" && k != "type" && k != "typecell") {
    return false;
  }
  LoadedDialog* dialog = engine::ScriptDialog(line);
  // `top` holds the focus that the focus and field lines move.
  LoadedDialog* top = engine::Top(dialog);
  if (k == "button") {
    const std::string id_text = WithoutComment(line.rest);
    int id = 0;
    if (!ParseInt(id_text, id)) ScriptMismatch("button ID", line);
    // A dialog without a field 2 still takes button 2, so a script can press Escape in any dialog
    // on the screen.
    if (id == 2 && !engine::ResolveIn(dialog, 2)) {  // Escape
      engine::SendPushButton(dialog, 2);
      return true;
    }
    Field* button = engine::ScriptField(dialog, id_text, line);
    if (button->resource.kind != FieldKind::kPushButton) ScriptMismatch("a push button", line);
    // Sent for the dialog that holds the button, which may be a page; SendPushButton raises it to
    // the page's top dialog.
    engine::SendPushButton(button->owner, id);
    return true;
  }
  if (k == "focus") {
    // A display-only field takes the focus too (it can be clicked into).
    Field* field = engine::ScriptField(dialog, WithoutComment(line.rest), line, false);
    if (!engine::TakesFocus(*field)) ScriptMismatch("a field that takes the focus", line);
    // TypingBeforeFocusMove runs while `left` is still the focus, so the commit of what was typed
    // comes before the focus changes. No message is sent when the focus stays on the same field.
    const int left = top->focus;
    engine::TypingBeforeFocusMove(left, *field);
    top->focus = field->resource.id;
    if (left != field->resource.id) engine::SendFieldChanged(field->owner, left, field->resource.id);
    return true;
  }
  if (k == "radio") {
    Field* field = engine::ScriptField(dialog, WithoutComment(line.rest), line);
    if (field->resource.kind != FieldKind::kRadioButton) ScriptMismatch("a radio button", line);
    // Typing held for another field is settled before the radio button's own message.
    engine::LeaveTypingFor(*field);
    engine::SelectRadio(field);
    // A radio button's message names it both as the field left and as the field entered.
    engine::SendFieldChanged(field->owner, field->resource.id, field->resource.id);
    return true;
  }
  if (k == "option") {
    // "option ID N" is split into the field id and the option number N, which StoreTyped checks
    // against the drop-down list.
    const std::vector<std::string> parts = engine::Split(WithoutComment(line.rest), 2);
    if (parts.size() != 2) ScriptMismatch("option ID N", line);
    Field* field = engine::ScriptField(dialog, parts[0], line);
    // A wrong kind and a refused option number are reported as the same mismatch.
    if (field->resource.kind != FieldKind::kDropDown ||
        !engine::StoreTyped(field->resource, false, 0, 0, field->value, parts[1])) {
      ScriptMismatch("a drop-down list and one of its option numbers", line);
    }
    engine::LeaveTypingFor(*field);
    engine::Refresh(*field);
    engine::SendFieldChanged(field->owner, field->resource.id, field->resource.id);
    return true;
  }
  if (k == "tab") {
    const std::vector<std::string> parts = engine::Split(WithoutComment(line.rest), 2);
    int page = 0;
    if (parts.size() != 2 || !ParseInt(parts[1], page)) ScriptMismatch("tab ID PAGE", line);
    Field* field = engine::ScriptField(dialog, parts[0], line);
    if (field->resource.kind != FieldKind::kTab) ScriptMismatch("a tab control", line);
    // The page may be given as one of the control's page ids or as its 1-based position. Example:
    // with pages {10, 20, 30}, both "tab 5 20" and "tab 5 2" choose page 20, and "tab 5 4" is a
    // mismatch.
    if (std::find(field->pages.begin(), field->pages.end(), page) == field->pages.end()) {
      if (page < 1 || page > static_cast<int>(field->pages.size())) ScriptMismatch("a page of the tab control", line);
      page = field->pages[page - 1];
    }
    engine::ChoosePage(*field, page);
    return true;
  }
  if (k == "type") {
    // Typed, not yet left: whatever the user does next commits it.
    const std::vector<std::string> parts = engine::Split(line.rest, 2);
    if (parts.empty()) ScriptMismatch("type ID TEXT", line);
    Field* field = engine::ScriptField(dialog, parts[0], line);
    const FieldKind kind = field->resource.kind;
    if (kind != FieldKind::kText && kind != FieldKind::kInteger && kind != FieldKind::kReal &&
        kind != FieldKind::kDouble) {
      ScriptMismatch("a text or number field", line);
    }
    // The field is recorded as holding typing, and its top dialog's focus moves to it without a
    // message.
    engine::NoteTyping(*field);
    engine::Top(field->owner)->focus = field->resource.id;
    const QString text = ToQt(parts.size() > 1 ? parts[1] : "");
    // g_quiet is raised while the script puts the text into the widget, so handlers that check it
    // ignore the change. The model is marked dirty instead of storing the value.
    g_quiet = true;
    if (auto* edit = qobject_cast<QLineEdit*>(field->widget)) edit->setText(text);
    if (auto* lines = qobject_cast<QPlainTextEdit*>(field->widget)) lines->setPlainText(text);
    g_quiet = false;
    // `dirty` marks text shown in the widget but not yet stored in the field's value.
    field->dirty = true;
    return true;
  }
  if (k == "field") {
    // As with type, the value keeps everything to the end of the line.
    const std::vector<std::string> parts = engine::Split(line.rest, 2);
    if (parts.empty()) ScriptMismatch("field ID VALUE", line);
    const std::string value = parts.size() > 1 ? parts[1] : "";
    Field* field = engine::ScriptField(dialog, parts[0], line);
    const FieldResource& r = field->resource;
    // Typing held for this same field is dropped, not committed. The value on this line replaces
    // it, and its message below is the only one sent.
    if (engine::HeldTyping().field == field) {
      engine::DropTyping();  // typed afresh and left: the message below
      field->dirty = false;
    }
    engine::LeaveTypingFor(*field);
    switch (r.kind) {
      case FieldKind::kRadioButton:
        engine::SelectRadio(field);
        engine::SendFieldChanged(field->owner, r.id, r.id);
        return true;
      case FieldKind::kCheckBox:
      case FieldKind::kDropDown:
      case FieldKind::kSpinner:
      case FieldKind::kRealSpinner:
        // Check boxes, drop-downs and spinners take the value through StoreTyped, within the
        // field's range when it has one.
        if (!engine::StoreTyped(r, r.has_range, r.low, r.high, field->value, value)) {
          ScriptMismatch("a value field " + parts[0] + " takes", line);
        }
        // Spinners rewrite their text from the stored number. Example: a real spinner without a
        // format given "2.50" shows "2.5", because FormatNumber prints six significant digits.
        if (r.kind == FieldKind::kRealSpinner || r.kind == FieldKind::kSpinner) {
          field->value.text = engine::FormatNumber(field->value.number, r.format, r.kind);
        }
        engine::Refresh(*field);
        engine::SendFieldChanged(field->owner, r.id, r.id);
        return true;
      case FieldKind::kText:
      case FieldKind::kInteger:
      case FieldKind::kReal:
      case FieldKind::kDouble: {
        // Text and number fields are stored as typed and then left. The focus moves on as the TAB
        // key would, and the message names the field left and the next field.
        engine::TakeTyped(*field, value);
        engine::Refresh(*field);
        const int next = engine::NextFocusField(field);
        top->focus = next;
        engine::SendFieldChanged(field->owner, r.id, next);
        return true;
      }
      default:
        ScriptMismatch("a field that takes a value", line);
    }
  }
  return ApplyGridScriptEvent(line, dialog);
}

}  // namespace internal
}  // namespace kit
