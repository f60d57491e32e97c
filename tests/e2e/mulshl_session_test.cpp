// Whole sessions of Multiple Shell Analysis on the Cu foil at 10 K: a
// model built in the dialog, refined into a log, its plots, the tied
// second-shell model and Save Data of combinations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/files/drdchi.h"
#include "core/files/wrchi.h"
#include "fit/model/finlayout.h"
#include "fit/model/fitmod.h"
#include "support/vorn_session.h"
#include "transform/transform_cases.h"

namespace {

namespace fs = std::filesystem;

// A sandbox whose work directory holds CU10K.CHI and two FEFF outputs:
// FEFF 6's first Cu-Cu path and FEFF 8's paths of copper.
struct CopperSandbox {
  VornSandbox sandbox{VORN_BINARY};
  std::string work = sandbox.dir("WORK");
  CopperSandbox() {
    sandbox.use_own_directories();
    const ChiColumns data = cu10k();
    EXPECT_TRUE(core::write_chi_file(work + "CU10K.CHI", "CU10K.CHI", data.k, data.chi, {}, {}).ok);
    for (const char* file : {"feff6/feffcu01.dat", "feff8/Copper_feff8l_pad/feff.pad"})
      fs::copy_file(std::string(VORN_REALDATA_DIR) + "/" + file,
                    work + (std::string(file).ends_with(".dat") ? "FEFFCU01.DAT" : "FEFF.PAD"));
  }
};

// The Cu model of one shell typed into an empty dialog (its reference
// made by Reference - Feff, σ² 0 and So2 1): data and
// reference by Change, N, Δσ², R and E0 free within limits, R space,
// k 3-14, k-weight 2, R 1.7-2.9.
// Values of shell `shell` in the last Results table of a log.
struct Shell {
  double n = 0, sigma2 = 0, r = 0, e0 = 0;
};
Shell fitted_shell(const std::string& log, int shell) {
  const std::size_t results = log.rfind(" Results: ");
  if (results == std::string::npos) return {};
  std::istringstream lines(log.substr(results));
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string number, atom, reference, lambda, ncor, n, sigma2, r, e0;
    if (!(words >> number >> atom >> reference >> lambda >> ncor >> n >> sigma2 >> r >> e0)) continue;
    if (number != std::to_string(shell) || atom.empty() || reference.find(".REF") == std::string::npos) continue;
    return {std::stod(n), std::stod(sigma2), std::stod(r), std::stod(e0)};
  }
  return {};
}

const std::string kCuModel =
    "menu 40022\nfile FEFFCU01.DAT\nbox yes\nline 0\nline 1\nfile CUFEFF.REF\n"
    "menu 40028\n"
    "focus 1094\nbutton 1083\nfile CU10K.CHI\n"
    "button 1081\n"
    "cell 1052 1 1 Cu\n"
    "button 1083\nfile CUFEFF.REF\n"
    "cell 1052 1 5 12\ncheck 1052 1 6 1\n"
    "cell 1052 1 7 0.003\ncheck 1052 1 8 1\n"
    "cell 1052 1 9 2.5478\ncheck 1052 1 10 1\n"
    "cell 1052 1 11 0\ncheck 1052 1 12 1\n"
    "tab 1050 108\n"
    "cell 1052 1 4 0\ncell 1052 1 5 20\n"
    "cell 1052 1 7 -0.01\ncell 1052 1 8 0.03\n"
    "cell 1052 1 10 2.3\ncell 1052 1 11 2.8\n"
    "cell 1052 1 13 -15\ncell 1052 1 14 15\n"
    "tab 1050 106\n"
    "focus 1093\noption 1093 2\nfocus 1100\n"
    "field 1100 3\nfield 1101 14\nfield 1105 2\nfield 1102 1.7\nfield 1103 2.9\n";

TEST(MulshlSession, CuModelBuiltSavedAndRefinedIntoItsLog) {
  CopperSandbox box;
  const auto run = box.sandbox.run(kCuModel +
                                   "button 1090\nfile CU10K.FIN\n"
                                   "button 1089\nline 0.001\nfile CU10K.LOG\n"
                                   "box yes\n"
                                   "menu 40004\nfile " + box.work + "FIT.PNG\nkey 13\n"
                                   "key 13\nkey 13\n"
                                   "tab 1050 102\ntab 1050 117\n"
                                   "button 8\nclose\n");
  EXPECT_EQ(run.status, 0) << run.transcript << run.errors;
  EXPECT_TRUE(fs::exists(box.work + "CU10K.FIN"));
  EXPECT_TRUE(fs::exists(box.work + "FIT.PNG")) << run.transcript;
  const std::string log = read_text_file(box.work + "CU10K.LOG");
  for (const char* block : {"A fit with  4 free parameters will be done.", " Results: ", "FitGoodness:",
                            " StDev ", "CrossCorrelations:"})
    EXPECT_NE(log.find(block), std::string::npos) << block << "\n" << log;
  const Shell cu = fitted_shell(log, 1);
  EXPECT_NEAR(cu.r, 2.55, 0.02);
  EXPECT_GE(cu.sigma2, 0.0025);
  EXPECT_LE(cu.sigma2, 0.0045);
  EXPECT_GE(cu.n, 9.0);
  EXPECT_LE(cu.n, 12.5);
  EXPECT_NE(run.transcript.find("dialog 114 grid 1052 cell 1 1 = "), std::string::npos) << "the Progress page";
}

// A "display to" of 1e30 is refused before the fit, which then runs with
// the range shown; after it the corrected N is the fit's, its cell refuses
// typing and the model saved equals the one saved before the typing.
TEST(MulshlSession, TypedNcorAndAnUnwritableRangeAreRefused) {
  CopperSandbox box;
  const auto run = box.sandbox.run(kCuModel + "field 1103 1e30\nbox ok\n"
                                              "button 1089\nline 0.001\nfile CU10K.LOG\nbox no\n"
                                              "tab 1050 106\nbutton 1090\nfile PLAIN.FIN\n"
                                              "cell 1052 1 4 100\ntypecell 1052 1 4 100\n"
                                              "button 1090\nfile TYPED.FIN\nbutton 8\nclose\n");
  ASSERT_EQ(run.status, 0) << run.transcript << run.errors;
  EXPECT_NE(run.transcript.find("box: VORN error | R to must be at most 9.99 \xC5. -> ok\n"),
            std::string::npos)
      << run.transcript;
  const std::string log = read_text_file(box.work + "CU10K.LOG");
  EXPECT_NE(log.find("r: 1.70-2.90"), std::string::npos) << log;
  EXPECT_EQ(log.find("****"), std::string::npos) << log;
  EXPECT_NE(run.transcript.find("dialog 106 grid 1052 cell 1 4 locked, refused 100\n"), std::string::npos);
  EXPECT_EQ(read_text_file(box.work + "TYPED.FIN"), read_text_file(box.work + "PLAIN.FIN"));
}

// At 1024 x 768 Sum of Parameters opens at the size of its grid; with a
// total it refuses, Escape and the close button still leave it, and the
// model is as before it opened.
TEST(MulshlSession, SumOfParametersFitsItsGridAndCanAlwaysBeLeft) {
  ScreenSize screen("1024x768");
  CopperSandbox box;
  const std::string shells = "menu 40028\nbutton 1081\ncell 1052 1 1 Cu\nbutton 1081\ncell 1052 2 1 Cu\n";
  const auto run = box.sandbox.run(shells + "button 1090\nfile BEFORE.FIN\n"
                                            "button 1188\nwindows\ncell 1187 1 1 17\ncheck 1187 1 2 1\n"
                                            "button 1\nbox ok\nbutton 2\n"
                                            "button 1188\ncell 1187 1 1 17\ncheck 1187 1 2 1\nbutton 1\nbox ok\n"
                                            "close\nbutton 1090\nfile AFTER.FIN\nbutton 8\nclose\n");
  ASSERT_EQ(run.status, 0) << run.transcript << run.errors;
  const std::vector<ShownDialog> dialogs = shown_dialogs(run.transcript);
  const auto sum = std::find_if(dialogs.begin(), dialogs.end(),
                                [](const ShownDialog& d) { return d.title == "Sum of Parameters"; });
  ASSERT_NE(sum, dialogs.end()) << run.transcript;
  EXPECT_FALSE(sum->scrolls);
  EXPECT_GT(sum->width, 197) << "wider than the size that cut its grid";
  EXPECT_LE(sum->x + sum->width, 1024);
  EXPECT_LE(sum->y + sum->height, 768);
  EXPECT_EQ(read_text_file(box.work + "AFTER.FIN"), read_text_file(box.work + "BEFORE.FIN"));
}

// The chi of a .CAL file.
struct Calculated {
  std::vector<double> k = std::vector<double>(4096), chi = k, sigma = k;
  int n = 0;
};
Calculated read_calculated(const std::string& path) {
  Calculated c;
  EXPECT_TRUE(core::read_chi_file(path, c.k, c.chi, c.sigma, c.n).ok) << path;
  return c;
}

TEST(MulshlSession, TiedTwoShellModelRefinedTwiceAndSavedAsCombinations) {
  CopperSandbox box;
  const auto first = box.sandbox.run(kCuModel + "button 1090\nfile CU10K.FIN\nbutton 8\nclose\n");
  ASSERT_EQ(first.status, 0) << first.transcript;

  const std::string ties =
      // E0(1) tied to itself, E0(2) with ratio 0, then E0(2) = 1.0 E0(1).
      "button 1186\n"
      "cell 1052 1 8 1\nbutton 1\nbox ok\n"
      "cell 1052 1 8 0\ncell 1052 2 8 1\ncell 1052 2 9 0\nbutton 1\nbox ok\n"
      "cell 1052 2 9 1.0\nbutton 1\n"
      // N(1) + N(2) = 17: one shell refused, a total of 5 declined.
      "button 1188\n"
      "cell 1187 1 1 17\ncheck 1187 1 2 1\nbutton 1\nbox ok\n"
      "check 1187 1 3 1\ncell 1187 1 1 5\nbutton 1\nbox no\n"
      "cell 1187 1 1 17\nbutton 1\n";
  const auto run = box.sandbox.run(
      "menu 40022\nfile FEFF.PAD\nline 3\nbox yes\nline 0\nline 1\nfile CU2.REF\n"
      "menu 40028\nbutton 1092\nfile CU10K.FIN\n"
      "button 1081\ncell 1052 2 1 Cu\nbutton 1083\nfile CU2.REF\n"
      "cell 1052 2 5 6\ncheck 1052 2 6 1\ncell 1052 2 7 0.005\ncheck 1052 2 8 1\n"
      "cell 1052 2 9 3.61\ncheck 1052 2 10 1\ncell 1052 2 11 0\n"
      "tab 1050 108\n"
      "cell 1052 2 4 0\ncell 1052 2 5 20\ncell 1052 2 7 -0.01\ncell 1052 2 8 0.03\n"
      "cell 1052 2 10 3.4\ncell 1052 2 11 3.8\ncell 1052 2 13 -15\ncell 1052 2 14 15\n"
      "tab 1050 106\nfield 1103 3.5\n" +
      ties +
      // A cancelled log chooser: no fit, and the next Refine asks again.
      "button 1089\nline 0.001\nfile cancel\n"
      "button 1089\nfile CU10K.LOG\nbox no\n"
      "button 1089\nbox no\n"
      "tab 1050 112\n"
      "cell 1052 2 2 RAW-T\ncell 1052 1 2 T\n"
      "button 1091\nfile RAWT.CAL\n"
      "tab 1050 106\ntab 1050 112\n"
      "button 1091\nfile T.CAL\n"
      "button 8\nclose\n");
  ASSERT_EQ(run.status, 0) << run.transcript << run.errors;
  EXPECT_NE(run.transcript.find("dialog 106 grid 1052 cell 1 9 = 2.548"), std::string::npos) << "the saved R";
  for (const char* refusal :
       {"It is not possible to ratio a parameter with itself.", "Ratio can not be zero.",
        "A sum needs at least two components!", "Sum is set to less than any of it's components. Continue ?"})
    EXPECT_NE(run.transcript.find(refusal), std::string::npos) << refusal;
  std::size_t choosers = 0;
  for (std::size_t at = 0; (at = run.transcript.find("chooser: Logfile", at)) != std::string::npos; ++at)
    ++choosers;
  EXPECT_EQ(choosers, 2u) << "the last Refine appends without a chooser";
  EXPECT_NE(run.transcript.find("dialog 114 grid 1052 cell 1 2 = "), std::string::npos) << "a second column";

  const std::string log = read_text_file(box.work + "CU10K.LOG");
  std::size_t fits = 0;
  for (std::size_t at = 0; (at = log.find(" Results: ", at)) != std::string::npos; ++at) {
    ++fits;
    const std::string after = log.substr(at);
    const Shell one = fitted_shell(after.substr(0, after.find("FitGoodness")), 1);
    const Shell two = fitted_shell(after.substr(0, after.find("FitGoodness")), 2);
    EXPECT_EQ(two.e0, one.e0) << fits;
    EXPECT_NEAR(one.n + two.n, 17.0, 0.011) << fits;
  }
  EXPECT_EQ(fits, 2u) << log;

  // T and RAW-T over the reliable range add up to the data.
  const Calculated total = read_calculated(box.work + "T.CAL");
  const Calculated residual = read_calculated(box.work + "RAWT.CAL");
  const ChiColumns data = cu10k();
  ASSERT_GT(total.n, 100);
  ASSERT_EQ(total.n, residual.n);
  const auto start = std::find(data.k.begin(), data.k.end(), total.k[0]);
  ASSERT_NE(start, data.k.end());
  const std::size_t offset = static_cast<std::size_t>(start - data.k.begin());
  for (int j = 0; j < total.n; ++j)
    ASSERT_NEAR(total.chi[j] + residual.chi[j], data.chi[offset + j], 2e-6) << j;
  EXPECT_NE(read_text_file(box.work + "T.CAL").find("Chi data calculated with expresssion:"), std::string::npos);
  EXPECT_NE(read_text_file(box.work + "RAWT.CAL").find("RAW-FIT"), std::string::npos);
}

// Save Data offers the data's name with .CAL, not a pattern: RETURN
// writes CU10K.CAL, which Change data of the same dialog, the narrowest
// reader of EXAFS files, takes. A name longer than the 13 characters of
// an EXAFS file is refused, naming the limit, and asked again.
TEST(MulshlSession, SavedDataHaveANameTheirReadersTake) {
  CopperSandbox box;
  const auto run = box.sandbox.run(kCuModel + "button 1089\nline 0.001\nfile CU10K.LOG\nbox no\n"
                                              "tab 1050 112\ncell 1052 2 2 T\ncell 1052 1 2 T\n"
                                              "button 1091\nfile COMBINATIONA1.CAL\nbox ok\nfile\n"
                                              "tab 1050 106\nfocus 1094\nbutton 1083\nfile CU10K.CAL\n"
                                              "button 8\nclose\n");
  ASSERT_EQ(run.status, 0) << run.transcript << run.errors;
  const std::string chooser = "chooser: Save Calculated EXAFS | *.CAL|*.CAL| -> ";
  EXPECT_NE(run.transcript.find(chooser + box.work + "COMBINATIONA1.CAL\n"
                                "box: VORN error | The file name COMBINATIONA1.CAL is too long: names can not "
                                "exceed 13 characters. -> ok\n" +
                                chooser + box.work + "CU10K.CAL\n"),
            std::string::npos)
      << run.transcript;
  EXPECT_FALSE(fs::exists(box.work + "COMBINATIONA1.CAL"));
  EXPECT_GT(read_calculated(box.work + "CU10K.CAL").n, 100);
  EXPECT_NE(run.transcript.find("dialog 105 field 1094 = CU10K.CAL"), std::string::npos) << run.transcript;
}

// The values the program last put into cell (row, column) of the grid of
// page `page`, in the order shown.
std::vector<std::string> cell_values(const std::string& transcript, int page, int row, int column) {
  const std::string key =
      "dialog " + std::to_string(page) + " grid 1052 cell " + std::to_string(row) + " " + std::to_string(column) + " = ";
  std::vector<std::string> values;
  std::istringstream lines(transcript);
  std::string line;
  while (std::getline(lines, line))
    if (line.starts_with(key)) values.push_back(line.substr(key.size()));
  return values;
}

// The saved model as Open Model reads it.
fit::Fitmod saved_model(const std::string& path) {
  std::istringstream text(read_text_file(path));
  std::vector<std::string> lines;
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  fit::Fitmod model;
  EXPECT_TRUE(fit::read_fin_layout(lines, model).ok) << path;
  return model;
}

TEST(MulshlSession, DeletingTheOnlyShellLeavesAnEmptyRow) {
  CopperSandbox box;
  const auto run = box.sandbox.run(
      "menu 40028\nbutton 1081\ncell 1052 1 1 Cu\ncell 1052 1 5 12\ncheck 1052 1 6 1\n"
      "tab 1050 108\ntab 1050 106\nbutton 1082\nbutton 1090\nfile NONE.FIN\nbutton 8\nclose\n");
  ASSERT_EQ(run.status, 0) << run.transcript << run.errors;
  EXPECT_EQ(saved_model(box.work + "NONE.FIN").NSHELL, 0);
  // What the pages show last: the row of the shell emptied.
  for (const auto& [page, column] : {std::pair{106, 1}, {106, 5}, {108, 1}, {108, 3}}) {
    const std::vector<std::string> shown = cell_values(run.transcript, page, 1, column);
    ASSERT_FALSE(shown.empty()) << page << " " << column;
    EXPECT_EQ(shown.back(), "") << page << " " << column << "\n" << run.transcript;
  }
}

// Models holding values beyond the fixed-point forms of their fields
// saved and opened again: a corrected N of 100 after a fit, a plot's k
// range of 100 to 14, a lower C3 limit of -100.
TEST(MulshlSession, ModelsWithWideValuesSaveAndOpenAgain) {
  const std::string shell = "menu 40028\nbutton 1081\ncell 1052 1 1 Cu\n";
  struct Case {
    const char* what;
    std::string script;  // up to the model saved as WIDE.FIN
    int page, row, column;
    std::string shown;  // the cell after Open Model, in its column's format
  };
  const Case cases[] = {
      {"N-cor 100 after Refine",
       "menu 40022\nfile FEFFCU01.DAT\nbox yes\nline 0\nline 1\nfile CUFEFF.REF\n"
       "menu 40028\nfocus 1094\nbutton 1083\nfile CU10K.CHI\n"
       "button 1081\ncell 1052 1 1 Cu\nbutton 1083\nfile CUFEFF.REF\n"
       "cell 1052 1 5 100\ncell 1052 1 7 0.003\ncheck 1052 1 8 1\n"
       "cell 1052 1 9 2.5478\ncheck 1052 1 10 1\ncell 1052 1 11 0\ncheck 1052 1 12 1\n"
       "tab 1050 108\ncell 1052 1 7 -0.01\ncell 1052 1 8 1\ncell 1052 1 10 1.5\ncell 1052 1 11 3.5\n"
       "cell 1052 1 13 -30\ncell 1052 1 14 30\ntab 1050 106\n"
       "focus 1093\noption 1093 2\nfocus 1100\n"
       "field 1100 3\nfield 1101 14\nfield 1105 2\nfield 1102 1.7\nfield 1103 2.9\n"
       "button 1089\nline 0.001\nfile WIDE.LOG\nbox no\n",
       106, 1, 4, "*****"},
      {"plot k range 100 to 14",
       shell + "tab 1050 109\nbutton 1081\ncell 1052 1 3 100\ncell 1052 1 4 14\n", 109, 1, 3, "100"},
      {"C3 lower limit -100", shell + "tab 1050 108\ncell 1052 1 16 -100\n", 108, 1, 16, "******"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CopperSandbox box;
    const auto run = box.sandbox.run(c.script + "button 1090\nfile WIDE.FIN\nbutton 1092\nfile WIDE.FIN\n"
                                                "button 1090\nfile AGAIN.FIN\nbutton 8\nclose\n");
    ASSERT_EQ(run.status, 0) << run.transcript << run.errors;
    EXPECT_EQ(run.transcript.find("Error while reading setup file"), std::string::npos) << run.transcript;
    EXPECT_EQ(saved_model(box.work + "WIDE.FIN").NSHELL, 1);
    // The model opened holds the values saved, whatever its cells show.
    EXPECT_EQ(read_text_file(box.work + "AGAIN.FIN"), read_text_file(box.work + "WIDE.FIN"));
    const std::vector<std::string> shown = cell_values(run.transcript, c.page, c.row, c.column);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), c.shown);
  }
}

// How often a dialog refused a number no model file holds.
std::size_t refusals_in(const std::string& transcript) {
  std::size_t count = 0;
  for (std::size_t at = 0;
       (at = transcript.find("This number is too large to be saved in a model file.", at)) != std::string::npos; ++at)
    ++count;
  return count;
}

// A number no model file holds is refused when it is typed, with a word
// to the user; the last one held is taken.
TEST(MulshlSession, ANumberNoModelFileHoldsIsRefusedWhenTyped) {
  CopperSandbox box;
  const auto run = box.sandbox.run(
      "menu 40028\nbutton 1081\ncell 1052 1 1 Cu\n"
      "tab 1050 109\nbutton 1081\ncell 1052 1 3 -9e99\ncell 1052 1 3 -1e100\nbox ok\n"
      "tab 1050 108\ncell 1052 1 16 -1.4e308\ncell 1052 1 16 -1.6e308\nbox ok\n"
      // A sum of N over two shells: its total refused past what its field holds.
      "tab 1050 106\nbutton 1081\ncell 1052 2 1 Cu\nbutton 1188\n"
      "check 1187 1 2 1\ncheck 1187 1 3 1\ncell 1187 1 1 -1.7975e308\nbutton 1\nbox ok\n"
      "cell 1187 1 1 -1.79e308\nbutton 1\nbox yes\n"
      "button 1090\nfile HUGE.FIN\nbutton 8\nclose\n");
  ASSERT_EQ(run.status, 0) << run.transcript << run.errors;
  const std::size_t refusals = refusals_in(run.transcript);
  EXPECT_EQ(refusals, 3u) << run.transcript;
  const fit::Fitmod saved = saved_model(box.work + "HUGE.FIN");
  EXPECT_EQ(saved.plkmin(1), -9e99);
  EXPECT_EQ(saved.lower(fit::par::kC3, 1), -1e308);
  EXPECT_EQ(saved.sumval(fit::par::kN), -1.79e308);
}

// Refusals at the edges of the dialogs: the first entries of a C4 lower
// and a C3 upper limit (no limit is then set), a ratio of the last shell,
// a total of E0.
TEST(MulshlSession, RefusalsReachTheLastShellTheLastParameterAndAFirstLimit) {
  CopperSandbox box;
  const auto run = box.sandbox.run(
      "menu 40028\nbutton 1081\ncell 1052 1 1 Cu\nbutton 1081\ncell 1052 2 1 Cu\n"
      "tab 1050 108\ncell 1052 1 19 -1.6e308\nbox ok\ncell 1052 1 17 1.7976931348623157e308\nbox ok\n"
      "tab 1050 106\nbutton 1188\n"
      "check 1187 4 2 1\ncheck 1187 4 3 1\ncell 1187 4 1 -1.7975e308\nbutton 1\nbox ok\n"
      "cell 1187 4 1 1\nbutton 1\n"
      "button 1186\ncell 1052 2 4 1\ncell 1052 2 5 -1.6e308\nbutton 1\nbox ok\n"
      "cell 1052 2 5 0.5\nbutton 1\n"
      "button 1090\nfile TIES.FIN\nbutton 8\nclose\n");
  ASSERT_EQ(run.status, 0) << run.transcript << run.errors;
  const std::size_t refusals = refusals_in(run.transcript);
  EXPECT_EQ(refusals, 4u) << run.transcript;
  const fit::Fitmod saved = saved_model(box.work + "TIES.FIN");
  EXPECT_EQ(saved.haslow(fit::par::kC4, 1), 0);
  EXPECT_EQ(saved.hasupp(fit::par::kC3, 1), 0);
  EXPECT_EQ(saved.sumval(fit::par::kE0), 1.0);
  EXPECT_EQ(saved.ratref(fit::par::kSigma2, 2), 1);
  EXPECT_EQ(saved.ratio(fit::par::kSigma2, 2), 0.5);
  // The cells refused show the value kept.
  for (const int column : {19, 17}) {
    const std::vector<std::string> shown = cell_values(run.transcript, 108, 1, column);
    ASSERT_FALSE(shown.empty()) << column;
    EXPECT_EQ(shown.back(), "0.00") << column << "\n" << run.transcript;
  }
}

// Refine's two console questions (the error of the data, and the pause
// after a parameter stopped at its limit) with the keys that reach the
// console pressed first, each a real key at the console's entry: the
// console keeps waiting with its command line open, answers still come,
// and the program leaves normally.
TEST(MulshlSession, NoKeyStrandsRefinesConsoleQuestions) {
  CopperSandbox box;
  struct Key {
    const char* name;
    int code;
  };
  const Key keys[] = {{"Escape", 16777216}, {"Up", 16777235},       {"Down", 16777237}, {"PageUp", 16777238},
                      {"PageDown", 16777239}, {"F5", 16777268}, {"a letter", 65}};
  std::string presses;
  for (const Key& key : keys) presses += "press " + std::to_string(key.code) + "\nwindows\n";
  constexpr const char* kReturn = "press 16777220\n";
  const auto run = box.sandbox.run(kCuModel +
                                   "tab 1050 108\ncell 1052 1 5 10.5\ntab 1050 106\ncell 1052 1 5 9.5\n"
                                   "button 1089\n" + presses + kReturn + "windows\nline 0.001\nfile CU10K.LOG\n" +
                                   presses + kReturn + "box no\nbutton 8\nclose\n");
  ASSERT_EQ(run.status, 0) << run.transcript << run.errors;
  const std::string& t = run.transcript;
  const std::size_t asked = t.find("prompt: Enter a value for the error in your data: \n");
  const std::size_t paused = t.find("prompt: Press <RETURN> to continue... \n");
  ASSERT_NE(asked, std::string::npos) << t;
  ASSERT_NE(paused, std::string::npos) << t;
  EXPECT_LT(asked, paused);
  // Each look after a key: the console waits, its command line open.
  std::size_t looks = 0;
  for (std::size_t at = t.find("front: "); at != std::string::npos; at = t.find("front: ", at + 1)) {
    ++looks;
    const std::string waits = "front: VORN Console\ncommand line: on\n";
    EXPECT_EQ(t.compare(at, waits.size(), waits), 0) << t.substr(at, 80);
  }
  EXPECT_EQ(looks, 2 * std::size(keys) + 1);
  EXPECT_EQ(t.find("command line refused"), std::string::npos) << t;
  EXPECT_NE(t.find("entered: a\n"), std::string::npos) << "the letter typed, refused as no number\n" << t;
  EXPECT_NE(read_text_file(box.work + "CU10K.LOG").find(" Results: "), std::string::npos);
}

// The model is never written over a file the fit reads: the data (named
// in other letters) and the reference of a shell (through a link) are
// refused and asked again.
TEST(MulshlSession, OutputsOntoTheFitsFilesAreRefused) {
  CopperSandbox box;
  fs::create_symlink(box.sandbox.dir("REF") + "CUFEFF.REF", box.work + "LINK.FIN");
  const std::string data = read_text_file(box.work + "CU10K.CHI");
  const auto run = box.sandbox.run(kCuModel +
                                   "button 1090\nfile cu10k.chi\nbox ok\nfile LINK.FIN\nbox ok\nfile CU10K.FIN\n"
                                   "button 8\nclose\n");
  ASSERT_EQ(run.status, 0) << run.transcript << run.errors;
  const std::string again = "; choose another name -> ok\n";
  for (const std::string& line : {"CU10K.CHI is the data being fitted" + again,
                                 "LINK.FIN is a reference of this model (one file through a link)" + again}) {
    EXPECT_NE(run.transcript.find("box: VORN error | " + line), std::string::npos) << line << run.transcript;
  }
  EXPECT_EQ(read_text_file(box.work + "CU10K.CHI"), data);
  EXPECT_TRUE(fs::exists(box.work + "CU10K.FIN"));
}

}  // namespace

namespace {

// A distance R of 0 is refused where it is typed and the smallest one
// taken; a C4 whose damping overflows makes a model that is not finite:
// the calculation names the shell and its values, and the log gets no
// results.
TEST(MulshlSession, ValuesThatLeaveNoFiniteModelAreRefused) {
  CopperSandbox box;
  const auto run = box.sandbox.run(kCuModel +
                                   "cell 1052 1 9 0\nbox ok\n"
                                   "cell 1052 1 9 0.001\n"
                                   "button 1090\nfile SMALL.FIN\n"
                                   "cell 1052 1 9 2.55\n"
                                   "check 1052 1 6 0\ncheck 1052 1 8 0\ncheck 1052 1 10 0\ncheck 1052 1 12 0\n"
                                   "cell 1052 1 15 1\n"
                                   "button 1089\nline 0.001\nfile C4.LOG\nbox ok\n"
                                   "button 8\nclose\n");
  ASSERT_EQ(run.status, 0) << run.transcript << run.errors;
  const std::string& t = run.transcript;
  const std::string refused = "box: VORN error | R (\xC5) must be larger than 0 and at most 20. -> ok\n";
  const std::size_t at = t.find(refused);
  ASSERT_NE(at, std::string::npos) << t;
  EXPECT_EQ(t.find(refused, at + 1), std::string::npos) << "0.001 is taken\n" << t;
  const std::string shown_again = "dialog 106 grid 1052 cell 1 9 = 2.548\n";
  EXPECT_EQ(t.compare(at + refused.size(), shown_again.size(), shown_again), 0)
      << "the cell shows R again\n" << t.substr(at, 200);
  EXPECT_NE(read_text_file(box.work + "SMALL.FIN").find("0.001"), std::string::npos);
  EXPECT_NE(t.find("box: VORN error | The model's chi is not finite at k = "), std::string::npos) << t;
  EXPECT_NE(t.find("1/A: shell 1 has N = 12.00, Delta-S^2 = 0.00300, R = 2.550, Eo = 0.00, C3 = 0.000, "
                   "C4 = 1.0000. Nothing of this fit is written or kept. -> ok\n"),
            std::string::npos)
      << t;
  const std::string log = read_text_file(box.work + "C4.LOG");
  EXPECT_EQ(log.find(" Results: "), std::string::npos) << log;
  for (const char* word : {"Infinity", "inf", "NaN", "nan"}) EXPECT_EQ(log.find(word), std::string::npos) << word;
  EXPECT_EQ(t.find("Do you want to see plots"), std::string::npos) << t;
}

}  // namespace

namespace {

// A fit whose model is not finite keeps nothing, not even the fit before
// it: Save Data and the plots then ask for a fit, and the calculated
// EXAFS of the earlier fit is not saved as this one's.
TEST(MulshlSession, AModelNotFiniteLeavesNoFitToSave) {
  CopperSandbox box;
  const auto run = box.sandbox.run(kCuModel + "button 1089\nline 0.001\nfile CU10K.LOG\nbox no\n"
                                              "tab 1050 106\n"
                                              "check 1052 1 6 0\ncheck 1052 1 8 0\ncheck 1052 1 10 0\n"
                                              "check 1052 1 12 0\ncell 1052 1 15 1\n"
                                              "button 1089\nbox ok\n"
                                              "tab 1050 112\ncell 1052 1 2 T\nbutton 1091\nbox ok\n"
                                              "button 1107\nbox ok\n"
                                              "button 8\nclose\n");
  ASSERT_EQ(run.status, 0) << run.transcript << run.errors;
  const std::string& t = run.transcript;
  const std::size_t fault = t.find("box: VORN error | The model's chi is not finite at k = ");
  ASSERT_NE(fault, std::string::npos) << t;
  const std::size_t save = t.find("box: VORN error | You must first calculate or fit / before you can save data!", fault);
  EXPECT_NE(save, std::string::npos) << t.substr(fault);
  EXPECT_NE(t.find("box: VORN error | You must first calculate or fit / before you can make plots!", save),
            std::string::npos)
      << t.substr(fault);
  EXPECT_EQ(t.find("chooser: Save Calculated EXAFS", fault), std::string::npos) << t.substr(fault);
  EXPECT_FALSE(fs::exists(box.work + "CU10K.CAL"));
}

}  // namespace
