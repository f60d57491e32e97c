// Dialogs of the raw-file import.
#include "kit/resources/resources_table.h"

namespace kit {

// The column spinners of row template 104 run from 1 to 64, one data and one monitor column per
// grid row.
void AddImportDialogs(DialogTable& table) {
  // These bounds are the largest 32-bit signed integer and a value just under the largest
  // single-precision float, so the fields below accept anything their type can hold from zero or
  // one upward.
  constexpr double kLargestInt = 2147483647.0;
  constexpr double kLargestReal = 3.0e38;
  // Columns of the import grid: the column numbers of the sample and of the
  // monitor, row by row (Energy, I0, It, Last).
  Add(table, {104, "Columns row", 0, 0,
              {Spinner(1049).caption("Data").range(1, 64), Spinner(1050).caption("Monitor").range(1, 64)}});
  // Dialog 103 opens at a fixed 520 x 313 pixels instead of the layout's size. Its grid 1054 takes
  // its columns from dialog 104 and starts with four rows. The Source drop-down starts at 9, the
  // last of its nine options, and the Monitor drop-down starts at 4, its last option, "None".
  // Header and first-line texts span three columns each side by side in row 2, both multi-line and
  // read-only.
  Add(table,
      {103, "VORN Read Raw Data File", 520, 313,
       {GroupBox(1053, "File Info").at(0, 0, 6),
        TextField(1051).readonly().chars(14).at(1, 0, 2),
        Label(1067, "Source").at(1, 2),
        DropDown(1068,
                 {"SRS (Daresbury, UK)", "NSLS (Brookhaven, USA)", "SSRL (Stanford, USA)", "LURE (Orsay, France)",
                  "Photon Factory (Tsukuba, Japan)", "Spring-8", "Feff", "ESRF (Grenoble, France)", "Other"},
                 9)
            .at(1, 3, 2),
        TextField(1064).caption("Header").lines().readonly().chars(40).at(2, 0, 3),
        TextField(1063).caption("First Data Lines").lines().readonly().chars(40).at(2, 3, 3),
        Label(1066, "Number of Header Lines").at(3, 0, 2),
        Spinner(1065, "0").range(0, kLargestInt).at(3, 2),
        GroupBox(1044, "Data").at(4, 0, 3),
        Label(1045, "Mode").at(5, 0),
        DropDown(1046, {"Transmission", "Fluorescence (1-channel)", "Fluorescence (multiple channels)", "MuX"}, 1)
            .at(5, 1, 2),
        Label(1047, "Monitor").at(6, 0),
        DropDown(1048, {"Transmission", "Fluorescence", "MuX", "None"}, 4).at(6, 1, 2),
        Grid(1054, 104, 4).at(7, 0, 3),
        GroupBox(1038, "Mono and Calibration").at(4, 3, 3),
        Label(1039, "Crystal").at(5, 3),
        DropDown(1037, {"Si", "Ge", "InSb", "other"}, 1).at(5, 4),
        DropDown(1189, {"eV", "keV", "deg", "mdeg"}, 1).at(5, 5),
        Label(1040, "Plane").at(6, 3),
        IntegerField(1041, "0").range(0, kLargestInt).at(6, 4),
        Label(1042, "d-spacing").at(7, 3),
        RealField(1043, "0.0").range(0.0, kLargestReal).fmt("F7.4").at(7, 4),
        Label(1056, "Monitor Edge").at(8, 3),
        RealField(1059, "0.0").fmt("F9.2").at(8, 4),
        Label(1061, "eV").at(8, 5),
        Label(1057, "Shifted To").at(9, 3),
        RealField(1060, "0.0").fmt("F9.2").at(9, 4),
        Label(1062, "eV").at(9, 5),
        Picture(2010).at(10, 0, 3),
        Picture(2008).at(10, 3, 3),
        PushButton(1069, "Read").at(11, 0),
        PushButton(1070, "Save").at(11, 1),
        PushButton(2, "Cancel").at(11, 5)}});
  // Only the first radio button carries group(), so the second joins that group; the spinner
  // beside "Keep Datapoint Number:" counts from 1, and OK is the button RETURN presses.
  Add(table, {121, "Datapoints with Same Energy Detected", 186, 111,
              {Label(1001, "Energy :").at(0, 0),
               RealField(1161).fmt("F8.2").readonly().at(0, 1),
               Label(1095, "Number:").at(1, 0),
               IntegerField(1153).readonly().at(1, 1),
               Label(1002, "Options :").at(2, 0),
               RadioButton(1158, "Average", true).group().at(3, 0, 2),
               RadioButton(1159, "Keep Datapoint Number:").at(4, 0),
               Spinner(1154, "1").range(1, kLargestInt).at(4, 1),
               PushButton(1, "OK").at(5, 0).default_button(),
               PushButton(2, "Stop").at(5, 1)}});
}

}  // namespace kit
