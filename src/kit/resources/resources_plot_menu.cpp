// Dialogs of the Plot menu: a file grid and a picture, the fields of the
// quantity shown, a status line and the buttons Done, Save Graph, Save
// Data and (but in Plot MuX) Normalize.
#include "kit/resources/resources_table.h"

namespace kit {
namespace {

// Just under the largest finite double. It is the upper bound of the double-precision k ranges
// (EXAFS, Fourier Transform) and of the Kmin and Kmax columns of the Fourier Transform rows.
constexpr double kLargestDouble = 1.79E308;
// Just under the largest finite float. It is the upper bound of the single-precision k ranges and
// of the row fields of Phase and Backscattering Amplitude.
constexpr double kLargestReal = 3.4028E38;
// Picture widths in characters (about 6 pixels each; 3/4 of that high):
// beside the grid in the wide dialogs, smaller where fields or the
// eight-column grid take the height.
constexpr int kPictureChars = 96;
// Used by Fourier Transform, where nine rows of settings sit under the grid and picture, and by
// Backscattering Amplitude, where the picture sits under the grid.
constexpr int kSmallPictureChars = 84;

// The grid at the left of the picture, in the first layout row.
void add_grid_and_picture(std::vector<FieldResource>& fields, int row_template) {
  // Grid 1231 takes its columns from the row dialog `row_template`. Each caller adds that row
  // dialog to the table before calling. The grid starts in layout column 0 and the picture in
  // column 3.
  fields.push_back(Grid(1231, row_template, 10).at(0, 0, 3));
  fields.push_back(Picture(2008).chars(kPictureChars).at(0, 3, 5));
}

// The status line and the buttons in the last layout row.
void add_status_and_buttons(std::vector<FieldResource>& fields, int row, bool normalize, bool help) {
  // Every Plot dialog uses the same ids here: 1236 for the status line, 1 for Done, 40004 for Save
  // Graph and 40010 for Save Data. Where asked for, Normalize is 1250 in column 6 and Help is 9 in
  // column 7.
  fields.push_back(TextField(1236, "Status:").readonly().at(row, 0, 3));
  fields.push_back(PushButton(1, "Done").at(row, 3));
  fields.push_back(PushButton(40004, "Save Graph").at(row, 4));
  fields.push_back(PushButton(40010, "Save Data").at(row, 5));
  // Plot MuX passes false for both. Fourier Transform takes Normalize but no Help. EXAFS and the k
  // dialogs take both.
  if (normalize) fields.push_back(PushButton(1250, "Normalize").at(row, 6));
  if (help) fields.push_back(PushButton(9, "Help").at(row, 7));
}

// A k range "k-start" and "k-end" in 1/Å, single (Argument and the others)
// or double precision (EXAFS, Fourier Transform).
void add_k_range(std::vector<FieldResource>& fields, int row, int start_id, int end_id, double high,
                 const std::string& format) {
  // Both spinners start at "0.00" and are held to 0..high. Only the ids, the bound and the format
  // vary between callers: kLargestDouble with F8.2 in EXAFS, and kLargestReal with F10.2 in the k
  // dialogs, both with ids 1233 and 1234.
  fields.push_back(Label(1002, "k-start").at(row, 0));
  fields.push_back(RealSpinner(start_id, "0.00").range(0.0, high).fmt(format).at(row, 1));
  fields.push_back(Label(1096, "1/\xC5").at(row, 2));
  fields.push_back(Label(1095, "k-end").at(row, 3));
  fields.push_back(RealSpinner(end_id, "0.00").range(0.0, high).fmt(format).at(row, 4));
  fields.push_back(Label(1097, "1/\xC5").at(row, 5));
}

// The edge column of Plot MuX only shows each file's edge.
void add_plot_mux(DialogTable& table) {
  // Row template 141 is added before dialog 142, whose grid names it. Its File and Edge columns
  // are readonly, so only the Plot box, checked at first, can be changed.
  Add(table, {141, "Plot MuX row", 0, 0,
              {TextField(1411).caption("File").readonly(), RealField(1412).caption("Edge").fmt("F10.2").readonly(),
               CheckBox(1413, "Plot", true).caption("Plot")}});
  std::vector<FieldResource> fields;
  add_grid_and_picture(fields, 141);
  // Start and End are energy spinners in G15.3 with no range given, unlike the k spinners.
  fields.push_back(Label(1248, "Start").at(1, 0));
  fields.push_back(RealSpinner(1246).fmt("G15.3").at(1, 1));
  fields.push_back(Label(1098, "eV").at(1, 2));
  fields.push_back(Label(2006, "End").at(1, 3));
  fields.push_back(RealSpinner(1247).fmt("G15.3").at(1, 4));
  fields.push_back(Label(1099, "eV").at(1, 5));
  // Three choices: the quantity (MuX or one of its derivatives), the x axis (energy, or energy
  // minus the edge), and the pre-edge treatment, whose list is laid out over two columns.
  fields.push_back(DropDown(1237, {"MuX", "1st Derivative", "2nd Derivative"}).at(2, 0));
  fields.push_back(DropDown(1245, {"Energy", "Energy - Edge"}).at(2, 1));
  fields.push_back(DropDown(1249, {"MuX - PreEdge", "Normalized (MuX - PreEdge)"}).at(2, 3, 2));
  add_status_and_buttons(fields, 3, false, false);
  Add(table, {142, "Plot MuX", 1008, 552, fields});
}

void add_plot_exafs(DialogTable& table) {
  // The EXAFS rows hold only the readonly file name and its Plot box.
  Add(table, {134, "Plot EXAFS row", 0, 0,
              {TextField(1341).caption("File").readonly(), CheckBox(1342, "Plot", true).caption("Plot")}});
  std::vector<FieldResource> fields;
  add_grid_and_picture(fields, 134);
  fields.push_back(Label(1001, "k-weighting").at(1, 0));
  // The k-weighting runs from 0 to 3 and starts at 1. The Fourier Transform dialog uses the same
  // id 1232 and range for its EXAFS plot.
  fields.push_back(Spinner(1232, "1").range(0, 3).at(1, 1));
  add_k_range(fields, 2, 1233, 1234, kLargestDouble, "F8.2");
  add_status_and_buttons(fields, 3, true, true);
  Add(table, {138, "Plot EXAFS", 1008, 552, fields});
}

void add_plot_fourier_transform(DialogTable& table) {
  // Each Fourier Transform row carries its own editable Kmin and Kmax, beside the file and its
  // Plot box.
  Add(table, {139, "Plot Fourier Transform row", 0, 0,
              {TextField(1391).caption("File").readonly(),
               DoubleField(1392).caption("Kmin").range(0.0, kLargestDouble).fmt("F8.2"),
               DoubleField(1393).caption("Kmax").range(0.0, kLargestDouble).fmt("F8.2"),
               CheckBox(1394, "Plot", true).caption("Plot")}});
  std::vector<FieldResource> fields;
  // Built by hand instead of by add_grid_and_picture, because the grid gets 5 as its third
  // argument instead of 10 and the picture is the smaller one.
  fields.push_back(Grid(1231, 139, 5).at(0, 0, 3));
  fields.push_back(Picture(2008).chars(kSmallPictureChars).at(0, 3, 5));
  fields.push_back(DropDown(1240, {"EXAFS", "FT: Imaginary part", "FT: Magnitude", "FT: Real part",
                                   "FT: Mag + Imag", "FT: Mag + Real"})
                       .at(1, 0));
  // Three group boxes, each six columns wide, head the settings: the EXAFS plot in rows 3 and 4,
  // the transform in rows 6 and 7, and the transform plot in row 9.
  fields.push_back(GroupBox(1173, "EXAFS Plot").at(2, 0, 6));
  fields.push_back(Label(1001, "k-weighting").at(3, 0));
  fields.push_back(Spinner(1232, "1").range(0, 3).at(3, 1));
  // This k range is laid out by hand because it uses ids 1243 and 1244, not the 1233 and 1234 that
  // add_k_range is given, and it sits in row 4.
  fields.push_back(Label(1002, "k-start").at(4, 0));
  fields.push_back(RealSpinner(1243, "0.00").range(0.0, kLargestDouble).fmt("F8.2").at(4, 1));
  fields.push_back(Label(1096, "1/\xC5").at(4, 2));
  fields.push_back(Label(1095, "k-end").at(4, 3));
  fields.push_back(RealSpinner(1244, "0.00").range(0.0, kLargestDouble).fmt("F8.2").at(4, 4));
  fields.push_back(Label(1097, "1/\xC5").at(4, 5));
  fields.push_back(GroupBox(1007, "Fourier Transform").at(5, 0, 6));
  fields.push_back(Label(1098, "k-weighting").at(6, 0));
  // The transform has its own k-weighting, 1235, apart from 1232 of the EXAFS plot; both run from
  // 0 to 3 and start at 1.
  fields.push_back(Spinner(1235, "1").range(0, 3).at(6, 1));
  fields.push_back(Label(2007, "Correction").at(6, 3));
  fields.push_back(DropDown(1238, {"none", "phase", "phase & amplitude"}).at(6, 4));
  fields.push_back(Label(1013, "Reference").at(7, 3));
  // The reference name is editable and laid out over two columns, beside Correction.
  fields.push_back(TextField(1239).at(7, 4, 2));
  fields.push_back(GroupBox(1008, "Fourier Transform Plot").at(8, 0, 6));
  fields.push_back(Label(1012, "R-start").at(9, 0));
  // R is held to 0..8 and starts as the whole range: R-start 0.00, R-end 8.00.
  fields.push_back(RealSpinner(1241, "0.00").range(0.0, 8.0).fmt("F8.2").at(9, 1));
  fields.push_back(Label(2012, "\xC5").at(9, 2));
  fields.push_back(Label(1014, "R-end").at(9, 3));
  fields.push_back(RealSpinner(1242, "8.00").range(0.0, 8.0).fmt("F8.2").at(9, 4));
  fields.push_back(Label(1016, "\xC5").at(9, 5));
  // The status line goes in row 10, after the nine rows of settings, with Normalize but no Help.
  add_status_and_buttons(fields, 10, true, false);
  Add(table, {140, "Plot Fourier Transform", 1008, 552, fields});
}

// The dialogs of Argument (and Amplitude), Phase and Backscattering
// Amplitude: the grid of `row_template`, the k range, the buttons.
void add_k_dialog(DialogTable& table, int id, const std::string& caption, int row_template, int width,
                  int height) {
  // Both callers pass 1008 by 552, the size of the other wide Plot dialogs.
  std::vector<FieldResource> fields;
  add_grid_and_picture(fields, row_template);
  add_k_range(fields, 1, 1233, 1234, kLargestReal, "F10.2");
  add_status_and_buttons(fields, 2, true, true);
  Add(table, {id, caption, width, height, fields});
}

void add_argument_phase_amplitude(DialogTable& table) {
  // The Argument rows hold only the file and its Plot box. Phase adds an R column, and
  // Backscattering Amplitude adds six parameter columns.
  Add(table, {143, "Plot Argument row", 0, 0,
              {TextField(1431).caption("File").readonly(), CheckBox(1432, "Plot", true).caption("Plot")}});
  add_k_dialog(table, 144, "Plot Argument", 143, 1008, 552);
  Add(table, {145, "Plot Phase row", 0, 0,
              {TextField(1451).caption("File").readonly(),
               RealField(1452).caption("R (\xC5)").range(0.0, kLargestReal).fmt("F8.3"),
               CheckBox(1453, "Plot", true).caption("Plot")}});
  add_k_dialog(table, 146, "Plot Phase", 145, 1008, 552);
  Add(table, {147, "Plot Backscattering Amplitude row", 0, 0,
              {TextField(1471).caption("File").readonly(),
               RealField(1472).caption("S0^2").range(0.0, 1.0).fmt("F6.2"),
               RealField(1473).caption("N").range(0.0, kLargestReal).fmt("F6.2"),
               RealField(1474).caption("sigma (\xC5)").range(0.0, kLargestReal).fmt("F8.4"),
               RealField(1475).caption("R (\xC5)").range(0.0, kLargestReal).fmt("F8.3"),
               RealField(1476).caption("delta (\xC5)").range(0.0, kLargestReal).fmt("F6.3"),
               RealField(1477).caption("lambda (\xC5)").range(0.0, kLargestReal).fmt("F6.2"),
               CheckBox(1478, "Plot", true).caption("Plot")}});
  // Taller than wide: the eight-column grid above the picture.
  std::vector<FieldResource> fields;
  // The grid (row 0) and the picture (row 1) are each laid out over eight columns, which is why
  // this dialog is 807 by 765 instead of 1008 by 552.
  fields.push_back(Grid(1231, 147, 10).at(0, 0, 8));
  fields.push_back(Picture(2008).chars(kSmallPictureChars).at(1, 0, 8));
  add_k_range(fields, 2, 1233, 1234, kLargestReal, "F10.2");
  add_status_and_buttons(fields, 3, true, true);
  Add(table, {148, "Plot Backscattering Amplitude", 807, 765, fields});
}

}  // namespace

// Adds twelve entries: six dialogs and, before each one, the row template its grid names. Add
// replaces entries with the same id, so calling this again leaves the same table.
void AddPlotMenuDialogs(DialogTable& table) {
  add_plot_mux(table);
  add_plot_exafs(table);
  add_plot_fourier_transform(table);
  add_argument_phase_amplitude(table);
}

}  // namespace kit
