// Whole sessions of XANES on a synthetic normalised edge and on the Cu
// foil: the fields 1147-1149 as parameters, ranges and kinds are edited,
// against tests/fit/fixtures/make_xanes.py.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "core/startup/rdcfg.h"
#include "transform/reference_session.h"
#include "xanes_inis.h"

namespace {

bool has(const std::string& transcript, const std::string& text) { return transcript.find(text) != std::string::npos; }

// Every value the program put into `field` of dialog 120, in order.
std::vector<double> field_values(const std::string& transcript, int field) {
  std::vector<double> values;
  // Built with append: GCC 12 warns falsely (-Wrestrict) on "text" + string.
  const std::string prefix = std::string("dialog 120 field ").append(std::to_string(field)).append(" = ");
  std::istringstream lines(transcript);
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with(prefix)) values.push_back(std::stod(line.substr(prefix.size())));
  return values;
}


// A field shows 6 significant digits: half a unit of the sixth.
constexpr double kShown = 5e-6;

TEST(XanesSession, SyntheticEdgeAsParametersRangesAndKindsAreEdited) {
  ReferenceSandbox sandbox;
  write_xanes_ini(sandbox.folder("WORK"), "SYNTH.INI", {}, synthetic_measurement);
  XanesIni narrow;
  narrow.first = -100;
  narrow.last = 200;
  write_xanes_ini(sandbox.folder("WORK"), "NARROW.INI", narrow, synthetic_measurement);
  // Every edit redraws (1147 and 1148 put again): the model of other
  // parameters is complete at the 6th drawing, the true model at the 13th.
  // A width of 0 is refused. The numerical area; a background file, whose
  // range narrows the background range; its chooser cancelled.
  const auto session = sandbox.run(
      "menu 40034\nfile SYNTH.INI\n"
      "field 1143 0.05\nfield 1144 0.95\nfield 1150 0.5\nfield 1151 0.3\nfield 1152 3.5\n"
      "field 1143 0\nfield 1144 1\nfield 1145 0.8\nfield 1146 1.5\nfield 1150 0.6\nfield 1151 0.25\nfield 1152 4\n"
      "field 1151 0\n"
      "focus 1140\noption 1140 2\nfocus 1137\n"
      "field 1146 0\n"
      "focus 1139\noption 1139 2\nfocus 1141\nfile NARROW.INI\n"
      "field 1141 -500\n"
      "focus 1139\noption 1139 2\nfocus 1141\nfile cancel\n"
      "button 1\nclose\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string& t = session.transcript;
  const auto want = xanes_expected();
  EXPECT_TRUE(has(t, "dialog 120: shown\nchooser: Select XANES file | .INI file|*.INI| -> ")) << t;
  EXPECT_TRUE(has(t, "dialog 120: title XANES analysis of SYNTH.INI\ndialog 120 field 1136 = SYNTH.INI\n"
                     "dialog 120 field 1143 = 0\ndialog 120 field 1144 = 1\ndialog 120 field 1145 = 1\n"
                     "dialog 120 field 1146 = 0\ndialog 120 field 1141 = -150\ndialog 120 field 1142 = 300\n"
                     "dialog 120 field 1137 = -30\ndialog 120 field 1138 = 50\ndialog 120 field 1151 = 1\n"
                     "dialog 120 field 1152 = 0\ndialog 120 field 1149 = 0\n"))
      << "the start values of a run of the program and the ranges of the file\n" << t;
  const std::vector<double> arctangent = field_values(t, 1147), lorentz = field_values(t, 1148);
  ASSERT_GE(arctangent.size(), 13u) << t;
  EXPECT_NEAR(arctangent[5], want.at("sums")[0], kShown * want.at("sums")[0]);
  EXPECT_NEAR(lorentz[5], want.at("sums")[1], kShown * want.at("sums")[1]);
  EXPECT_LT(lorentz[12], 1e-6) << "the true model leaves no residual";
  // Areas: 0 kept, then pi H / sqrt(W) at each edit of H, W and the shift
  // (3.76991 for 0.6 and 0.25), the numerical area of the true feature,
  // and again after the background moved.
  const std::vector<double> area = field_values(t, 1149);
  ASSERT_EQ(area.size(), 9u) << t;
  EXPECT_EQ(area[6], 3.76991);
  EXPECT_NEAR(area[7], want.at("xanes_area")[0], kShown * want.at("xanes_area")[0]) << "numpy.trapz";
  EXPECT_EQ(field_values(t, 1151), (std::vector<double>{1, 0.25})) << "the width 0 not taken";
  EXPECT_EQ(field_values(t, 1156), (std::vector<double>{0, 0})) << t;
  EXPECT_TRUE(has(t, "dialog 120 field 1155 = NARROW.INI\n")) << t;
  EXPECT_TRUE(has(t, "dialog 120 field 1141 = -100\ndialog 120 field 1142 = 200\n")) << "narrowed to the file\n" << t;
  EXPECT_TRUE(has(t, "-> cancel\ndialog 120 field 1139 = 1\n")) << "back to ArcTangent\n" << t;
  EXPECT_TRUE(has(t, "dialog 120: hidden\ndialog 120: unloaded\nprompt: Enter Number: \n")) << t;
}

TEST(XanesSession, OnA1024By768ScreenTheDialogOpensInsideIt) {
  ReferenceSandbox sandbox;
  write_xanes_ini(sandbox.folder("WORK"), "SYNTH.INI", {}, synthetic_measurement);
  const ScreenSize screen("1024x768");
  const auto session = sandbox.run("menu 40034\nfile SYNTH.INI\nwindows\nbutton 2\nclose\n");
  EXPECT_EQ(session.status, 0) << session.transcript << session.errors;
  EXPECT_EQ(shown_dialogs(session.transcript).size(), 1u) << session.transcript;
  EXPECT_EQ(dialogs_off_screen(session.transcript, 1024, 768), std::vector<std::string>{}) << session.transcript;
}

TEST(XanesSession, MeasurementNotNormalisedOrNoneChosenEndsTheCommand) {
  ReferenceSandbox sandbox;
  XanesIni step3;
  step3.reduction_step = core::ipar::kStepBackground;
  write_xanes_ini(sandbox.folder("WORK"), "STEP3.INI", step3, synthetic_measurement);
  const auto session = sandbox.run("menu 40034\nfile STEP3.INI\nbox ok\nbox ok\nmenu 40034\nfile cancel\nclose\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string& t = session.transcript;
  EXPECT_TRUE(has(t, "box: VORN - Error from DATCAL | Not enough information to calculate normalized MuX. -> ok\n"
                     "box: VORN error | Only normalized data can be used in XANES analysis, -> ok\n"
                     "dialog 120: hidden\ndialog 120: unloaded\nprompt: Enter Number: \n"))
      << t;
  EXPECT_TRUE(has(t, "-> cancel\ndialog 120: hidden\ndialog 120: unloaded\nprompt: Enter Number: \n")) << t;
}

TEST(XanesSession, RepeatedEnergyOfABackgroundFileEndsThatActionOnly) {
  ReferenceSandbox sandbox;
  write_xanes_ini(sandbox.folder("WORK"), "SYNTH.INI", {}, synthetic_measurement);
  XanesIni repeated;
  repeated.energies = {8900, 8950, 8950, 9000, 9100};
  write_xanes_ini(sandbox.folder("WORK"), "DUP.INI", repeated, synthetic_measurement);
  const auto session = sandbox.run("menu 40034\nfile SYNTH.INI\nfocus 1139\noption 1139 2\nfocus 1141\nfile DUP.INI\n"
                                   "box ok\nfield 1150 0.6\nbutton 1\nclose\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string& t = session.transcript;
  EXPECT_TRUE(has(t, "box: VORN - Error from CSAKM |     The following abcissa datapoints are not distinct: /"
                     "     Point            2, value:   -29.00000 /     Point            3, value:   -29.00000 -> ok\n"
                     "dialog 120 field 1139 = 1\n"))
      << "the box of the spline, then ArcTangent again\n" << t;
  EXPECT_TRUE(has(t, "dialog 120 field 1149 = 1.88496\n")) << "the dialog goes on: pi 0.6 / sqrt(1)\n" << t;
  EXPECT_TRUE(has(t, "dialog 120: hidden\ndialog 120: unloaded\nprompt: Enter Number: \nexit: 0")) << t;
}

TEST(XanesSession, CopperFoilIntegratedNumerically) {
  ReferenceSandbox sandbox;
  const auto want = xanes_expected();
  const std::vector<double>& header = want.at("cu_header");  // E0, pre-edge c and d, jump
  XanesIni cu;
  cu.e0 = static_cast<float>(header[0]);
  cu.pre_edge_c = static_cast<float>(header[1]);
  cu.pre_edge_d = static_cast<float>(header[2]);
  cu.jump = static_cast<float>(header[3]);
  std::vector<float> mu;
  std::ifstream in(std::string(VORN_REALDATA_DIR) + "/mu/cu.xmu");
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream row(line);
    double e = 0, m = 0;
    if (row >> e >> m) cu.energies.push_back(static_cast<float>(e)), mu.push_back(static_cast<float>(m));
  }
  std::size_t next = 0;
  write_xanes_ini(sandbox.folder("WORK"), "CU.INI", cu, [&](float) { return mu[next++]; });
  const auto session = sandbox.run("menu 40034\nfile CU.INI\nfield 1137 -10\nfield 1138 40\n"
                                   "focus 1140\noption 1140 2\nfocus 1137\nbutton 2\nclose\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::vector<double> area = field_values(session.transcript, 1149);
  ASSERT_FALSE(area.empty()) << session.transcript;
  EXPECT_NEAR(area.back(), want.at("cu_area")[0], 1e-5 * std::abs(want.at("cu_area")[0])) << session.transcript;
}

// A name longer than an .INI name may be is refused at both choosers,
// naming the limit, and asked again: never cut to another file's name.
// The chooser starts in the work folder whatever its length.
TEST(XanesSession, ALongNameIsRefusedAndTheLongWorkFolderOffered) {
  ReferenceSandbox sandbox;
  const std::string work = sandbox.folder("WORK") + std::string(60, 'w') + "/" + std::string(40, 'x') + "/";
  std::filesystem::create_directories(work);
  core::DirectoryEntries entries;
  entries.DATDIR = sandbox.folder("DATA");
  entries.HLPDIR = sandbox.program_dir();
  entries.REFDIR = sandbox.folder("REF");
  entries.WRKDIR = work;
  write_text_file(sandbox.config_path(), core::format_directories_group(entries));
  for (const char* name : {"SYNTH.INI", "SYNTHETIC_EDGE", "SYNTHETIC_EDGE_1.INI", "ABCDEFGHIJ.INI"})
    write_xanes_ini(work, name, {}, synthetic_measurement);
  const std::string too_long =
      "box: VORN error | The file name SYNTHETIC_EDGE_1.INI is too long: names can not exceed 14 characters. -> ok\n";
  const auto session = sandbox.run(
      "menu 40034\nfile SYNTHETIC_EDGE_1.INI\nbox ok\nfile SYNTH.INI\n"
      "focus 1139\noption 1139 2\nfocus 1141\nfile SYNTHETIC_EDGE_1.INI\nbox ok\nfile ABCDEFGHIJ.INI\n"
      "button 1\nclose\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string& t = session.transcript;
  EXPECT_TRUE(has(t, "chooser: Select XANES file | .INI file|*.INI| -> " + work + "SYNTHETIC_EDGE_1.INI\n" + too_long +
                         "chooser: Select XANES file | .INI file|*.INI| -> " + work + "SYNTH.INI\n"))
      << t;
  EXPECT_TRUE(has(t, "dialog 120: title XANES analysis of SYNTH.INI\n")) << t;
  EXPECT_TRUE(has(t, too_long + "chooser: Select XANES file | .INI file|*.INI| -> " + work + "ABCDEFGHIJ.INI\n")) << t;
  EXPECT_TRUE(has(t, "dialog 120 field 1155 = ABCDEFGHIJ.INI\n")) << "the 14 characters of an .INI name\n" << t;
  EXPECT_FALSE(has(t, "SYNTHETIC_EDGE\n")) << t;
}

// A measurement picked in another folder beside another file of its name
// in the work folder, which is the one read, is refused naming both and
// the chooser opens again, for the measurement and for a background file:
// the work file is analysed only once picked there.
TEST(XanesSession, AFilePickedElsewhereBesideAWorkFileOfItsNameIsRefused) {
  ReferenceSandbox sandbox;
  std::filesystem::create_directories(sandbox.folder("OTHER"));
  write_xanes_ini(sandbox.folder("WORK"), "SYNTH.INI", {}, synthetic_measurement);
  XanesIni narrow;
  narrow.first = -100;
  narrow.last = 200;
  write_xanes_ini(sandbox.folder("OTHER"), "SYNTH.INI", narrow, synthetic_measurement);
  const std::string other = sandbox.folder("OTHER") + "SYNTH.INI";
  const auto session = sandbox.run("menu 40034\nfile " + other + "\nbox ok\nfile " + sandbox.work("SYNTH.INI") + "\n" +
                                   "focus 1139\noption 1139 2\nfocus 1141\nfile " + other +
                                   "\nbox ok\nfile cancel\nbutton 2\nclose\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string& t = session.transcript;
  const std::string refusal = "box: VORN error | " + other + " is not read: the file of this name that is read is " +
                              sandbox.work("SYNTH.INI") + " (the folders are set in File, Directories). -> ok\n" +
                              "chooser: Select XANES file | .INI file|*.INI| -> ";
  const std::size_t first = t.find(refusal + sandbox.work("SYNTH.INI") + "\n");
  ASSERT_NE(first, std::string::npos) << t;
  EXPECT_NE(t.find(refusal + "cancel\n", first), std::string::npos) << t;
  EXPECT_LT(first, t.find("XANES analysis of SYNTH.INI")) << "the title follows the file picked in the work folder";
}

}  // namespace

namespace {

// Each chooser opens where the user last picked: RETURN on the name it
// offers picks the refused file again, and the background's chooser
// offers the measurement picked in the work folder.
TEST(XanesSession, TheChooserOpensAtTheFileLastPicked) {
  ReferenceSandbox sandbox;
  std::filesystem::create_directories(sandbox.folder("OTHER"));
  write_xanes_ini(sandbox.folder("WORK"), "SYNTH.INI", {}, synthetic_measurement);
  write_xanes_ini(sandbox.folder("OTHER"), "SYNTH.INI", {}, synthetic_measurement);
  const std::string other = sandbox.folder("OTHER") + "SYNTH.INI";
  const auto session = sandbox.run("menu 40034\nfile " + other + "\nbox ok\nfile\nbox ok\nfile " +
                                   sandbox.work("SYNTH.INI") + "\nfocus 1139\noption 1139 2\nfocus 1141\nfile\n" +
                                   "button 2\nclose\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string& t = session.transcript;
  const std::string chooser = "chooser: Select XANES file | .INI file|*.INI| -> ";
  const std::string refused = "box: VORN error | " + other + " is not read: the file of this name that is read is " +
                              sandbox.work("SYNTH.INI") + " (the folders are set in File, Directories). -> ok\n";
  EXPECT_TRUE(has(t, chooser + other + "\n" + refused + chooser + other + "\n" + refused + chooser +
                         sandbox.work("SYNTH.INI") + "\n"))
      << t;
  const std::size_t title = t.find("XANES analysis of SYNTH.INI");
  ASSERT_NE(title, std::string::npos) << t;
  EXPECT_NE(t.find(chooser + sandbox.work("SYNTH.INI") + "\n", title), std::string::npos) << t.substr(title);
}

}  // namespace
