// Dialogs of the XANES analysis.
#include "kit/resources/resources_table.h"

namespace kit {

// Dialog 120 is laid out on rows 0 to 16 and six columns: each picture spans three columns, two in
// row 0 and one in row 1. Control and Results span all six, while XANES covers columns 0 to 2 and
// Atomic Background columns 3 to 5, so rows 6 to 11 hold label, value and unit on each side. The
// four result values and the data-file and background texts start disabled through off(). Picture
// ids 2008 and 2010 recur in dialog 103; the ids only need to be unique within one dialog.
void AddAnalysisDialogs(DialogTable& table) {
  // 120: three live plots (model, residual, feature) above the controls:
  // the kinds of background and feature, the feature's Lorentzian and
  // range, the arctangent and its range, and the results.
  Add(table,
      {120, "VORN XANES Analysis", 0, 0,
       {Picture(2008).at(0, 0, 3).chars(45), Picture(2009).at(0, 3, 3).chars(45),
        Picture(2010).at(1, 0, 3).chars(45),
        GroupBox(1007, "Control").at(2, 0, 6),
        Label(2201, "Data File :").at(3, 0), TextField(1136).readonly().off().at(3, 1, 2).chars(14),
        Label(2202, "Atomic Background:").at(3, 3), DropDown(1139, {"ArcTangent", "Data from File"}, 1).at(3, 4),
        TextField(1155, "Calculated").readonly().off().at(3, 5).chars(14),
        Label(2203, "XANES :").at(4, 0),
        DropDown(1140, {"Lorentzian (Analytical)", "Numerical Integration"}, 1).at(4, 1, 2),
        GroupBox(1005, "XANES").at(5, 0, 3), GroupBox(1132, "Atomic Background").at(5, 3, 3),
        Label(2204, "Heigth :").at(6, 0), RealField(1150).at(6, 1),
        Label(2210, "Min :").at(6, 3), RealField(1143).at(6, 4),
        Label(2205, "Width :").at(7, 0), RealField(1151).at(7, 1),
        Label(2211, "Max :").at(7, 3), RealField(1144).at(7, 4),
        Label(2206, "Shift :").at(8, 0), RealField(1152).at(8, 1), Label(2207, "eV").at(8, 2),
        Label(2212, "Skew :").at(8, 3), RealField(1145).at(8, 4),
        Label(2208, "Start :").at(9, 0), RealField(1137).at(9, 1), Label(2209, "eV").at(9, 2),
        Label(2213, "Shift :").at(9, 3), RealField(1146).at(9, 4), Label(2214, "eV").at(9, 5),
        Label(2215, "End :").at(10, 0), RealField(1138).at(10, 1), Label(2216, "eV").at(10, 2),
        Label(2217, "Start :").at(10, 3), RealField(1141).at(10, 4), Label(2218, "eV").at(10, 5),
        Label(2219, "End :").at(11, 3), RealField(1142).at(11, 4), Label(2220, "eV").at(11, 5),
        GroupBox(1006, "Results").at(12, 0, 6),
        Label(2221, "Residual Sum of Squares").at(13, 0, 3),
        Label(2222, "Lorentz :").at(14, 0), RealField(1148).off().at(14, 1),
        Label(2223, "Area :").at(14, 3), RealField(1149).off().at(14, 4),
        Label(2224, "ArcTangent :").at(15, 0), RealField(1147).off().at(15, 1),
        Label(2225, "Error :").at(15, 3), RealField(1156).off().at(15, 4),
        PushButton(1, "Ready").at(16, 4), PushButton(2, "Cancel").at(16, 5)}});
}

}  // namespace kit
