// The program's resource table: menus and dialogs by id, with every field,
// its kind, label, initial value, list contents, range and format. Dialogs
// are laid out from this table; positions are a grid of rows and columns.
#pragma once
#include <string>
#include <vector>

namespace kit {

// One item of a pop-up menu; id 0 with no text is a separator. A "\t" in
// the text right-aligns what follows (the key of an accelerator).
struct MenuItemResource {
  std::string text;
  int id = 0;
};
struct MenuPopupResource {
  std::string title;
  std::vector<MenuItemResource> items;
};
struct MenuResource {
  int id = 0;
  std::vector<MenuPopupResource> popups;
};

enum class FieldKind {
  kLabel,        // static text
  kGroupBox,     // a titled frame line above the fields of a group
  kText,         // text field (display only when read_only)
  kInteger,      // integer field, optional range
  kReal,         // single-precision field, optional range and format
  kDouble,       // double-precision field, optional range and format
  kSpinner,      // integer spinner, optional range; WDialogSpinnerStep
  kRealSpinner,  // real spinner, optional range and format
  kRadioButton,  // member of a radio group (consecutive radio buttons)
  kCheckBox,     // check box: 0 clear, 1 ticked
  kDropDown,     // drop-down list of `options`; the value is the option number
  kPushButton,   // push button: a message of type 3
  kPicture,      // drawing target
  kTab,          // tab control; `pages` are dialogs of their own
  kGrid,         // grid; its columns are the fields of `row_template`
};

// One field (or, in a row-template dialog, one grid column).
struct FieldResource {
  int id = 0;
  FieldKind kind = FieldKind::kLabel;
  std::string label;                 // caption; heading of a grid column
  std::string value;                 // initial value as text ("1" ticks a box
                                     // or selects a radio; option number)
  std::vector<std::string> options;  // contents of a drop-down list
  bool has_range = false;
  double low = 0.0, high = 0.0;      // inclusive range of a number
  std::string format;                // number display: Iw, Fw.d, Ew.d, Gw.d
  bool read_only = false;
  bool disabled = false;             // starts disabled
  bool multi_line = false;           // a text of several lines (CR LF)
  bool new_group = false;            // a radio button that starts a group
  std::vector<int> pages;            // tab control: page dialog ids in order
  int row_template = 0;              // grid: dialog id of its columns
  int rows = 0;                      // grid: initial number of rows
  int row = -1, column = 0, span = 1;  // place in the layout (-1: next row)
  int width = 0;                     // width in characters (0: kit's choice)
  int max_typed = 0;                 // a text: at most this many characters
                                     // typed (0: any); a put text shows whole
  bool is_default = false;           // the push button RETURN presses
  int over_grid = 0;                 // a label: stands over columns
  int over_first = 0, over_last = 0;  // over_first..over_last of this grid
  bool whole = false;                // a grid: never smaller than all its
                                     // rows and columns (the dialog scrolls
                                     // on a smaller screen), each cell's
                                     // text on one line, whole

  // Builders for readable tables.
  FieldResource& at(int at_row, int at_column, int column_span = 1) {
    row = at_row;
    column = at_column;
    span = column_span;
    return *this;
  }
  FieldResource& range(double low_value, double high_value) {
    has_range = true;
    low = low_value;
    high = high_value;
    return *this;
  }
  FieldResource& initial(const std::string& text) {
    value = text;
    return *this;
  }
  FieldResource& fmt(const std::string& text) {
    format = text;
    return *this;
  }
  FieldResource& readonly() {
    read_only = true;
    return *this;
  }
  FieldResource& caption(const std::string& text) {
    label = text;
    return *this;
  }
  FieldResource& off() {
    disabled = true;
    return *this;
  }
  FieldResource& lines() {
    multi_line = true;
    return *this;
  }
  FieldResource& group() {
    new_group = true;
    return *this;
  }
  FieldResource& chars(int n) {
    width = n;
    return *this;
  }
  FieldResource& typing(int n) {
    max_typed = n;
    return *this;
  }
  FieldResource& default_button() {
    is_default = true;
    return *this;
  }
  FieldResource& over(int grid, int first_column, int last_column) {
    over_grid = grid;
    over_first = first_column;
    over_last = last_column;
    return *this;
  }
  FieldResource& shown_whole() {
    whole = true;
    return *this;
  }
};

FieldResource Label(int id, const std::string& text);
FieldResource GroupBox(int id, const std::string& text);
FieldResource TextField(int id, const std::string& value = "");
FieldResource IntegerField(int id, const std::string& value = "");
FieldResource RealField(int id, const std::string& value = "");
FieldResource DoubleField(int id, const std::string& value = "");
FieldResource Spinner(int id, const std::string& value = "");
FieldResource RealSpinner(int id, const std::string& value = "");
FieldResource RadioButton(int id, const std::string& text, bool selected = false);
FieldResource CheckBox(int id, const std::string& text, bool ticked = false);
FieldResource DropDown(int id, const std::vector<std::string>& options, int selected = 1);
FieldResource PushButton(int id, const std::string& text);
FieldResource Picture(int id);
// The page titles are the captions of the page dialogs.
FieldResource TabControl(int id, const std::vector<int>& pages);
FieldResource Grid(int id, int row_template, int rows);

struct DialogResource {
  int id = 0;
  std::string caption;
  int width = 0, height = 0;  // in pixels; 0: from the layout
  std::vector<FieldResource> fields;
};

// The entries by id; nullptr when there is none.
const MenuResource* FindMenu(int id);
const DialogResource* FindDialog(int id);

// Adds (or replaces) a dialog entry at run time; for tests of the engine.
void RegisterDialog(const DialogResource& dialog);

}  // namespace kit
