// Dialogs from the resource table on Qt widgets: loading and layout,
// showing (modal or served by WMessage), field values, and the script's
// dialog lines.
#include "kit/dialogs/dialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "kit/dialogs/dialog_engine.h"
#include "kit/graphics/graphics_internal.h"
#include "kit/session/kit_internal.h"
#include "kit/session/session.h"

namespace kit {
namespace engine {
namespace {

struct Registry {
  std::map<int, std::unique_ptr<LoadedDialog>> loaded;  // dialogs and pages
  int current = 0;
  std::vector<int> shown_order;  // top dialogs shown, the last on top
  int last_button = 0;
  int common_answer = 0;
  int last_error = 0;
  std::map<QWidget*, Field*> widget_fields;
  bool focus_tracking = false;
  LoadedDialog* modal = nullptr;  // the dialog of a running modal show
  Typing typing;                  // typed, not yet left
};

Registry& registry() {
  static Registry r;
  return r;
}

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

bool IsNumberKind(FieldKind kind) {
  return kind == FieldKind::kInteger || kind == FieldKind::kReal || kind == FieldKind::kDouble ||
         kind == FieldKind::kSpinner || kind == FieldKind::kRealSpinner;
}

Field* OwnField(LoadedDialog* dialog, int id) {
  if (!dialog) return nullptr;
  for (auto& field : dialog->fields) {
    if (field->resource.id == id) return field.get();
  }
  return nullptr;
}

// Field `id` seen from `base`: its own fields, then the pages of its tab
// controls (the page shown first), then the dialog holding it.
Field* ResolveIn(LoadedDialog* base, int id) {
  if (!base) return nullptr;
  if (Field* own = OwnField(base, id)) return own;
  for (auto& field : base->fields) {
    if (field->resource.kind != FieldKind::kTab) continue;
    if (Field* shown = OwnField(Find(field->page_shown), id)) return shown;
    for (const int page : field->pages) {
      if (Field* other = OwnField(Find(page), id)) return other;
    }
  }
  if (base->parent) {
    if (Field* own = OwnField(base->parent, id)) return own;
    for (const int page : base->parent->page_ids) {
      if (page == base->id) continue;
      if (Field* other = OwnField(Find(page), id)) return other;
    }
  }
  return nullptr;
}

// Radio group of `field`: consecutive radio buttons of its dialog, a new
// group starting at a button marked so or after any other field.
std::vector<Field*> RadioGroup(Field* field) {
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

void SelectRadio(Field* field) {
  for (Field* member : RadioGroup(field)) {
    member->value.number = member == field ? 1.0 : 0.0;
    member->value.has_number = true;
    Refresh(*member);
  }
}

// The field after `field` in the order the TAB key follows, in the dialog
// holding it.
int NextFocusField(Field* field) {
  auto& fields = field->owner->fields;
  const auto self = std::find_if(fields.begin(), fields.end(), [field](auto& f) { return f.get() == field; });
  const size_t start = static_cast<size_t>(self - fields.begin());
  for (size_t step = 1; step <= fields.size(); ++step) {
    Field* candidate = fields[(start + step) % fields.size()].get();
    if (TakesFocus(*candidate)) return candidate->resource.id;
  }
  return field->resource.id;
}

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A dialog whose Escape key and close button become messages.
class KitDialog : public QDialog {
 public:
  explicit KitDialog(LoadedDialog* dialog) : dialog_(dialog) {}
  void reject() override { SendPushButton(dialog_, 2); }

 protected:
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    if (registry().modal == dialog_) {
      dialog_->modal_exit = 2;
      return;
    }
    MessageRecord record;
    record.win = dialog_->id;
    internal::PostEvent(kCloseRequest, record);
  }

 private:
  LoadedDialog* dialog_;
};

// The focus moves from field `left_id` to `entered` of one dialog, and the
// message of that move says that a field typed into was left; typing held
// anywhere else (a cell, another dialog) is committed by its own message.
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

void OnFocusChanged(QWidget* old_widget, QWidget* new_widget) {
  if (internal::g_quiet) return;
  auto field_of = [](QWidget* widget) -> Field* {
    for (QWidget* w = widget; w; w = w->parentWidget()) {
      const auto found = registry().widget_fields.find(w);
      if (found != registry().widget_fields.end()) return found->second;
    }
    return nullptr;
  };
  Field* left = field_of(old_widget);
  Field* entered = field_of(new_widget);
  if (!entered || left == entered) return;
  LoadedDialog* top = Top(entered->owner);
  if (left && left->resource.kind == FieldKind::kGrid) CommitCellEditor(*left);
  if (left) Sync(*left);
  const int left_id = left && Top(left->owner) == top ? left->resource.id : top->focus;
  if (!internal::ScriptMode() || internal::TestTakesUserEvents()) TypingBeforeFocusMove(left_id, *entered);
  top->focus = entered->resource.id;
  if (left_id != 0 && left_id != entered->resource.id) SendFieldChanged(entered->owner, left_id, entered->resource.id);
}

// The user shows page `page` of tab control `tab`. The program reads the
// new page when it takes the tab message, after the messages of what was
// typed on the page left; without a message, at once.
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
        const bool quiet = internal::g_quiet;
        internal::g_quiet = true;
        tabs->setCurrentIndex(static_cast<int>(at - tab.pages.begin()));
        internal::g_quiet = quiet;
      }
      return;
    }
  }
  tab.page_shown = page;
  Refresh(tab);
}

QWidget* BuildField(Field& field, QWidget* parent, LoadedDialog* dialog);

// Lays out the fields of `dialog` in `container` as rows and columns.
void BuildFields(LoadedDialog* dialog, QWidget* container) {
  auto* layout = new QGridLayout(container);
  int next_row = 0;
  for (auto& field : dialog->fields) {
    QWidget* widget = BuildField(*field, container, dialog);
    if (!widget) continue;
    field->widget = widget;
    registry().widget_fields[widget] = field.get();
    const FieldResource& r = field->resource;
    const bool wide = r.kind == FieldKind::kGrid || r.kind == FieldKind::kTab || r.kind == FieldKind::kPicture;
    const int row = r.row >= 0 ? r.row : next_row;
    const int column = r.row >= 0 ? r.column : 0;
    const int span = r.row < 0 && wide ? -1 : r.span;
    layout->addWidget(widget, row, column, 1, span);
    next_row = std::max(next_row, row + 1);
    Refresh(*field);
  }
}

void LoadInto(LoadedDialog* dialog, const DialogResource& resource) {
  dialog->title = resource.caption;
  for (const FieldResource& r : resource.fields) {
    auto field = std::make_unique<Field>();
    field->resource = r;
    field->owner = dialog;
    field->state = r.disabled ? kFieldDisabled : r.read_only ? kFieldReadOnly : kFieldEnabled;
    if (r.kind == FieldKind::kLabel || r.kind == FieldKind::kGroupBox || r.kind == FieldKind::kPushButton) {
      field->value.text = r.label;
    } else if (r.kind == FieldKind::kTab) {
      field->pages = r.pages;
      field->page_shown = r.pages.empty() ? 0 : r.pages.front();
    } else if (r.kind != FieldKind::kGrid && r.kind != FieldKind::kPicture) {
      StoreTyped(r, false, 0.0, 0.0, field->value, r.value);
      if (r.kind == FieldKind::kText) field->value.text = r.value;
    }
    dialog->fields.push_back(std::move(field));
  }
}

void Unregister(LoadedDialog* dialog) {
  if (registry().typing.field && registry().typing.field->owner == dialog) DropTyping();
  for (auto& field : dialog->fields) {
    if (field->resource.kind == FieldKind::kPicture) internal::DropPicture(dialog->id, field->resource.id);
    for (auto it = registry().widget_fields.begin(); it != registry().widget_fields.end();) {
      it = it->second == field.get() ? registry().widget_fields.erase(it) : std::next(it);
    }
  }
}

void UnloadDialog(int id) {
  LoadedDialog* dialog = Find(id);
  if (!dialog) return;
  for (const int page : dialog->page_ids) {
    if (LoadedDialog* p = Find(page)) Unregister(p);
    registry().loaded.erase(page);
  }
  Unregister(dialog);
  if (dialog->widget) {
    dialog->widget->hide();
    // Freed at once: deleteLater waits for an event loop of Qt's, which
    // the program's own loop is not, so a long batch would keep every
    // dialog it unloaded. No handler of this dialog is running: the
    // program's code is never called from one.
    delete dialog->widget;
    dialog->widget = nullptr;
  }
  auto& order = registry().shown_order;
  order.erase(std::remove(order.begin(), order.end(), id), order.end());
  registry().loaded.erase(id);
  if (registry().current == id) registry().current = order.empty() ? 0 : order.back();
}

QWidget* BuildField(Field& field, QWidget* parent, LoadedDialog* dialog) {
  const FieldResource& r = field.resource;
  Field* f = &field;
  const int char_width = parent->fontMetrics().averageCharWidth();
  switch (r.kind) {
    case FieldKind::kLabel:
      return new QLabel(parent);
    case FieldKind::kGroupBox: {
      auto* label = new QLabel(parent);
      label->setStyleSheet("font-weight: bold; border-bottom: 1px solid gray;");
      return label;
    }
    case FieldKind::kText:
    case FieldKind::kInteger:
    case FieldKind::kReal:
    case FieldKind::kDouble: {
      if (r.multi_line) {
        auto* text = new QPlainTextEdit(parent);
        text->setMinimumWidth(char_width * (r.width > 0 ? r.width + 2 : 60));
        text->setLineWrapMode(QPlainTextEdit::NoWrap);
        QObject::connect(text, &QPlainTextEdit::textChanged, [f]() {
          if (internal::g_quiet) return;
          f->dirty = true;
          NoteTyping(*f);
        });
        return text;
      }
      auto* edit = new QLineEdit(parent);
      if (r.width > 0) edit->setMinimumWidth(char_width * (r.width + 2));
      QObject::connect(edit, &QLineEdit::textEdited, [f]() {
        f->dirty = true;
        NoteTyping(*f);
      });
      QObject::connect(edit, &QLineEdit::returnPressed, [f]() { Sync(*f); });
      return edit;
    }
    case FieldKind::kSpinner: {
      auto* spin = new QSpinBox(parent);
      spin->setRange(r.has_range ? static_cast<int>(r.low) : -1000000000,
                     r.has_range ? static_cast<int>(r.high) : 1000000000);
      QObject::connect(spin, &QSpinBox::valueChanged, [f](int value) {
        if (internal::g_quiet) return;
        f->value.number = value;
        f->value.text = std::to_string(value);
        SendFieldChanged(f->owner, f->resource.id, f->resource.id);
      });
      return spin;
    }
    case FieldKind::kRealSpinner: {
      auto* spin = new QDoubleSpinBox(parent);
      spin->setRange(r.has_range ? r.low : -1e30, r.has_range ? r.high : 1e30);
      // Decimals as the format shows them (F: its own; E and G: their digits).
      const size_t point = r.format.find('.');
      spin->setDecimals(point == std::string::npos ? 4 : std::atoi(r.format.c_str() + point + 1));
      QObject::connect(spin, &QDoubleSpinBox::valueChanged, [f](double value) {
        if (internal::g_quiet) return;
        f->value.number = value;
        f->value.has_number = true;
        f->value.text = FormatNumber(value, f->resource.format, f->resource.kind);
        SendFieldChanged(f->owner, f->resource.id, f->resource.id);
      });
      return spin;
    }
    case FieldKind::kRadioButton: {
      auto* radio = new QRadioButton(internal::ToQt(r.label), parent);
      radio->setAutoExclusive(false);  // the groups are the kit's
      QObject::connect(radio, &QRadioButton::clicked, [f]() {
        if (internal::g_quiet) return;
        SelectRadio(f);
        SendFieldChanged(f->owner, f->resource.id, f->resource.id);
      });
      return radio;
    }
    case FieldKind::kCheckBox: {
      auto* box = new QCheckBox(internal::ToQt(r.label), parent);
      QObject::connect(box, &QCheckBox::clicked, [f](bool checked) {
        if (internal::g_quiet) return;
        f->value.number = checked ? 1.0 : 0.0;
        f->value.text = checked ? "1" : "0";
        SendFieldChanged(f->owner, f->resource.id, f->resource.id);
      });
      return box;
    }
    case FieldKind::kDropDown: {
      auto* combo = new QComboBox(parent);
      for (const std::string& option : r.options) combo->addItem(internal::ToQt(option));
      QObject::connect(combo, &QComboBox::activated, [f](int index) {
        if (internal::g_quiet) return;
        f->value.number = index + 1;
        f->value.text = std::to_string(index + 1);
        SendFieldChanged(f->owner, f->resource.id, f->resource.id);
      });
      return combo;
    }
    case FieldKind::kPushButton: {
      auto* button = new QPushButton(parent);
      button->setAutoDefault(false);
      button->setDefault(r.is_default);  // RETURN in the dialog presses it
      button->setFocusPolicy(Qt::TabFocus);  // a click leaves the focus where it was
      QObject::connect(button, &QPushButton::clicked, [f]() {
        if (internal::g_quiet) return;
        SendPushButton(f->owner, f->resource.id);
      });
      return button;
    }
    case FieldKind::kPicture: {
      const int width = r.width > 0 ? r.width * char_width : 400;
      return internal::MakePictureCanvas(parent, dialog->id, Top(dialog)->id, r.id, width, width * 3 / 4);
    }
    case FieldKind::kTab: {
      auto* tabs = new QTabWidget(parent);
      for (const int page_id : r.pages) {
        const DialogResource* page_resource = FindDialog(page_id);
        if (!page_resource) ControlledExit(2, "Tab page " + std::to_string(page_id) + " is not a dialog resource.");
        auto page = std::make_unique<LoadedDialog>();
        page->id = page_id;
        page->parent = dialog;
        LoadInto(page.get(), *page_resource);
        page->widget = new QWidget(tabs);
        BuildFields(page.get(), page->widget);
        tabs->addTab(page->widget, internal::ToQt(page_resource->caption));
        dialog->page_ids.push_back(page_id);
        registry().loaded[page_id] = std::move(page);
      }
      QObject::connect(tabs, &QTabWidget::currentChanged, [f](int index) {
        if (internal::g_quiet || index < 0 || index >= static_cast<int>(f->pages.size())) return;
        ChoosePage(*f, f->pages[index]);
      });
      return tabs;
    }
    case FieldKind::kGrid:
      return BuildGrid(field, parent);
  }
  return nullptr;
}

void RunModal(LoadedDialog* dialog) {
  const internal::EventLoopFrame frame;
  registry().modal = dialog;
  dialog->modal_exit = 0;
  if (internal::ScriptMode()) {
    while (dialog->modal_exit == 0) {
      const internal::ScriptLine line = internal::NextScriptLine();
      if (line.keyword == "close") {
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
    dialog->widget->setWindowModality(Qt::ApplicationModal);
    dialog->widget->show();
    internal::PresentWaitingWindow();
    while (dialog->modal_exit == 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  // What was typed is kept; a modal dialog sends no field messages.
  for (auto& [id, loaded] : registry().loaded) {
    if (Top(loaded.get()) != dialog) continue;
    for (auto& field : loaded->fields) {
      if (field->resource.kind == FieldKind::kGrid) CommitCellEditor(*field);
    }
  }
  if (registry().typing.field && Top(registry().typing.field->owner) == dialog) CommitTyping(0);
  registry().modal = nullptr;
  registry().last_button = dialog->modal_exit;
  for (auto& field : dialog->fields) Sync(*field);
  dialog->widget->hide();
  dialog->shown = false;
  auto& order = registry().shown_order;
  order.erase(std::remove(order.begin(), order.end(), dialog->id), order.end());
}

// The dialog the user sees on top, for script lines.
LoadedDialog* ScriptDialog(const internal::ScriptLine& line) {
  if (registry().modal) return registry().modal;
  for (auto it = registry().shown_order.rbegin(); it != registry().shown_order.rend(); ++it) {
    if (LoadedDialog* dialog = Find(*it)) return dialog;
  }
  internal::ScriptMismatch("a dialog on the screen", line);
}

Field* ScriptField(LoadedDialog* dialog, const std::string& id_text, const internal::ScriptLine& line,
                   bool must_be_enabled = true) {
  int id = 0;
  Field* field = internal::ParseInt(id_text, id) ? ResolveIn(dialog, id) : nullptr;
  if (!field) internal::ScriptMismatch("a field of dialog " + std::to_string(dialog->id), line);
  if (must_be_enabled && field->state != kFieldEnabled) {
    internal::ScriptMismatch("an enabled field " + id_text + " of dialog " + std::to_string(dialog->id), line);
  }
  return field;
}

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

Field* FindField(LoadedDialog* base, int id) { return ResolveIn(base, id); }

void MarkNumberError() { registry().last_error = kErrorNumber; }

LoadedDialog* Find(int id) {
  const auto found = registry().loaded.find(id);
  return found == registry().loaded.end() ? nullptr : found->second.get();
}

LoadedDialog* Current() { return Find(registry().current); }

LoadedDialog* Top(LoadedDialog* dialog) {
  while (dialog && dialog->parent) dialog = dialog->parent;
  return dialog;
}

Field* Resolve(int id, const char* call) {
  LoadedDialog* current = Current();
  Field* field = ResolveIn(current, id);
  if (!field) {
    std::fprintf(stderr, "vorn: %s: no field %d in dialog %d\n", call, id, current ? current->id : 0);
  }
  return field;
}

Field* ResolveGrid(int id, const char* call) {
  Field* field = Resolve(id, call);
  if (field && field->resource.kind != FieldKind::kGrid) {
    std::fprintf(stderr, "vorn: %s: field %d is no grid\n", call, id);
    return nullptr;
  }
  return field;
}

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
  registry().last_button = button;
  if (registry().modal == top) {
    top->modal_exit = button;
    return;
  }
  for (auto& field : top->fields) Sync(*field);
  MessageRecord record;
  record.win = top->id;
  record.value1 = button;
  record.value2 = top->focus;
  internal::PostEvent(kPushButton, record);
}

int PackCell(int row, int column) { return row * 256 + column; }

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
  if (!taken) {
    TranscriptLine("dialog " + std::to_string(field.owner->id) + " field " + std::to_string(r.id) + " refused " +
                   text);
    Refresh(field);
  }
  return taken;
}

Typing& HeldTyping() { return registry().typing; }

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
  if (!typed || (typed == &field && typing.row == row && typing.column == column)) return;
  if (typed == &field) {
    // Another cell of the same grid: the move between cells.
    typing.field = nullptr;
    if (typing.scripted) StoreTypedCell(field, typing.row, typing.column, typing.text);
    SendFieldChanged(field.owner, field.resource.id, field.resource.id, PackCell(typing.row, typing.column),
                     PackCell(row, column));
    return;
  }
  CommitTyping(Top(typed->owner) == Top(field.owner) ? field.resource.id : 0);
}

void CommitTyping(int entered) {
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
  if (typing.row < 1 || typing.row > static_cast<int>(field->cells.size()) || typing.column < 1 ||
      typing.column > field->visible_columns) {
    return;  // the program removed the cell meanwhile
  }
  if (typing.scripted) StoreTypedCell(*field, typing.row, typing.column, typing.text);
  const int here = PackCell(typing.row, typing.column);
  SendFieldChanged(field->owner, id, id, here, here);
}

void DropTyping() { registry().typing = Typing(); }

bool StoreTyped(const FieldResource& kind, bool has_range, double low, double high, Value& value,
                const std::string& text) {
  switch (kind.kind) {
    case FieldKind::kText:
      value.text = kind.max_typed > 0 ? text.substr(0, static_cast<std::size_t>(kind.max_typed)) : text;
      value.has_number = ParseNumber(value.text, FieldKind::kDouble, value.number);
      return true;
    case FieldKind::kCheckBox:
    case FieldKind::kRadioButton:
    case FieldKind::kDropDown: {
      double number = 0.0;
      if (!ParseNumber(text, FieldKind::kInteger, number)) return false;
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
      if (trimmed.empty()) {
        value.text.clear();
        value.has_number = false;
        value.number = 0.0;
        return true;
      }
      double number = 0.0;
      if (!ParseNumber(trimmed, kind.kind, number)) return false;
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
  if (t.front() == '+') t.erase(0, 1);
  if (kind == FieldKind::kInteger || kind == FieldKind::kSpinner || kind == FieldKind::kCheckBox ||
      kind == FieldKind::kRadioButton || kind == FieldKind::kDropDown) {
    long parsed = 0;
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), parsed);
    if (error != std::errc() || end != t.data() + t.size()) return false;
    if (parsed < -2147483647L - 1 || parsed > 2147483647L) return false;
    value = static_cast<double>(parsed);
    return true;
  }
  for (char& c : t) {
    if (c == 'D' || c == 'd') c = 'E';
  }
  if (t.find_first_not_of("0123456789.eE+-") != std::string::npos) return false;
  char* end = nullptr;
  const double parsed = std::strtod(t.c_str(), &end);
  if (end != t.c_str() + t.size() || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

void Refresh(Field& field) {
  if (!field.widget) return;
  const bool quiet = internal::g_quiet;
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
      if (field.state == kFieldReadOnly) widget->setEnabled(false);
      break;
    case FieldKind::kCheckBox:
      static_cast<QCheckBox*>(widget)->setChecked(v.number != 0.0);
      if (field.state == kFieldReadOnly) widget->setEnabled(false);
      break;
    case FieldKind::kDropDown:
      static_cast<QComboBox*>(widget)->setCurrentIndex(static_cast<int>(v.number) - 1);
      if (field.state == kFieldReadOnly) widget->setEnabled(false);
      break;
    case FieldKind::kTab: {
      auto* tabs = static_cast<QTabWidget*>(widget);
      const auto page = std::find(field.pages.begin(), field.pages.end(), field.page_shown);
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
  const std::string shown = by_number ? std::to_string(static_cast<int>(field.value.number)) : field.value.text;
  TranscriptLine("dialog " + std::to_string(field.owner->id) + " field " + std::to_string(field.resource.id) +
                 " = " + shown);
}

void TranscribeCell(const Field& grid, int row, int column) {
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

void WDialogLoad(int id) {
  internal::EnsureApplication();
  const DialogResource* resource = FindDialog(id);
  if (!resource) ControlledExit(2, "Dialog " + std::to_string(id) + " is not in the resource table.");
  engine::UnloadDialog(id);
  auto& registry = engine::registry();
  if (!registry.focus_tracking) {
    QObject::connect(qApp, &QApplication::focusChanged, engine::OnFocusChanged);
    registry.focus_tracking = true;
  }
  auto dialog = std::make_unique<LoadedDialog>();
  LoadedDialog* raw = dialog.get();
  raw->id = id;
  registry.loaded[id] = std::move(dialog);
  engine::LoadInto(raw, *resource);
  auto* window = new engine::KitDialog(raw);
  raw->widget = window;
  window->setWindowTitle(internal::ToQt(resource->caption));
  engine::BuildFields(raw, internal::MakeDialogContent(window));
  registry.current = id;
}

void WDialogSelect(int id) {
  if (engine::Find(id)) {
    engine::registry().current = id;
  } else {
    std::fprintf(stderr, "vorn: WDialogSelect: dialog %d is not loaded\n", id);
  }
}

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

void WDialogUnload(int id) {
  LoadedDialog* dialog = id == 0 ? engine::Top(engine::Current()) : engine::Find(id);
  if (!dialog) return;
  const int top = engine::Top(dialog)->id;
  engine::UnloadDialog(top);
  TranscriptLine("dialog " + std::to_string(top) + ": unloaded");
}

void WDialogTitle(const std::string& title) {
  LoadedDialog* dialog = engine::Top(engine::Current());
  if (!dialog) return;
  dialog->title = title;
  dialog->widget->setWindowTitle(internal::ToQt(title));
  TranscriptLine("dialog " + std::to_string(dialog->id) + ": title " + title);
}

int WInfoDialog(int query) {
  if (query == 1) return engine::registry().last_button;
  if (query == 4) return engine::registry().common_answer;
  return 0;
}

int InfoError(int) {
  int error = engine::registry().last_error;
  engine::registry().last_error = kErrorNone;
  if (error == kErrorNone) error = internal::g_graphics_error;
  internal::g_graphics_error = kErrorNone;
  return error;
}

namespace internal {
int PictureDialog(int field) {
  if (Field* found = engine::ResolveIn(engine::Current(), field)) return found->owner->id;
  return engine::registry().current;
}
}  // namespace internal

void WDialogFieldState(int field_id, int state) {
  if (Field* field = engine::Resolve(field_id, "WDialogFieldState")) {
    field->state = state;
    engine::Refresh(*field);
  }
}

void WDialogSetField(int field_id) {
  Field* field = engine::Resolve(field_id, "WDialogSetField");
  if (!field) return;
  engine::Top(field->owner)->focus = field_id;
  if (field->widget && field->widget->isVisible()) {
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
        const int state = cell.state;
        cell = engine::Value();
        cell.state = state;
      }
    }
  } else {
    field->value = engine::Value();
    if (field->resource.kind != FieldKind::kText && !engine::IsNumberKind(field->resource.kind)) {
      field->value.has_number = true;
    }
  }
  engine::Refresh(*field);
}

void WDialogPutString(int field_id, const std::string& text) {
  Field* field = engine::Resolve(field_id, "WDialogPutString");
  if (!field) return;
  field->value.text = text;
  field->value.has_number = engine::ParseNumber(text, field->resource.kind == FieldKind::kText
                                                          ? FieldKind::kDouble
                                                          : field->resource.kind,
                                                field->value.number);
  field->dirty = false;
  engine::Refresh(*field);
  engine::TranscribeField(*field);
}

void WDialogGetString(int field_id, std::string& text) {
  Field* field = engine::Resolve(field_id, "WDialogGetString");
  if (!field) return;
  engine::Sync(*field);
  text = field->value.text;
}

namespace {

void PutNumber(const char* call, int field_id, double value, const std::string& format) {
  Field* field = engine::Resolve(field_id, call);
  if (!field) return;
  field->value.number = value;
  field->value.has_number = true;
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
  if (!field->value.has_number) {
    engine::MarkNumberError();
    return 0.0;
  }
  return field->value.number;
}

}  // namespace

void WDialogPutInteger(int field_id, int value) { PutNumber("WDialogPutInteger", field_id, value, "I12"); }
void WDialogGetInteger(int field_id, int& value) {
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
  if (auto* spin = qobject_cast<QSpinBox*>(field->widget)) spin->setSingleStep(std::max(1, static_cast<int>(small_step)));
  if (auto* spin = qobject_cast<QDoubleSpinBox*>(field->widget)) spin->setSingleStep(small_step);
}

void WDialogPutCheckBox(int field_id, int state) {
  Field* field = engine::Resolve(field_id, "WDialogPutCheckBox");
  if (!field) return;
  field->value.number = state != 0 ? 1.0 : 0.0;
  field->value.has_number = true;
  field->value.text = state != 0 ? "1" : "0";
  engine::Refresh(*field);
  engine::TranscribeField(*field);
}

void WDialogGetCheckBox(int field_id, int& state) {
  Field* field = engine::Resolve(field_id, "WDialogGetCheckBox");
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
    if (group[i]->value.number != 0.0) selected = static_cast<int>(i) + 1;
  }
}

void WDialogPutOption(int field_id, int option) {
  Field* field = engine::Resolve(field_id, "WDialogPutOption");
  if (!field) return;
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
  Field* field = engine::Resolve(field_id, "WDialogGetMenu");
  if (field && option >= 1 && option <= static_cast<int>(field->resource.options.size())) {
    text = field->resource.options[option - 1];
  }
}

void WDialogSetTab(int tab_field, int page_id) {
  Field* field = engine::Resolve(tab_field, "WDialogSetTab");
  if (!field || std::find(field->pages.begin(), field->pages.end(), page_id) == field->pages.end()) return;
  field->page_shown = page_id;
  engine::Refresh(*field);
}

void WDialogGetTab(int tab_field, int& page_id) {
  Field* field = engine::Resolve(tab_field, "WDialogGetTab");
  page_id = field ? field->page_shown : 0;
}

void EndTestSessionDialogs() {
  auto& registry = engine::registry();
  std::vector<int> tops;
  for (auto& [id, dialog] : registry.loaded) {
    if (!dialog->parent) tops.push_back(id);
  }
  for (const int id : tops) engine::UnloadDialog(id);
  registry.current = 0;
  registry.shown_order.clear();
  registry.last_button = 0;
  registry.common_answer = 0;
  registry.last_error = 0;
  registry.modal = nullptr;
}

namespace internal {

Field* ScriptFieldOf(LoadedDialog* dialog, const std::string& id_text, const ScriptLine& line,
                     bool must_be_enabled) {
  return engine::ScriptField(dialog, id_text, line, must_be_enabled);
}

void SetCommonAnswer(int answer) { engine::registry().common_answer = answer; }

DialogSnapshot SnapshotDialogs() {
  DialogSnapshot snapshot;
  for (const auto& [id, dialog] : engine::registry().loaded) {
    if (!dialog->parent) snapshot.dialogs.push_back({id, dialog->shown, dialog->show_type});
  }
  snapshot.current = engine::registry().current;
  return snapshot;
}

void RestoreDialogs(const DialogSnapshot& snapshot) {
  auto was_loaded = [&](int id) -> const DialogSnapshot::Entry* {
    for (const auto& entry : snapshot.dialogs) {
      if (entry.id == id) return &entry;
    }
    return nullptr;
  };
  std::vector<int> newer;
  for (const auto& [id, dialog] : engine::registry().loaded) {
    if (!dialog->parent && !was_loaded(id)) newer.push_back(id);
  }
  for (const int id : newer) WDialogUnload(id);
  for (const auto& entry : snapshot.dialogs) {
    LoadedDialog* dialog = engine::Find(entry.id);
    if (!dialog || !entry.shown || dialog->shown || entry.show_type == 1) continue;
    engine::registry().current = entry.id;
    WDialogShow(-1, -1, dialog->focus, entry.show_type);
  }
  if (engine::Find(snapshot.current)) engine::registry().current = snapshot.current;
}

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
  for (const int id : engine::registry().shown_order) {
    if (LoadedDialog* dialog = engine::Find(id); dialog && dialog->widget) shown.push_back(dialog->widget);
  }
  return shown;
}

void PostCloseOfTopWindow() {
  MessageRecord record;
  const auto& order = engine::registry().shown_order;
  record.win = order.empty() ? 0 : order.back();
  PostEvent(kCloseRequest, record);
}

bool ApplyDialogScriptEvent(const ScriptLine& line) {
  const std::string& k = line.keyword;
  if (k != "button" && k != "field" && k != "radio" && k != "option" && k != "focus" && k != "cell" &&
      k != "check" && k != "tab" && k != "type" && k != "typecell") {
    return false;
  }
  LoadedDialog* dialog = engine::ScriptDialog(line);
  LoadedDialog* top = engine::Top(dialog);
  if (k == "button") {
    const std::string id_text = WithoutComment(line.rest);
    int id = 0;
    if (!ParseInt(id_text, id)) ScriptMismatch("button ID", line);
    if (id == 2 && !engine::ResolveIn(dialog, 2)) {  // Escape
      engine::SendPushButton(dialog, 2);
      return true;
    }
    Field* button = engine::ScriptField(dialog, id_text, line);
    if (button->resource.kind != FieldKind::kPushButton) ScriptMismatch("a push button", line);
    engine::SendPushButton(button->owner, id);
    return true;
  }
  if (k == "focus") {
    // A display-only field takes the focus too (it can be clicked into).
    Field* field = engine::ScriptField(dialog, WithoutComment(line.rest), line, false);
    if (!engine::TakesFocus(*field)) ScriptMismatch("a field that takes the focus", line);
    const int left = top->focus;
    engine::TypingBeforeFocusMove(left, *field);
    top->focus = field->resource.id;
    if (left != field->resource.id) engine::SendFieldChanged(field->owner, left, field->resource.id);
    return true;
  }
  if (k == "radio") {
    Field* field = engine::ScriptField(dialog, WithoutComment(line.rest), line);
    if (field->resource.kind != FieldKind::kRadioButton) ScriptMismatch("a radio button", line);
    engine::LeaveTypingFor(*field);
    engine::SelectRadio(field);
    engine::SendFieldChanged(field->owner, field->resource.id, field->resource.id);
    return true;
  }
  if (k == "option") {
    const std::vector<std::string> parts = engine::Split(WithoutComment(line.rest), 2);
    if (parts.size() != 2) ScriptMismatch("option ID N", line);
    Field* field = engine::ScriptField(dialog, parts[0], line);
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
    engine::NoteTyping(*field);
    engine::Top(field->owner)->focus = field->resource.id;
    const QString text = ToQt(parts.size() > 1 ? parts[1] : "");
    g_quiet = true;
    if (auto* edit = qobject_cast<QLineEdit*>(field->widget)) edit->setText(text);
    if (auto* lines = qobject_cast<QPlainTextEdit*>(field->widget)) lines->setPlainText(text);
    g_quiet = false;
    field->dirty = true;
    return true;
  }
  if (k == "field") {
    const std::vector<std::string> parts = engine::Split(line.rest, 2);
    if (parts.empty()) ScriptMismatch("field ID VALUE", line);
    const std::string value = parts.size() > 1 ? parts[1] : "";
    Field* field = engine::ScriptField(dialog, parts[0], line);
    const FieldResource& r = field->resource;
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
        if (!engine::StoreTyped(r, r.has_range, r.low, r.high, field->value, value)) {
          ScriptMismatch("a value field " + parts[0] + " takes", line);
        }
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
