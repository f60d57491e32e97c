// The program's menus and dialogs. A dialog handler finds its fields here by
// the ids its command uses; the kit lays them out in rows and columns.
#include "kit/resources/resources.h"
#include "kit/resources/resources_table.h"

#include <map>
#include <memory>

namespace kit {

// GroupBox and PushButton start from a Label and change only the kind, so all three carry their
// text in label and leave value empty.
FieldResource Label(int id, const std::string& text) {
  FieldResource f;
  f.id = id;
  f.kind = FieldKind::kLabel;
  f.label = text;
  return f;
}
FieldResource GroupBox(int id, const std::string& text) {
  FieldResource f = Label(id, text);
  f.kind = FieldKind::kGroupBox;
  return f;
}
namespace {
// Kinds that hold a value keep their initial state as text; the kind decides how that text is
// read.
FieldResource ValueField(int id, FieldKind kind, const std::string& value) {
  FieldResource f;
  f.id = id;
  f.kind = kind;
  f.value = value;
  return f;
}
}  // namespace
FieldResource TextField(int id, const std::string& value) { return ValueField(id, FieldKind::kText, value); }
FieldResource IntegerField(int id, const std::string& value) { return ValueField(id, FieldKind::kInteger, value); }
FieldResource RealField(int id, const std::string& value) { return ValueField(id, FieldKind::kReal, value); }
FieldResource DoubleField(int id, const std::string& value) { return ValueField(id, FieldKind::kDouble, value); }
FieldResource Spinner(int id, const std::string& value) { return ValueField(id, FieldKind::kSpinner, value); }
FieldResource RealSpinner(int id, const std::string& value) {
  return ValueField(id, FieldKind::kRealSpinner, value);
}
FieldResource RadioButton(int id, const std::string& text, bool selected) {
  // Radio buttons and check boxes store their state as "1" or "0", the form the header describes
  // for value.
  FieldResource f = ValueField(id, FieldKind::kRadioButton, selected ? "1" : "0");
  f.label = text;
  return f;
}
FieldResource CheckBox(int id, const std::string& text, bool ticked) {
  FieldResource f = ValueField(id, FieldKind::kCheckBox, ticked ? "1" : "0");
  f.label = text;
  return f;
}
FieldResource DropDown(int id, const std::vector<std::string>& options, int selected) {
  // The selection is kept as its option number in text, counted from 1 as the header's default
  // shows; DropDown(1140, {...}, 1) starts on "Lorentzian (Analytical)".
  FieldResource f = ValueField(id, FieldKind::kDropDown, std::to_string(selected));
  f.options = options;
  return f;
}
FieldResource PushButton(int id, const std::string& text) {
  FieldResource f = Label(id, text);
  f.kind = FieldKind::kPushButton;
  return f;
}
FieldResource Picture(int id) { return ValueField(id, FieldKind::kPicture, ""); }
FieldResource TabControl(int id, const std::vector<int>& pages) {
  // A tab control's value starts as "1"; each entry of pages is the id of a dialog in this table,
  // whose caption titles the page.
  FieldResource f = ValueField(id, FieldKind::kTab, "1");
  f.pages = pages;
  return f;
}
// row_template is the id of another dialog whose fields become the grid's columns, so that dialog
// must also be in the table; rows is only the starting count.
FieldResource Grid(int id, int row_template, int rows) {
  FieldResource f = ValueField(id, FieldKind::kGrid, "");
  f.row_template = row_template;
  f.rows = rows;
  return f;
}

namespace {

// Each item pairs its text with an id; both menus give Help the same id 9, and the "\t" places F1
// at the right.
std::vector<MenuResource> MakeMenus() {
  std::vector<MenuResource> menus;
  // The plot window.
  menus.push_back({30002,
                   {{"&File",
                     {{"&Open", 40011},
                      {"&Save Graph", 40004},
                      {"Save &Data", 40010},
                      {"Page Setup", 40012},
                      {"&Print", 40006}}},
                    {"&Zoom", {{"E&nter Range", 40026}, {"Graphical", 40027}}},
                    {"&Help", {{"Contents\tF1", 9}}}}});
  // The console window (after the editor's own menu).
  menus.push_back({30003,
                   {{"&Reduction",
                     {{"&PreEdge", 40016},
                      {"&Edge Position", 40017},
                      {"De&Glitch", 40018},
                      {"&Background", 40019},
                      {"&Normalize", 40005},
                      {"&Calculate EXAFS", 40001},
                      {"Multiple", 40060}}},
                    {"&Processing", {{"Fourier &Transform", 40030}, {"&Fourier Filtering", 40032}}},
                    {"Re&ference",
                     {{"&Experimental", 40023}, {"&Feff", 40022}, {"&McKale Tables", 40024}}},
                    {"&Analysis",
                     {{"&Single Shell", 40025},
                      {"&Multiple Shells", 40028},
                      {"&Compare Models", 40057},
                      {"&XANES", 40034},
                      {"&Principal Components", 40035}}},
                    {"&Plot",
                     {{"&Raw Data", 40036},
                      {"Mu&X", 40044},
                      {"&EXAFS", 40037},
                      {"&Fourier Transform", 40039},
                      {"&Argument", 40040},
                      {"&Phase", 40041},
                      {"A&mplitude", 40042},
                      {"&Backscattering Amplitude", 40043}}},
                    {"&Help", {{"&Contents\tF1", 9}}}}});
  return menus;
}

// Declared here and defined after MakeDialogs, which it calls once to fill its static table.
DialogTable& dialogs();

DialogTable MakeDialogs() {
  DialogTable table;
  // Average type.
  Add(table, {126, "VORN average type", 0, 0,
              {RadioButton(1181, "MuX", true).group(), RadioButton(1182, "EXAFS"),
               RadioButton(1183, "Fourier Transform"), PushButton(1, "Proceed").at(3, 0).default_button(),
               PushButton(2, "Cancel").at(3, 1)}});
  // File conversion type.
  Add(table, {127, "VORN File Conversion Type", 0, 0,
              {RadioButton(1184, "Datafile to VORN .INI file", true).group(),
               RadioButton(1185, "FEFF chi.dat file to VORN .CHI file"),
               PushButton(1, "Proceed").at(2, 0).default_button(), PushButton(2, "Cancel").at(2, 1)}});
  // List selection: ticks and names, as many rows as items.
  Add(table, {123, "Select Items row", 0, 0, {CheckBox(1055, ""), TextField(1058).caption("Names").readonly()}});
  // Dialog 122's grid takes its columns from dialog 123 above, a tick box and a read-only names
  // column, and starts with 10 rows.
  Add(table, {122, "Select Items", 0, 0,
              {Grid(1162, 123, 10), PushButton(1, "OK").at(1, 0).default_button(), PushButton(2, "Cancel").at(1, 1)}});
  // Directories: the text fields only show the directories.
  Add(table, {135, "Directories", 0, 0,
              {Label(1225, "Data").at(0, 0), TextField(1222).at(0, 1).chars(50).readonly(),
               PushButton(1228, "Change").at(0, 2), Label(1226, "References").at(1, 0),
               TextField(1223).at(1, 1).chars(50).readonly(), PushButton(1229, "Change").at(1, 2),
               Label(1227, "Work").at(2, 0), TextField(1224).at(2, 1).chars(50).readonly(),
               PushButton(1230, "Change").at(2, 2), PushButton(1, "Done").at(3, 2).default_button()}});
  // The other resource files add into the same table; since Add replaces by id, a later group
  // would overwrite an earlier dialog with the same id.
  AddImportDialogs(table);
  AddPlotMenuDialogs(table);
  AddReductionDialogs(table);
  AddTemplateDialogs(table);
  AddFitDialogs(table);
  AddAnalysisDialogs(table);
  return table;
}

DialogTable& dialogs() {
  // Built once, on the first lookup or registration, and kept for the run; entries sit behind
  // unique_ptr, so a pointer from FindDialog stays put while other ids are added.
  static DialogTable table = MakeDialogs();
  return table;
}

}  // namespace

void Add(DialogTable& table, DialogResource dialog) {
  // Assignment by id means a second dialog with the same id replaces the first rather than sitting
  // beside it.
  table[dialog.id] = std::make_unique<DialogResource>(std::move(dialog));
}

const MenuResource* FindMenu(int id) {
  // The menus are built on the first call and searched in order, so the first with a matching id
  // is returned and an unknown id gives nullptr.
  static const std::vector<MenuResource> menus = MakeMenus();
  for (const MenuResource& menu : menus) {
    if (menu.id == id) return &menu;
  }
  return nullptr;
}

const DialogResource* FindDialog(int id) {
  // find() is used rather than operator[] so that an unknown id yields nullptr instead of
  // inserting an empty entry.
  const auto found = dialogs().find(id);
  return found == dialogs().end() ? nullptr : found->second.get();
}

// Goes through Add, so registering an id already present replaces that dialog, including any built
// in at start-up.
void RegisterDialog(const DialogResource& dialog) { Add(dialogs(), dialog); }

}  // namespace kit
