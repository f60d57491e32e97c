// Dialogs of multiple-shell fitting: the Multiple Shell Analysis dialog
// with its seven pages and their grid columns, and the dialogs of the
// ratio and sum ties.
#include "kit/resources/resources_table.h"

namespace kit {

namespace {

const std::string kAngstrom = "\xC5";
const std::vector<std::string> kCorrections = {"none", "phase corrected", "p + a corrected"};

FieldResource Value(int id, const std::string& caption) { return DoubleField(id).caption(caption); }
FieldResource Ranged(int id, const std::string& caption, double low, double high) {
  return DoubleField(id).caption(caption).range(low, high);
}
FieldResource Tick(int id) { return CheckBox(id, ""); }
FieldResource Atom(int id) { return TextField(id).caption("atom").chars(6).typing(2); }
// A grid column shown only: its cells are locked.
FieldResource Shown(FieldResource column) { return column.readonly(); }

}  // namespace

void AddFitDialogs(DialogTable& table) {
  // 105: the model, its data, ranges and transform settings above the
  // seven pages; the buttons below.
  Add(table, {105, "Multiple Shell Analysis", 561, 270,
              {Label(1001, "fit of").at(0, 0), TextField(1094, "Datafile").readonly().at(0, 1).chars(14),
               Label(1002, "from").at(0, 2), DoubleField(1100).at(0, 3), Label(1095, "to").at(0, 4),
               DoubleField(1101).at(0, 5), Label(1096, "1/" + kAngstrom + ", k-weight").at(0, 6),
               IntegerField(1105, "1").range(0, 3).at(0, 7),
               DropDown(1093, {"k-space", "R-space"}, 1).at(1, 0),
               Label(1097, "FT correction").at(1, 1), DropDown(1104, kCorrections, 1).at(1, 2),
               Label(2006, "by").at(1, 3), TextField(1106, "Reference").readonly().at(1, 4).chars(14),
               Label(1098, "display from").at(1, 5), DoubleField(1102).at(1, 6), Label(1099, "to").at(1, 7),
               DoubleField(1103).at(1, 8), Label(1004, kAngstrom).at(1, 9),
               TabControl(1050, {106, 108, 112, 109, 114, 102, 117}).at(2, 0, 10),
               PushButton(1083, "Change").at(3, 0), PushButton(1089, "Refine").off().at(3, 1),
               PushButton(1090, "Save Model").off().at(3, 2), PushButton(1092, "Open Model").at(3, 3),
               PushButton(8, "Exit").at(3, 4)}});

  // The pages.
  Add(table, {106, "Parameters", 0, 0,
              {Grid(1052, 107, 9).at(0, 0, 4), PushButton(1081, "Add").at(1, 0),
               PushButton(1082, "Delete").at(1, 1), PushButton(1186, "Ratio").at(1, 2),
               PushButton(1188, "Sum").at(1, 3)}});
  Add(table, {108, "Limits", 0, 0, {Grid(1052, 111, 9).at(0, 0)}});
  Add(table, {112, "Combinations", 0, 0,
              {Grid(1052, 113, 9).at(0, 0), PushButton(1091, "Save Data").at(1, 0)}});
  Add(table, {109, "Plots", 0, 0,
              {Grid(1052, 110, 9).at(0, 0, 3), PushButton(1107, "Display").at(1, 0),
               PushButton(1081, "Add").at(1, 1), PushButton(1082, "Delete").at(1, 2)}});
  Add(table, {114, "Progress", 0, 0,
              {Label(1110, "Variances").at(0, 0), Grid(1052, 115, 5).shown_whole().at(1, 0, 4),
               Label(1111, "Iteration:").at(2, 0), IntegerField(1108).readonly().at(2, 1),
               Label(1112, "Free Parameters:").at(2, 2), IntegerField(1109).readonly().at(2, 3)}});
  Add(table, {102, "Errors", 0, 0, {Grid(1052, 116, 9).at(0, 0)}});
  Add(table, {117, "Correlations", 0, 0, {Grid(1052, 118, 12).at(0, 0)}});

  // The grid columns of the pages. A column the dialog shows and never
  // reads back is display only (its cells locked): the reference (set by
  // Change), the corrected N (computed by a fit), the values on the Limits
  // page (edited on the Parameters page), the combination letters, the
  // figures of the fit and its standard deviations and correlations.
  Add(table, {107, "parameters", 1000, 16,
              {Atom(1), Shown(TextField(2).caption("reference")),
               Ranged(3, "lambda (" + kAngstrom + ")", 0, 100), Shown(Value(4, "Ncor")), Ranged(5, "N", 0, 100), Tick(6),
               Ranged(7, "DW (" + kAngstrom + "^2)", -0.1, 0.1), Tick(8),
               Ranged(9, "R (" + kAngstrom + ")", 0, 20), Tick(10), Ranged(11, "E0 (eV)", -100, 100),
               Tick(12), Value(13, "C3"), Tick(14), Value(15, "C4"), Tick(16)}});
  Add(table, {111, "limits", 1000, 16,
              {Shown(Atom(1)), Shown(TextField(2).caption("reference")), Shown(Ranged(3, "N", -100, 100)),
               Value(4, "min"), Value(5, "max"), Shown(Value(6, "DW (" + kAngstrom + "\xB2)")), Value(7, "min"),
               Value(8, "max"), Shown(Ranged(9, "R (" + kAngstrom + ")", 0, 20)), Value(10, "min"),
               Value(11, "max"), Shown(Ranged(12, "E0 (eV)", -100, 100)), Value(13, "min"), Value(14, "max"),
               Shown(Value(15, "C3")), Value(16, "min"), Value(17, "max"), Shown(Value(18, "C4")),
               Value(19, "min"), Value(20, "max")}});
  Add(table, {113, "combinations", 1000, 16,
              {Shown(TextField(1).caption("Combination")), TextField(2).caption("Definition").chars(40)}});
  Add(table, {110, "plots", 1000, 16,
              {DropDown(1, {"chi", "FT"}, 1).caption("type"), TextField(2).caption("curves"),
               Value(3, "k min"), Value(4, "k max"), Spinner(5).caption("k-weight").range(0, 3),
               Ranged(6, "R min", 0, 8), Ranged(7, "R max", 0, 8),
               DropDown(8, kCorrections, 1).caption("correction"), Shown(TextField(9).caption("reference")),
               DropDown(10, {"Magnitude", "Imaginary Part", "Real Part", "Magnitude & Imaginary", "Magnitude & Real"}, 1)
                   .caption("display option")}});
  Add(table, {115, "progress", 1000, 16,
              {Shown(Value(1, "current")), Shown(Value(2, "previous")), Shown(Value(3, "2 before")),
               Shown(Value(4, "3 before"))}});
  {
    DialogResource errors{116, "errors", 1000, 16,
                          {Atom(1), Value(2, "Ncor"), Value(3, "StDev"), Value(4, "N"), Value(5, "StDev"),
                           Ranged(6, "DW (" + kAngstrom + "^2)", -0.1, 0.1), Value(7, "StDev"),
                           Ranged(8, "distance (" + kAngstrom + ")", 0, 20), Value(9, "StDev"),
                           Value(10, "E0 (eV)"), Value(11, "StDev"), Value(12, "C3"), Value(13, "StDev"),
                           Value(14, "C4"), Value(15, "StDev")}};
    for (FieldResource& column : errors.fields) column.readonly();
    Add(table, errors);
  }
  {
    DialogResource correlations{118, "correlations", 1000, 16, {}};
    const char* parameters[] = {"N", "DW", "R", "E0"};
    for (int c = 0; c < 12; ++c)
      correlations.fields.push_back(
          Shown(Value(c + 1, std::to_string(c / 4 + 1) + ", " + parameters[c % 4])));
    Add(table, correlations);
  }

  // 128: ratio ties; 130: sum ties.
  // Both show their grids whole, each label over the columns it names.
  Add(table, {128, "Parameter Ratios", 289, 183,
              {Label(1281, "N").at(0, 1).over(1052, 2, 3),
               Label(1282, "DW (" + kAngstrom + "^2)").at(0, 2).over(1052, 4, 5),
               Label(1283, "distance (" + kAngstrom + ")").at(0, 3).over(1052, 6, 7),
               Label(1284, "E0 (eV)").at(0, 4).over(1052, 8, 9), Grid(1052, 129, 9).shown_whole().at(1, 0, 5),
               PushButton(1, "Done").at(2, 4)}});
  Add(table, {129, "ratios", 1000, 16,
              {Shown(Atom(1)), IntegerField(2).caption("shell"), Value(3, "ratio"), IntegerField(4).caption("shell"),
               Value(5, "ratio"), IntegerField(6).caption("shell"), Value(7, "ratio"),
               IntegerField(8).caption("shell"), Value(9, "ratio")}});
  // The sums open at the size of their grid and title, not the 197 x 120
  // that cut both.
  Add(table, {130, "Sum of Parameters", 0, 0,
              {Label(1301, "included shells").at(0, 1).over(1187, 2, 10), Grid(1187, 132, 4).shown_whole().at(1, 0, 2),
               PushButton(1, "Done").at(2, 1)}});
  {
    DialogResource sums{132, "sums", 1000, 16, {Value(1, "value")}};
    for (int s = 1; s <= 9; ++s) sums.fields.push_back(CheckBox(s + 1, std::to_string(s)));
    Add(table, sums);
  }
}

}  // namespace kit
