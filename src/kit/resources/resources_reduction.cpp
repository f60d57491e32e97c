// Dialogs of the Reduction commands: background and its comparison.
#include "kit/resources/resources_table.h"

namespace kit {

namespace {

// Columns of the comparison grid: one parameter set a row.
constexpr int kBackgroundRowTemplate = 2401;

// The three plot kinds are offered under each of the three pictures of dialog 201. Each DropDown
// gets a different third argument (1, 2, 3), one per picture.
const std::vector<std::string> kPlotKinds = {"MuX and Background", "Chi and Derivatives", "Fourier Transform"};
// Shared by the correction lists of dialogs 201 and 124; both pass 1 as the third argument.
const std::vector<std::string> kCorrections = {"no correction", "phase corrected", "phase & amplitude corrected"};

}  // namespace

// In dialog 201 the defaults pair up. The first plot's range (1028, 1026) starts at 20.000 and
// 1000.0, the values and formats of EVKMIN 2001 and EVKMAX 2002. The second plot's range (1127,
// 1128) starts at 1.0000 and 15.000, the values of k min 1014 and k max 1015. The third plot's
// range runs from 0.0000 to 6.0000. Only the first k-weight, 1024, is held to 0..3 and starts at
// 0; the other two start at 1. SM and WE are held to 0..1.0e30, so neither can go negative.
void AddReductionDialogs(DialogTable& table) {
  // 201: the background. Its three live plots side by side, each with
  // its kind, range and k-weight below it; under them the background
  // parameters and the transform settings.
  Add(table, {201, "VORN Background", 0, 0,
              {Picture(2008).at(0, 0, 2).chars(50), Picture(2010).at(0, 2, 2).chars(50),
               Picture(2009).at(0, 4, 2).chars(50),
               PushButton(1008, "Plots").at(1, 0, 6),
               DropDown(1126, kPlotKinds, 1).at(2, 0), Label(1130, "eV").at(2, 1),
               DropDown(1030, kPlotKinds, 2).at(2, 2), Label(1131, "1/\xC5").at(2, 3),
               DropDown(1029, kPlotKinds, 3).at(2, 4), Label(1134, "\xC5").at(2, 5),
               RealField(1028, "20.000").fmt("F8.3").at(3, 0), RealField(1026, "1000.0").fmt("F8.1").at(3, 1),
               RealField(1127, "1.0000").fmt("F8.4").at(3, 2), RealField(1128, "15.000").fmt("F8.3").at(3, 3),
               RealField(1017, "0.0000").fmt("F8.4").at(3, 4), RealField(1031, "6.0000").fmt("F8.4").at(3, 5),
               Label(2107, "k-weight").at(4, 0), IntegerField(1024, "0").range(0, 3).at(4, 1),
               Label(2108, "k-weight").at(4, 2), IntegerField(1129, "1").at(4, 3),
               Label(2109, "k-weight").at(4, 4), IntegerField(1135, "1").at(4, 5),
               PushButton(1007, "Background Parameters").at(5, 0, 2),
               PushButton(1005, "Fourier Transform").at(5, 2, 2),
               Label(2101, "EVKMIN").at(6, 0), RealField(2001, "20.000").fmt("F8.3").at(6, 1),
               Label(2105, "k min").at(6, 2), RealField(1014, "1.0000").fmt("F8.4").at(6, 3),
               Label(2102, "EVKMAX").at(7, 0), RealField(2002, "1000.0").fmt("F8.1").at(7, 1),
               Label(2106, "k max").at(7, 2), RealField(1015, "15.000").fmt("F8.3").at(7, 3),
               Label(2103, "SM").at(8, 0), RealField(2003, "0.3500").range(0.0, 1.0e30).fmt("F9.4").at(8, 1),
               DropDown(1009, kCorrections, 1).at(8, 2, 2),
               Label(2104, "WE").at(9, 0), RealField(2004, "0.075").range(0.0, 1.0e30).fmt("F8.3").at(9, 1),
               TextField(1010, "Reference File").readonly().at(9, 2, 2).chars(24),
               PushButton(1036, "Refine").at(10, 1), PushButton(1011, "Change").off().at(10, 3),
               PushButton(1035, "Ready").at(11, 3), PushButton(2, "Cancel").at(11, 4),
               PushButton(1163, "Plot 5").at(11, 5)}});

  // 124: up to five backgrounds compared in one plot.
  Add(table, {kBackgroundRowTemplate, "backgrounds", 0, 0,
              {RealField(1).fmt("F8.4").caption("SM"), RealField(2).fmt("F8.4").caption("WE"),
               RealField(3).fmt("F8.2").caption("EVKMIN"), RealField(4).fmt("F8.2").caption("EVKMAX")}});
  // Row template 2401 is added before dialog 124, whose grid 1165 names it. Its four columns carry
  // the labels SM, WE, EVKMIN and EVKMAX, as fields of 201 do, though the EVKMIN and EVKMAX
  // formats differ (F8.2 here). Both x start and x end start at 0.0. The Chi k-weight and Change
  // are made with off(). Plot and Cancel use ids 1 and 2.
  Add(table, {124, "Plot for several backgrounds", 0, 0,
              {Grid(1165, kBackgroundRowTemplate, 5).at(0, 0, 4),
               Label(1241, "Plot").at(1, 0),
               DropDown(1164, {"FT Magnitude", "Chi", "Background", "1st Derivative", "2nd Derivative"}, 1).at(1, 1),
               Label(1242, "x start").at(2, 0), RealField(1178, "0.0").fmt("F8.3").at(2, 1),
               Label(1243, "x end").at(2, 2), RealField(1177, "0.0").fmt("F8.3").at(2, 3),
               Label(1244, "FT k min").at(3, 0), RealField(1179).fmt("F8.4").at(3, 1),
               Label(1245, "FT k max").at(3, 2), RealField(1180).fmt("F8.4").at(3, 3),
               Label(1246, "Chi k-weight").at(4, 0), IntegerField(1172, "1").off().at(4, 1),
               Label(1247, "FT k-weight").at(4, 2), IntegerField(1174, "1").at(4, 3),
               DropDown(1175, kCorrections, 1).at(5, 0, 2),
               TextField(1176).readonly().at(5, 2).chars(24), PushButton(1011, "Change").off().at(5, 3),
               PushButton(1, "Plot").at(6, 2), PushButton(2, "Cancel").at(6, 3)}});
}

}  // namespace kit
