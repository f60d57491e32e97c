// Showing dialogs (modal, or served by WMessage), and what the user does in
// them as messages: buttons, fields left, tab pages chosen.
#include "kit/dialogs/dialog.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QTabWidget>
#include <algorithm>

#include "kit/dialogs/dialog_parts.h"
#include "kit/graphics/graphics_internal.h"
#include "kit/session/session.h"

namespace kit {
namespace engine {

// Any field kind not listed here takes the focus in any state other than 0, display-only fields
// among them.
bool TakesFocus(const Field& field) {
  switch (field.resource.kind) {
    case FieldKind::kLabel:
    case FieldKind::kGroupBox:
    case FieldKind::kPicture:
    case FieldKind::kTab:
      return false;
    default:
      return field.state != 0;
  }
}

// Outside a modal show of its top dialog, the page change is posted as kTabChanged. On success
// only the Qt widget moves, and page_shown is set later by TabChangeTaken. If the post fails, or
// during a modal show, the model changes at once.
void ChoosePage(Field& tab, int page) {
  LoadedDialog* top = Top(tab.owner);
  if (registry().modal != top) {
    MessageRecord record;
    record.win = top->id;
    record.value1 = tab.resource.id;
    record.value2 = page;
    if (internal::PostEvent(kTabChanged, record)) {
      if (auto* tabs = qobject_cast<QTabWidget*>(tab.widget)) {
        const auto at = std::find(tab.pages.begin(), tab.pages.end(), page);
        // g_quiet is saved and restored rather than cleared, because the caller may already be
        // quiet.
        const bool quiet = internal::g_quiet;
        internal::g_quiet = true;
        // The widget index is the position of the page id within `pages`.
        tabs->setCurrentIndex(static_cast<int>(at - tab.pages.begin()));
        internal::g_quiet = quiet;
      }
      return;
    }
  }
  tab.page_shown = page;
  Refresh(tab);
}

namespace {

// Sets `modal` and runs until a button sets modal_exit. In script mode this means reading lines;
// otherwise it means processing Qt events. The typed values are then committed while `modal` is
// still set, and only after that is the dialog hidden.
void RunModal(LoadedDialog* dialog) {
  const internal::EventLoopFrame frame;
  registry().modal = dialog;
  dialog->modal_exit = 0;
  if (internal::ScriptMode()) {
    while (dialog->modal_exit == 0) {
      const internal::ScriptLine line = internal::NextScriptLine();
      if (line.keyword == "close") {
        // close ends the show as button 2 does.
        dialog->modal_exit = 2;
        continue;
      }
      // F1 reaches a modal dialog; the windows' menus do not.
      if (int key = 0; line.keyword == "key" && internal::ParseInt(internal::WithoutComment(line.rest), key) &&
                       key == internal::kHelpKey) {
        internal::OpenDialogHelp();
        continue;
      }
      internal::g_from_script = true;
      // The menu, key and line keywords belong to windows, which a modal dialog keeps from the
      // user, so they are refused here.
      const bool applied = line.keyword != "menu" && line.keyword != "key" && line.keyword != "line" &&
                           internal::ApplyDialogScriptEvent(line);
      internal::g_from_script = false;
      if (!applied) {
        internal::ScriptMismatch("a line for the modal dialog " + std::to_string(dialog->id) +
                                     " (button, field, type, radio, option, focus, cell, typecell, check, tab, "
                                     "close)",
                                 line);
      }
    }
  } else {
    // SendPushButton ends this loop by setting modal_exit when a button of the modal dialog is
    // pressed.
    dialog->widget->setWindowModality(Qt::ApplicationModal);
    dialog->widget->show();
    internal::PresentWaitingWindow();
    while (dialog->modal_exit == 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  // What was typed is kept; a modal dialog sends no field messages.
  for (auto& [id, loaded] : registry().loaded) {
    // Covers the dialog and every page whose top dialog it is.
    if (Top(loaded.get()) != dialog) continue;
    for (auto& field : loaded->fields) {
      if (field->resource.kind == FieldKind::kGrid) CommitCellEditor(*field);
    }
  }
  if (registry().typing.field && Top(registry().typing.field->owner) == dialog) CommitTyping(0);
  // Cleared only after the commits above, so that SendFieldChanged still sees the modal show and
  // posts nothing for them.
  registry().modal = nullptr;
  // The closing button becomes the answer that WInfoDialog(1) gives.
  registry().last_button = dialog->modal_exit;
  for (auto& field : dialog->fields) Sync(*field);
  dialog->widget->hide();
  dialog->shown = false;
  auto& order = registry().shown_order;
  // Removed from shown_order so ScriptDialog and ShownDialogs stop seeing it.
  order.erase(std::remove(order.begin(), order.end(), dialog->id), order.end());
}

}  // namespace

// The message names the top dialog, even for a field on a page. For a grid, `x` and `y` carry the
// packed cells left and entered.
void SendFieldChanged(LoadedDialog* dialog, int left, int entered, int x, int y) {
  LoadedDialog* top = Top(dialog);
  if (registry().modal == top) return;  // a modal dialog's changes are read at its end
  MessageRecord record;
  record.win = top->id;
  record.value1 = left;
  record.value2 = entered;
  record.x = x;
  record.y = y;
  internal::PostEvent(kFieldChanged, record);
}

void SendPushButton(LoadedDialog* dialog, int button) {
  LoadedDialog* top = Top(dialog);
  // Recorded in every case, so that WInfoDialog(1) reports the last button pressed.
  registry().last_button = button;
  if (registry().modal == top) {
    top->modal_exit = button;
    return;
  }
  // The fields are synced before posting, so the program reads current values when it takes the
  // message. The focused field travels in value2.
  for (auto& field : top->fields) Sync(*field);
  MessageRecord record;
  record.win = top->id;
  record.value1 = button;
  record.value2 = top->focus;
  internal::PostEvent(kPushButton, record);
}

// Packs a cell as row × 256 + column; WGridPos unpacks it. Example: row 3, column 5 gives 773.
// Unpacking is exact for columns 0 to 255.
int PackCell(int row, int column) { return row * 256 + column; }

}  // namespace engine

using engine::Field;
using engine::LoadedDialog;

// Shows the top dialog of the current dialog. Its id is moved to the end of shown_order without a
// duplicate, and it takes the focus field given or the first field that takes the focus. Type 1
// runs a modal show and returns only when it closes.
void WDialogShow(int x, int y, int focus_field, int type) {
  LoadedDialog* dialog = engine::Top(engine::Current());
  if (!dialog) return;
  auto* window = static_cast<QDialog*>(dialog->widget);
  if (const DialogResource* resource = FindDialog(dialog->id)) {
    internal::FitDialogToScreen(window, resource->width, resource->height, x, y);
  }
  dialog->shown = true;
  dialog->show_type = type;
  auto& order = engine::registry().shown_order;
  order.erase(std::remove(order.begin(), order.end(), dialog->id), order.end());
  order.push_back(dialog->id);
  // Stays 0 when the dialog has no field that takes the focus.
  dialog->focus = 0;
  if (focus_field != 0) {
    dialog->focus = focus_field;
  } else {
    for (auto& field : dialog->fields) {
      if (engine::TakesFocus(*field)) {
        dialog->focus = field->resource.id;
        break;
      }
    }
  }
  TranscriptLine("dialog " + std::to_string(dialog->id) + ": shown");
  internal::NoteFront(window);
  if (type == 1) {
    engine::RunModal(dialog);
    return;
  }
  // Quiet while the window appears and takes its focus, so handlers that check g_quiet ignore
  // both.
  internal::g_quiet = true;
  window->show();
  if (Field* focus = engine::ResolveIn(dialog, dialog->focus); focus && focus->widget) focus->widget->setFocus();
  internal::g_quiet = false;
}

void WDialogHide() {
  LoadedDialog* dialog = engine::Top(engine::Current());
  if (!dialog) return;
  dialog->widget->hide();
  dialog->shown = false;
  auto& order = engine::registry().shown_order;
  order.erase(std::remove(order.begin(), order.end(), dialog->id), order.end());
  TranscriptLine("dialog " + std::to_string(dialog->id) + ": hidden");
}

// Query 1 gives the last button pressed and query 4 the common answer; any other query gives 0.
int WInfoDialog(int query) {
  if (query == 1) return engine::registry().last_button;
  if (query == 4) return engine::registry().common_answer;
  return 0;
}

// When the dialog engine holds an error, that error is returned before the graphics one.
int InfoError(int) {
  int error = engine::registry().last_error;
  engine::registry().last_error = kErrorNone;
  if (error == kErrorNone) error = internal::g_graphics_error;
  internal::g_graphics_error = kErrorNone;
  return error;
}

namespace internal {

void SetCommonAnswer(int answer) { engine::registry().common_answer = answer; }

DialogSnapshot SnapshotDialogs() {
  DialogSnapshot snapshot;
  for (const auto& [id, dialog] : engine::registry().loaded) {
    // Only top dialogs are recorded; pages have a parent.
    if (!dialog->parent) snapshot.dialogs.push_back({id, dialog->shown, dialog->show_type});
  }
  snapshot.current = engine::registry().current;
  return snapshot;
}

void RestoreDialogs(const DialogSnapshot& snapshot) {
  // Finds the snapshot's entry for a dialog id, or null when that dialog was not loaded at the
  // snapshot.
  auto was_loaded = [&](int id) -> const DialogSnapshot::Entry* {
    for (const auto& entry : snapshot.dialogs) {
      if (entry.id == id) return &entry;
    }
    return nullptr;
  };
  // Top dialogs loaded since the snapshot are gathered first, so the map is not walked while
  // WDialogUnload runs.
  std::vector<int> newer;
  for (const auto& [id, dialog] : engine::registry().loaded) {
    if (!dialog->parent && !was_loaded(id)) newer.push_back(id);
  }
  for (const int id : newer) WDialogUnload(id);
  for (const auto& entry : snapshot.dialogs) {
    LoadedDialog* dialog = engine::Find(entry.id);
    // Re-shows only dialogs shown at the snapshot and hidden now. A modal one (type 1) is not
    // re-shown.
    if (!dialog || !entry.shown || dialog->shown || entry.show_type == 1) continue;
    // WDialogShow shows the current dialog, so `current` is set to each entry first.
    engine::registry().current = entry.id;
    WDialogShow(-1, -1, dialog->focus, entry.show_type);
  }
  // The snapshot's current dialog is restored only if it is still loaded.
  if (engine::Find(snapshot.current)) engine::registry().current = snapshot.current;
}

// Runs when the program takes a kTabChanged message. The message is ignored unless its field is
// still a tab control with that page.
void TabChangeTaken(const MessageRecord& record) {
  Field* tab = engine::OwnField(engine::Find(record.win), record.value1);
  if (!tab || tab->resource.kind != FieldKind::kTab ||
      std::find(tab->pages.begin(), tab->pages.end(), record.value2) == tab->pages.end()) {
    return;
  }
  tab->page_shown = record.value2;
  engine::Refresh(*tab);
}

std::vector<QWidget*> ShownDialogs() {
  std::vector<QWidget*> shown;
  // In shown order, from the bottom to the top.
  for (const int id : engine::registry().shown_order) {
    if (LoadedDialog* dialog = engine::Find(id); dialog && dialog->widget) shown.push_back(dialog->widget);
  }
  return shown;
}

void PostCloseOfTopWindow() {
  MessageRecord record;
  const auto& order = engine::registry().shown_order;
  // The close request goes to the dialog on top, or to window 0 when no dialog is shown.
  record.win = order.empty() ? 0 : order.back();
  PostEvent(kCloseRequest, record);
}

}  // namespace internal
}  // namespace kit
