// Dialogs from the resource table on Qt widgets: the registry of loaded
// dialogs, loading and layout, unloading.
#include "kit/dialogs/dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "kit/dialogs/dialog_parts.h"
#include "kit/graphics/graphics_internal.h"
#include "kit/session/session.h"

namespace kit {
namespace engine {

// Keeps every loaded dialog, including each tab page, in one registry map keyed by resource id,
// and builds their Qt windows from the resource table. Loading first copies each field resource
// into a Field with its starting value, then builds one widget per field. Each widget's signal
// handlers write the Field's value and post a message to the program. A tab page is a LoadedDialog
// of its own whose parent is the dialog holding the tab, so a field is looked up through its own
// dialog, that dialog's pages, its parent and its sibling pages. Unloading removes the pages, the
// widget-to-field entries and the window before the registry entry, so no handler is left holding
// a freed Field.
Registry& registry() {
  static Registry r;
  return r;
}

// Looks only at the dialog's own fields, not its tab pages. With duplicate ids the first field in
// resource order wins. A null dialog gives null.
Field* OwnField(LoadedDialog* dialog, int id) {
  if (!dialog) return nullptr;
  for (auto& field : dialog->fields) {
    if (field->resource.id == id) return field.get();
  }
  return nullptr;
}

// The search order is: own fields, then for each tab field its shown page and then all its pages,
// then the parent's own fields and the parent's other pages. For example, field 7 on page 20 of
// dialog 10 is found from 10 through its tab, and from sibling page 21 through the parent's page
// list. It goes up only one level, never to a grandparent.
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

namespace {

// A dialog whose Escape key and close button become messages.
class KitDialog : public QDialog {
 public:
  explicit KitDialog(LoadedDialog* dialog) : dialog_(dialog) {}
  // Escape is delivered as a press of push button 2.
  void reject() override { SendPushButton(dialog_, 2); }

 protected:
  // The close is always refused, so the window stays. A modal dialog only gets modal_exit set to
  // 2. Any other dialog posts a close request carrying its id, and the program decides what
  // happens.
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

QWidget* BuildField(Field& field, QWidget* parent, LoadedDialog* dialog);

// Lays out the fields of `dialog` in `container` as rows and columns.
void BuildFields(LoadedDialog* dialog, QWidget* container) {
  // Each row of the grid holds one field unless the resource gives explicit row/column positions.
  auto* layout = new QGridLayout(container);
  int next_row = 0;
  for (auto& field : dialog->fields) {
    QWidget* widget = BuildField(*field, container, dialog);
    if (!widget) continue;
    field->widget = widget;
    // This map leads from a widget back to its Field. Unregister erases the entries again before
    // the Field is destroyed.
    registry().widget_fields[widget] = field.get();
    const FieldResource& r = field->resource;
    const bool wide = r.kind == FieldKind::kGrid || r.kind == FieldKind::kTab || r.kind == FieldKind::kPicture;
    // A field without a row takes the next free row in column 0; one with a row keeps its own
    // position. For example, rows -1, -1, 3, -1 are placed in rows 0, 1, 3, 4, because next_row is
    // the maximum row used plus one. Wide kinds without a position get span -1, which stretches
    // them to the last column.
    const int row = r.row >= 0 ? r.row : next_row;
    const int column = r.row >= 0 ? r.column : 0;
    const int span = r.row < 0 && wide ? -1 : r.span;
    layout->addWidget(widget, row, column, 1, span);
    next_row = std::max(next_row, row + 1);
    // Runs after field->widget is set, so the new widget shows the stored value.
    Refresh(*field);
  }
}

void LoadInto(LoadedDialog* dialog, const DialogResource& resource) {
  dialog->title = resource.caption;
  for (const FieldResource& r : resource.fields) {
    auto field = std::make_unique<Field>();
    field->resource = r;
    field->owner = dialog;
    // If a field is both disabled and read-only, disabled wins.
    field->state = r.disabled ? kFieldDisabled : r.read_only ? kFieldReadOnly : kFieldEnabled;
    if (r.kind == FieldKind::kLabel || r.kind == FieldKind::kGroupBox || r.kind == FieldKind::kPushButton) {
      field->value.text = r.label;
    } else if (r.kind == FieldKind::kTab) {
      field->pages = r.pages;
      // A tab with no pages has page_shown 0, which Find never resolves.
      field->page_shown = r.pages.empty() ? 0 : r.pages.front();
    } else if (r.kind != FieldKind::kGrid && r.kind != FieldKind::kPicture) {
      // Grids and pictures get no value here. Text fields also keep the resource value verbatim as
      // their text.
      StoreTyped(r, false, 0.0, 0.0, field->value, r.value);
      if (r.kind == FieldKind::kText) field->value.text = r.value;
    }
    dialog->fields.push_back(std::move(field));
  }
}

void Unregister(LoadedDialog* dialog) {
  // A pending edit in one of this dialog's fields is dropped before its Field goes away.
  if (registry().typing.field && registry().typing.field->owner == dialog) DropTyping();
  for (auto& field : dialog->fields) {
    if (field->resource.kind == FieldKind::kPicture) internal::DropPicture(dialog->id, field->resource.id);
    // Scans the whole widget map once per field, erasing every entry that points to this field.
    for (auto it = registry().widget_fields.begin(); it != registry().widget_fields.end();) {
      it = it->second == field.get() ? registry().widget_fields.erase(it) : std::next(it);
    }
  }
}

void UnloadDialog(int id) {
  LoadedDialog* dialog = Find(id);
  if (!dialog) return;
  // Pages are unregistered before their entries are erased, since erasing frees the LoadedDialog
  // and its Fields. Their widgets are children of the tab widget, so Qt deletes them with the top
  // window below.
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
  // The current dialog falls back to the last one in shown_order, or to 0 when none is left.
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
        // Width is in average characters plus two; 60 characters when the resource gives no width.
        text->setMinimumWidth(char_width * (r.width > 0 ? r.width + 2 : 60));
        text->setLineWrapMode(QPlainTextEdit::NoWrap);
        QObject::connect(text, &QPlainTextEdit::textChanged, [f]() {
          // textChanged also fires when the program sets the text, hence the g_quiet check. The
          // line edit's textEdited fires only for user edits, so its handler has none.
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
      // Return in a single-line field synchronises its value at once.
      QObject::connect(edit, &QLineEdit::returnPressed, [f]() { Sync(*f); });
      return edit;
    }
    case FieldKind::kSpinner: {
      auto* spin = new QSpinBox(parent);
      // Without a resource range the spinner allows plus or minus one billion.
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
      // For example, format "F10.3" gives 3 decimals; atoi stops at the first non-digit. A format
      // without '.' gives 4.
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
        // SelectRadio applies the kit's own grouping, which replaces Qt's auto-exclusivity.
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
        f->value.text = std::to_string(checked ? 1 : 0);
        SendFieldChanged(f->owner, f->resource.id, f->resource.id);
      });
      return box;
    }
    case FieldKind::kDropDown: {
      auto* combo = new QComboBox(parent);
      for (const std::string& option : r.options) combo->addItem(internal::ToQt(option));
      QObject::connect(combo, &QComboBox::activated, [f](int index) {
        if (internal::g_quiet) return;
        // Choices are numbered from 1: the first item stores 1.
        f->value.number = index + 1;
        f->value.text = std::to_string(index + 1);
        SendFieldChanged(f->owner, f->resource.id, f->resource.id);
      });
      return combo;
    }
    case FieldKind::kPushButton: {
      auto* button = new QPushButton(parent);
      // With auto-default off, only the button marked is_default reacts to Return.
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
      // Width is in characters when given, otherwise 400 pixels. Height is three quarters of the
      // width, so 400 gives 300.
      const int width = r.width > 0 ? r.width * char_width : 400;
      return internal::MakePictureCanvas(parent, dialog->id, Top(dialog)->id, r.id, width, width * 3 / 4);
    }
    case FieldKind::kTab: {
      auto* tabs = new QTabWidget(parent);
      // Each page becomes a LoadedDialog with this dialog as parent, registered under its own id
      // and listed in page_ids so UnloadDialog can remove it. A page id that names no dialog
      // resource ends the program with code 2.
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
        // Indices outside pages, such as the -1 Qt reports when no tab is left, are ignored.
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

}  // namespace

Field* FindField(LoadedDialog* base, int id) { return ResolveIn(base, id); }

LoadedDialog* Find(int id) {
  const auto found = registry().loaded.find(id);
  return found == registry().loaded.end() ? nullptr : found->second.get();
}

LoadedDialog* Current() { return Find(registry().current); }

// Walks up parents to the top-level dialog. For a top-level dialog it returns the dialog itself;
// null stays null.
LoadedDialog* Top(LoadedDialog* dialog) {
  while (dialog && dialog->parent) dialog = dialog->parent;
  return dialog;
}

// Looks up the field from the current dialog, as ResolveIn does. On failure it writes the calling
// routine's name to stderr and returns null, so callers must check.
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
  // A field that exists but is not a grid is reported and treated as not found.
  if (field && field->resource.kind != FieldKind::kGrid) {
    std::fprintf(stderr, "vorn: %s: field %d is no grid\n", call, id);
    return nullptr;
  }
  return field;
}

}  // namespace engine

using engine::Field;
using engine::LoadedDialog;

void WDialogLoad(int id) {
  internal::EnsureApplication();
  const DialogResource* resource = FindDialog(id);
  // A missing resource ends the program with code 2. Loading an id that is already loaded first
  // discards the old copy, and with it all its state.
  if (!resource) ControlledExit(2, "Dialog " + std::to_string(id) + " is not in the resource table.");
  engine::UnloadDialog(id);
  auto& registry = engine::registry();
  // The focus-change handler is connected only once for the whole program.
  if (!registry.focus_tracking) {
    QObject::connect(qApp, &QApplication::focusChanged, engine::OnFocusChanged);
    registry.focus_tracking = true;
  }
  auto dialog = std::make_unique<LoadedDialog>();
  LoadedDialog* raw = dialog.get();
  raw->id = id;
  // The dialog is in the registry before its fields are built, so lookups by its id already
  // succeed during the build.
  registry.loaded[id] = std::move(dialog);
  engine::LoadInto(raw, *resource);
  auto* window = new engine::KitDialog(raw);
  raw->widget = window;
  window->setWindowTitle(internal::ToQt(resource->caption));
  engine::BuildFields(raw, internal::MakeDialogContent(window));
  // The new dialog becomes current but is not shown here.
  registry.current = id;
}

void WDialogSelect(int id) {
  if (engine::Find(id)) {
    engine::registry().current = id;
  } else {
    // An id that is not loaded only writes a message to stderr; the current dialog stays as it
    // was.
    std::fprintf(stderr, "vorn: WDialogSelect: dialog %d is not loaded\n", id);
  }
}

void WDialogUnload(int id) {
  // Id 0 means the current dialog. Any id, even a tab page's, unloads the whole top-level dialog
  // around it.
  LoadedDialog* dialog = id == 0 ? engine::Top(engine::Current()) : engine::Find(id);
  if (!dialog) return;
  const int top = engine::Top(dialog)->id;
  engine::UnloadDialog(top);
  TranscriptLine("dialog " + std::to_string(top) + ": unloaded");
}

void WDialogTitle(const std::string& title) {
  // The title goes to the top-level dialog, even when the current one is a tab page.
  LoadedDialog* dialog = engine::Top(engine::Current());
  if (!dialog) return;
  dialog->title = title;
  dialog->widget->setWindowTitle(internal::ToQt(title));
  TranscriptLine("dialog " + std::to_string(dialog->id) + ": title " + title);
}

namespace internal {

int PictureDialog(int field) {
  // Gives the dialog that owns the field, which is the page's id for a field on a tab page.
  // Without a match it falls back to the current id.
  if (Field* found = engine::ResolveIn(engine::Current(), field)) return found->owner->id;
  return engine::registry().current;
}

}  // namespace internal

void EndTestSessionDialogs() {
  auto& registry = engine::registry();
  std::vector<int> tops;
  // Top-level ids are collected first because UnloadDialog erases from loaded, which would break
  // this loop. Pages go with their top-level dialog.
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

}  // namespace kit
