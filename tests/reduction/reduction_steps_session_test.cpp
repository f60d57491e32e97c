// Whole sessions of single reduction steps: the rescale of the edge, the
// ways out that leave the files as they were, and bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <vector>

#include "core/files/datcal.h"
#include "core/files/dwrref.h"
#include "core/files/numfmt.h"
#include "numeric/reference_cases.h"
#include "reduction/reduction_session.h"
#include "reduction/steps/background.h"
#include "support/immutable.h"

namespace {

const std::string kPreEdge = command(40016, "CU.INI") + "key 13\nline 0\nline\n";
const std::string kEdge = command(40017, "CU.INI") + "key 13\nline 0\nline\n";

bool has_line(const std::string& text, const std::string& line) {
  return text.find(line + "\n") != std::string::npos;
}

TEST(ReductionSteps, TwoRescalesAddUpAndPutTheInflectionAtZero) {
  ReductionSandbox sandbox(kCopperFoil);
  const auto session = sandbox.run(kPreEdge + command(40017, "CU.INI") +
                                   "key 13\n"
                                   "line 4\nline 8979.0\nkey 13\n"
                                   "line 4\nline 8980.0\nkey 13\n"
                                   "line 0\nline\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string& t = session.transcript;
  EXPECT_TRUE(has_line(t, "console:    Energy axis shift:         1.420 eV.")) << t;
  EXPECT_TRUE(has_line(t, "console:    Energy axis shift:         2.420 eV.")) << t;
  EXPECT_TRUE(has_line(t, "console:    InflectionPoint  :      8980.000 eV."));
  const StoredMeasurement m = sandbox.load();
  EXPECT_EQ(m.ipar[6], 2);
  EXPECT_EQ(m.rpar[9], 8980.0f);
  EXPECT_NEAR(m.rpar[10], 2.42f, 1e-3f);
  // E - E0 as the background step derives it, at the point that held the
  // inflection (stored energy 8977.58 eV).
  std::vector<float> x(4096), y(4096);
  core::DATCAL(m.energy, m.signal1, m.signal2, std::span<const std::int32_t, 64>(m.ipar.data(), 64),
               std::span<const float, 96>(m.rpar.data(), 96), 3, 3, x, y);
  int inflection = -1;
  for (int i = 0; i < sandbox.points(); ++i)
    if (std::fabs(m.energy[i] - 8977.58f) < 0.005f) inflection = i;
  ASSERT_GE(inflection, 0);
  EXPECT_NEAR(x[inflection], 0.0f, 0.01f);
  EXPECT_NE(sandbox.bytes("CU.JOU").find("   Energy axis shift:         2.420 eV.\n"), std::string::npos);
}

// The measurement picked is the one reduced, its name as the user gave
// it: the blanks inside it kept, another file of the name squeezed left
// alone.
TEST(ReductionSteps, APickedNameWithARunOfBlanksIsTheMeasurementReduced) {
  namespace fs = std::filesystem;
  ReductionSandbox sandbox(kCopperFoil);
  fs::copy_file(sandbox.work("CU.INI"), sandbox.work("my  cu.ini"));
  fs::rename(sandbox.work("CU.INI"), sandbox.work("MY CU.INI"));
  fs::remove(sandbox.work("CU.JOU"));
  const std::string other = sandbox.bytes("MY CU.INI");
  const auto session = sandbox.run(command(40016, "\"my  cu.ini\"") + "key 13\nline 0\nline\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  EXPECT_TRUE(has_line(session.transcript, "chooser: Select file for Data Reduction | .INI file|*.INI| -> " +
                                               sandbox.work("my  cu.ini")))
      << session.transcript;
  EXPECT_NE(sandbox.bytes("my  cu.ini"), other) << "the pre-edge step is saved in the file picked";
  EXPECT_EQ(sandbox.bytes("MY CU.INI"), other);
  EXPECT_NE(sandbox.bytes("MY  CU.JOU").find("PREEDGE"), std::string::npos) << session.transcript;
  for (const char* none : {"MY CU.JOU", "MY.JOU", "MY.INI"}) EXPECT_FALSE(fs::exists(sandbox.work(none))) << none;
}

TEST(ReductionSteps, EscapeNoAndCancelLeaveTheFilesByteForByte) {
  ReductionSandbox sandbox(kCopperFoil);
  struct Case { const char* what; std::string before, script, line; };
  const Case cases[] = {
      {"escape at the PreEdge menu", "", command(40016, "CU.INI") + "key 13\nline \\ESCAPE\n", ""},
      {"No to continue a second PreEdge", kPreEdge + kEdge, command(40016, "CU.INI") + "box no\n", ""},
      {"No to continue a second edge determination", "", command(40017, "CU.INI") + "box no\n", ""},
      {"escape at the edge menu", "", command(40017, "CU.INI") + "box yes\nkey 13\nline \\ESCAPE\n", ""},
      {"Cancel in the Background dialog", "", command(40019, "CU.INI") + "button 2\n", ""},
      {"Refine from SM 0, then Cancel", "",
       command(40019, "CU.INI") + "field 2003 0\nbutton 1036\nbutton 2\n",
       "console: Automatic refinement stopped: no SM with 4 to 6 nodes found."},
      {"EVKMAX below EVKMIN, then Cancel", "", command(40019, "CU.INI") + "field 2002 5\nbutton 2\n",
       "dialog 201 field 2002 = 20.8"},
      {"escape at the Normalize menu", command(40019, "CU.INI") + "button 1035\n",
       command(40005, "CU.INI") + "line \\ESCAPE\n", ""},
      {"a cancelled .CHI name", command(40005, "CU.INI") + "line 2\nline\n",
       command(40001, "CU.INI") + "key 13\nfile cancel\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.before.empty()) {
      ASSERT_EQ(sandbox.run(c.before).status, 0);
    }
    const std::string ini = sandbox.bytes("CU.INI"), journal = sandbox.bytes("CU.JOU");
    const auto session = sandbox.run(c.script);
    EXPECT_EQ(session.status, 0) << session.transcript << session.errors;
    if (!c.line.empty()) {
      EXPECT_TRUE(has_line(session.transcript, c.line)) << session.transcript;
    }
    EXPECT_EQ(sandbox.bytes("CU.INI"), ini);
    EXPECT_EQ(sandbox.bytes("CU.JOU"), journal);
    EXPECT_EQ(sandbox.bytes("CU.CHI"), "");
  }
}

TEST(ReductionSteps, AJournalThatCannotBeWrittenLeavesBothFilesAsTheyWere) {
  // Two ways the journal cannot be replaced: a folder in its place (the
  // new journal cannot be renamed over it) and, where the file system
  // allows it, the journal made immutable (no rename over it, by root
  // either). Neither file may change.
  enum class Block { kFolder, kImmutable };
  struct Case {
    const char* what;
    Block block;
    std::string before, script;
  };
  // PreEdge up to its save, which fails.
  const std::string pre_edge = command(40016, "CU.INI") + "key 13\nline 0\nbox ok\n";
  const Case cases[] = {
      {"PreEdge, journal a folder", Block::kFolder, "", pre_edge},
      {"PreEdge, journal immutable", Block::kImmutable, "", pre_edge},
      {"Background, journal immutable", Block::kImmutable, kPreEdge + kEdge,
       command(40019, "CU.INI") + "button 1035\nbox ok\nbutton 2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReductionSandbox sandbox(kCopperFoil);
    if (!c.before.empty()) {
      ASSERT_EQ(sandbox.run(c.before).status, 0);
    }
    const std::string journal_path = sandbox.work("CU.JOU");
    if (c.block == Block::kFolder) {
      std::filesystem::remove(journal_path);
      std::filesystem::create_directory(journal_path);
    } else if (!set_immutable(journal_path, true)) {
      std::cout << "[ SKIPPED  ] " << c.what << ": this file system or user cannot make a file immutable\n";
      continue;
    }
    const std::string ini = sandbox.bytes("CU.INI");
    const std::string journal = c.block == Block::kFolder ? "" : sandbox.bytes("CU.JOU");
    const auto session = sandbox.run(c.script);
    if (c.block == Block::kImmutable) set_immutable(journal_path, false);
    EXPECT_EQ(session.status, 0) << session.transcript << session.errors;
    // An immutable journal is refused as write-protected before anything
    // is written; a folder in its place is no file to replace.
    const std::string message = c.block == Block::kImmutable
                                    ? journal_path + " is write-protected: it is not replaced."
                                    : "Error while writing file " + journal_path;
    EXPECT_NE(session.transcript.find("box: VORN error | " + message + " -> ok"), std::string::npos)
        << session.transcript;
    EXPECT_EQ(sandbox.bytes("CU.INI"), ini);
    if (c.block == Block::kFolder) {
      EXPECT_TRUE(std::filesystem::is_empty(journal_path));
    } else {
      EXPECT_EQ(sandbox.bytes("CU.JOU"), journal);
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(sandbox.work("")))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"CU.INI", "CU.JOU"})) << "no temporary file is left";
  }
}

TEST(ReductionSteps, TheJournalKeepsTheRefinedSmoothing) {
  ReductionSandbox sandbox(kCopperFoil);
  const auto session = sandbox.run(kPreEdge + kEdge + command(40019, "CU.INI") + "button 1036\nbutton 1035\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  EXPECT_NEAR(sandbox.load().rpar[13], 16.1f, 5e-5f);  // within the four decimals written
  EXPECT_NE(sandbox.bytes("CU.JOU").find("\n   SM=16.1000   WE=0.075   DC(PRELIM)="), std::string::npos)
      << sandbox.bytes("CU.JOU");
}

TEST(ReductionSteps, BadInputIsRefusedWithItsMessage) {
  struct Case {
    const char* what;
    std::function<void(StoredMeasurement&)> edit;
    int command;
    std::string answers, line;
  };
  const Case cases[] = {
      {"edge before the pre-edge", [](StoredMeasurement&) {}, 40017, "line\n",
       "console: CU.INI was not yet PreEdge subtracted."},
      {"background before the edge", [](StoredMeasurement& m) { m.ipar[6] = 1; }, 40019, "line\n",
       "console: Edge energy of CU.INI was not yet determined."},
      {"normalisation before the background", [](StoredMeasurement& m) { m.ipar[6] = 2; }, 40005, "line\n",
       "console: Background of CU.INI was not yet determined."},
      {"chi before normalisation", [](StoredMeasurement& m) { m.ipar[6] = 3; }, 40001, "line\n",
       "console: CU.INI not ready for .CHI file production."},
      {"no d-spacing", [](StoredMeasurement& m) { m.ipar[6] = 1, m.rpar[0] = 0.0f; }, 40017, "line\n",
       "console: CU.INI was not properly initialised."},
      {"6 points", [](StoredMeasurement& m) { m.ipar[5] = 6; }, 40016, "line\n",
       "console: CU.INI has too few points."},
      {"a zero DC in the background step",
       [](StoredMeasurement& m) { m.ipar[6] = 3, m.rpar[9] = 8977.58f, m.rpar[15] = 0.0f; }, 40019, "line\n",
       "console: Background not computed: the preliminary edge jump DC(PRELIM) of CU.INI is 0."},
      {"a zero DC in the normalisation",
       [](StoredMeasurement& m) { m.ipar[6] = 3, m.rpar[9] = 8977.58f, m.rpar[15] = 0.0f; }, 40005, "line\n",
       "console: Not normalised: the preliminary edge jump DC(PRELIM) of CU.INI is 0."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReductionSandbox sandbox(kCopperFoil);
    sandbox.change(c.edit);
    const std::string ini = sandbox.bytes("CU.INI"), journal = sandbox.bytes("CU.JOU");
    const auto session = sandbox.run(command(c.command, "CU.INI") + c.answers);
    EXPECT_EQ(session.status, 0) << session.transcript << session.errors;
    EXPECT_TRUE(has_line(session.transcript, c.line)) << session.transcript;
    EXPECT_EQ(sandbox.bytes("CU.INI"), ini);
    EXPECT_EQ(sandbox.bytes("CU.JOU"), journal);
  }
}

// Energies that are not numbers or a stored background range without
// points end the command with a message naming them; the next command
// runs.
TEST(ReductionSteps, ARangeWithoutPointsEndsItsCommandAndTheNextOneRuns) {
  struct Case {
    const char* what;
    std::function<void(StoredMeasurement&)> edit;
    std::string answers, message;
  };
  const Case cases[] = {
      {"first energy not a number", [](StoredMeasurement& m) { m.energy[0] = NAN; },
       command(40016, "CU.INI") + "line\n", "console: CU.INI: the energy of point 1 is not a number.\n"},
      {"stored background range starting above its end",
       [](StoredMeasurement& m) {
         m.ipar[6] = 3;
         m.rpar[9] = 8977.58f, m.rpar[11] = 5000.0f, m.rpar[12] = 100.0f;
         m.rpar[13] = 0.35f, m.rpar[14] = 0.075f, m.rpar[15] = 1.5f;
       },
       command(40019, "CU.INI") + "box ok\n",
       "box: VORN error | The background range  5000.00 -   100.00 eV of CU.INI holds fewer than two points. -> ok\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReductionSandbox sandbox(kCopperFoil);
    sandbox.change(c.edit);
    const std::string ini = sandbox.bytes("CU.INI");
    const auto session = sandbox.run(c.answers + "menu 40030\nfile cancel\n");
    EXPECT_EQ(session.status, 0) << session.transcript << session.errors;
    const std::size_t message = session.transcript.find(c.message);
    ASSERT_NE(message, std::string::npos) << session.transcript;
    EXPECT_NE(session.transcript.find("prompt: Enter Number: \nconsole:      F O U R I E R   T R A N S F O R M", message),
              std::string::npos)
        << session.transcript;
    EXPECT_EQ(session.transcript.find("fatal:"), std::string::npos);
    EXPECT_EQ(sandbox.bytes("CU.INI"), ini);
  }
}

TEST(ReductionSteps, AReferenceTooShortInKIsRefusedAndTheTransformGoesOn) {
  ReductionSandbox sandbox(kCopperFoil);
  ASSERT_EQ(sandbox.run(kPreEdge + kEdge).status, 0);
  // A reference from 3 to 10 1/Å; the transform range is 2.28 to 25.
  std::vector<double> k, chi, amplitude, phase;
  for (int i = 0; i <= 70; ++i) {
    k.push_back(3.0 + 0.1 * i);
    chi.push_back(0.0);
    amplitude.push_back(1.0);
    phase.push_back(2.0 * k.back());
  }
  core::ReferenceData data{12.0, 2.55, 0.0, k, chi, amplitude, phase};
  ASSERT_TRUE(core::write_ref_file(sandbox.dir("REF") + "SHORT.REF", "CU.CHI", "SHORT.REF", {}, data, {}).ok);
  const auto session = sandbox.run(command(40019, "CU.INI") + "focus 1009\nfield 1009 2\nfocus 2001\nfile SHORT.REF\nbox ok\nbutton 2\n");
  EXPECT_EQ(session.status, 0) << session.transcript << session.errors;
  EXPECT_NE(session.transcript.find("SHORT.REFdoes not have the required data range -> ok"), std::string::npos)
      << session.transcript;
}

// A phase-correction reference whose name is longer than the step holds
// is refused at the chooser, naming the limit, never cut to another
// name; the user picks another and the background is saved.
TEST(ReductionSteps, AReferenceNameTooLongIsRefusedAndAnotherPicked) {
  ReductionSandbox sandbox(kCopperFoil);
  ASSERT_EQ(sandbox.run(kPreEdge + kEdge).status, 0);
  // A reference over the whole transform range, 0 to 26 1/Å.
  std::vector<double> k, chi, amplitude, phase;
  for (int i = 0; i <= 260; ++i) {
    k.push_back(0.1 * i);
    chi.push_back(0.0);
    amplitude.push_back(1.0);
    phase.push_back(2.0 * k.back());
  }
  const core::ReferenceData data{12.0, 2.55, 0.0, k, chi, amplitude, phase};
  const std::string long_name = "CU_REFERENCE_FOR_PHASE_CORRECTION_01.REF";
  for (const std::string& name : {long_name, std::string("CUREF.REF")})
    ASSERT_TRUE(core::write_ref_file(sandbox.dir("REF") + name, "CU.CHI", name, {}, data, {}).ok);
  const auto session = sandbox.run(command(40019, "CU.INI") + "focus 1009\nfield 1009 2\nfocus 2001\nfile " +
                                   long_name + "\nbox ok\nfile CUREF.REF\nbutton 1035\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string& t = session.transcript;
  const std::string chooser = "chooser: Select reference for correction | VORN reference|*.REF| -> ";
  EXPECT_TRUE(has_line(t, chooser + sandbox.dir("REF") + long_name + "\nbox: VORN error | The file name " + long_name +
                              " is too long: names can not exceed 32 characters. -> ok\n" + chooser +
                              sandbox.dir("REF") + "CUREF.REF"))
      << t;
  EXPECT_TRUE(has_line(t, "dialog 201 field 1010 = CUREF.REF")) << t;
  EXPECT_EQ(t.find("dialog 201 field 1010 = CU_REF"), std::string::npos) << t;
  EXPECT_EQ(sandbox.load().ipar[6], 3) << "the background is saved";
}

TEST(ReductionSteps, ComparisonKeepsItsRowsForTheRunAndPlotsChiOverTheLastGrid) {
  ReductionSandbox sandbox(kCopperFoil);
  ASSERT_EQ(sandbox.run(kPreEdge + kEdge).status, 0);
  const auto session = sandbox.run(command(40019, "CU.INI") +
                                   "button 1163\ncell 1165 2 1 16.1\nbutton 1\nkey 13\n"
                                   "button 1163\nfield 1164 2\nbutton 1\nkey 13\nbutton 2\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string& t = session.transcript;
  // First use: every row from the dialog's settings, the FT range from
  // dialog 201 (kmin raised to the grid's first k).
  EXPECT_TRUE(has_line(t, "dialog 124 grid 1165 cell 2 1 = 0.3500"));
  EXPECT_TRUE(has_line(t, "dialog 124 grid 1165 cell 5 4 = 2384.89"));
  EXPECT_TRUE(has_line(t, "dialog 124 field 1179 = 2.2819"));
  // Second use: the row changed in the first is kept; Chi takes the k
  // range of the last background computed.
  EXPECT_TRUE(has_line(t, "dialog 124 grid 1165 cell 2 1 = 16.1000")) << t;
  EXPECT_TRUE(has_line(t, "dialog 124 field 1178 = 2.281"));
  EXPECT_TRUE(has_line(t, "dialog 124 field 1177 = 25.019"));
}

// The steepest knot of scipy's spline through the copper spectrum among
// the knots the edge search looks at for [emin, emax]: the bracketing
// points i1 <= emin and i2 >= emax taken as knot positions i1 .. i2 - 1
// (position 1 the first point, position p > 1 the point p + 1).
float steepest_scipy_knot(float emin, float emax) {
  for (const ReferenceCase& reference : read_reference_cases("reduction_reference.txt")) {
    if (reference.label != "copper") continue;
    const std::vector<double>& e = reference["e"];
    const std::vector<double>& slopes = reference["knot_slopes"];
    int i1 = 1, i2 = static_cast<int>(e.size());
    for (int i = 1; i <= static_cast<int>(e.size()); ++i)
      if (static_cast<float>(e[i - 1]) <= emin) i1 = i;
    for (int i = static_cast<int>(e.size()); i >= 1; --i)
      if (static_cast<float>(e[i - 1]) >= emax) i2 = i;
    int best = i1;
    for (int p = i1 + 1; p <= i2 - 1; ++p)
      if (slopes[p - 1] > slopes[best - 1]) best = p;
    return static_cast<float>(e[best == 1 ? 0 : best]);
  }
  ADD_FAILURE() << "no copper case in reduction_reference.txt";
  return 0.0f;
}

TEST(ReductionSteps, EdgeMenuSearchesAWindowAndTakesAClickedValue) {
  ReductionSandbox sandbox(kCopperFoil);
  ASSERT_EQ(sandbox.run(kPreEdge).status, 0);
  // Searches over windows of the stored energies: 8977.58 eV is the
  // steepest knot of all, 8978.06 eV the next point above it.
  struct Window { const char* what; std::string emin, emax; };
  const Window windows[] = {
      {"the steepest knot at the window's first point, a steeper one just below", "8977.8", "8985"},
      {"a later, smaller rise inside the window", "8995", "9010"},
  };
  std::string searches = "line 2\nline 8990\nline 8990\n";  // EMIN = EMAX is asked again
  bool first = true;
  for (const Window& w : windows) {
    if (!first) searches += "line 2\n";
    searches += "line " + w.emin + "\nline " + w.emax + "\nkey 13\n";
    first = false;
  }
  // The plot spans E0 - 50 .. E0 + 50 eV over graphics x 0.1 .. 0.8.
  const auto session = sandbox.run(command(40017, "CU.INI") + "key 13\n" + searches +
                                   "line 3\nkey 13\nclick 0.45 0.5\nkey 13\n"
                                   "line 3\nkey 13\nclick 0.75 0.5\nbox no\nkey 13\nclick 0.75 0.5\nbox yes\nkey 13\n"
                                   "line 0\nline\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string& t = session.transcript;
  EXPECT_TRUE(has_line(t, "console: EMAX must be greater than EMIN!"));
  const std::string shown = "console:    InflectionPoint  :";
  std::size_t searched = t.find("EMAX must be");
  float inflection = 0.0f;
  for (const Window& w : windows) {
    SCOPED_TRACE(w.what);
    searched = t.find(shown, searched);
    ASSERT_NE(searched, std::string::npos);
    inflection = std::stof(t.substr(searched + shown.size() + 1, 14));
    // Printed with three decimals, from an axis of single precision.
    EXPECT_NEAR(inflection, steepest_scipy_knot(std::stof(w.emin), std::stof(w.emax)), 0.002f);
    searched += shown.size();
  }
  // A click near the value is taken without a question; one 40 eV away
  // only after Yes, and the shift stays 0.
  const std::string question = "Are you sure you selected the correct value ?";
  int asked = 0;
  for (std::size_t at = t.find(question); at != std::string::npos; at = t.find(question, at + 1)) ++asked;
  EXPECT_EQ(asked, 2);
  EXPECT_NE(t.find(question + " -> no"), std::string::npos) << t;
  EXPECT_NE(t.find(question + " -> yes"), std::string::npos);
  EXPECT_TRUE(has_line(t, "console: WARNING: New value differs from old one by more than 10 eV."));
  const StoredMeasurement m = sandbox.load();
  EXPECT_NEAR(m.rpar[9], inflection + 50.0f * (0.75f - 0.45f) / 0.35f, 0.5f);
  EXPECT_EQ(m.rpar[10], 0.0f);
}

TEST(ReductionSteps, NormalisationByBackgroundKeepsNoJumpAndAnotherBackgroundGoesBackToStep3) {
  ReductionSandbox sandbox(kCopperFoil);
  const auto session = sandbox.run(kPreEdge + kEdge + command(40019, "CU.INI") + "button 1035\n" +
                                   command(40005, "CU.INI") + "line 2\nline\n" +
                                   command(40001, "CU.INI") + "key 13\nfile CU.CHI\nline\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  StoredMeasurement m = sandbox.load();
  EXPECT_EQ(m.ipar[6], 4);
  EXPECT_EQ(m.ipar[10], 2);
  EXPECT_EQ(m.rpar[16], 0.0f);
  EXPECT_EQ(m.rpar[17], 0.0f);
  const std::string journal = sandbox.bytes("CU.JOU");
  EXPECT_NE(journal.find("    NORMALISATION BY BACKGROUND\n"), std::string::npos);
  EXPECT_EQ(journal.find("Normalisation Energy="), std::string::npos);
  EXPECT_NE(sandbox.bytes("CU.CHI"), "");
  // A second background on the normalised file: asked for nothing, it
  // opens with the stored settings and leaves the file at step 3.
  const auto again = sandbox.run(command(40019, "CU.INI") + "button 1035\n");
  ASSERT_EQ(again.status, 0) << again.transcript;
  EXPECT_TRUE(has_line(again.transcript, "dialog 201 field 2003 = 0.3500"));
  m = sandbox.load();
  EXPECT_EQ(m.ipar[6], 3);
}

TEST(ReductionSteps, PreEdgeKindChangesOnlyWhenAccepted) {
  ReductionSandbox sandbox(kCopperFoil);
  const auto session = sandbox.run(command(40016, "CU.INI") +
                                   "key 13\nline 4\nline \\ESCAPE\nline 4\nline\nline 0\nline\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string& t = session.transcript;
  // Escape keeps Victoreen (shown again in the menu); RETURN takes the
  // other kind offered.
  const std::size_t escaped = t.find("entered: \\ESCAPE");
  ASSERT_NE(escaped, std::string::npos) << t;
  const std::size_t accepted = t.find("command: 2\nentered: 2", escaped);
  ASSERT_NE(accepted, std::string::npos) << t;
  EXPECT_NE(t.substr(escaped, accepted - escaped).find("PreEdge will be approximated by modified Victoreen."),
            std::string::npos);
  EXPECT_NE(t.find("PreEdge will be approximated by 2nd order polynomial.", accepted), std::string::npos);
  EXPECT_EQ(sandbox.load().ipar[7], 2);
  EXPECT_NE(sandbox.bytes("CU.JOU").find(" PreEdge was approximated by a 2nd order polynomial.\n"),
            std::string::npos);
}

TEST(ReductionSteps, ThePlotWaitsInFrontAndTheNextQuestionBringsTheConsoleBack) {
  ReductionSandbox sandbox(kCopperFoil);
  // The plots of PreEdge (its first one and option 6) and of Normalize.
  const std::string look = "windows\n";
  const auto session = sandbox.run(command(40016, "CU.INI") + look + "line 3\nkey 13\n" + look + "line 6\n" + look +
                                   "key 13\n" + look + "line 0\nline\n" + kEdge + command(40019, "CU.INI") +
                                   "button 1035\n" + command(40005, "CU.INI") + "line 1\n" + look + "key 13\n" +
                                   look + "line 0\nline\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string plot = "front: VORN Plot\ncommand line: off\n";
  const std::string console = "front: VORN Console\ncommand line: on\n";
  std::vector<std::string> fronts;
  for (std::size_t at = session.transcript.find("front: "); at != std::string::npos;
       at = session.transcript.find("front: ", at + 1)) {
    const std::size_t end = session.transcript.find("command line: ", at);
    fronts.push_back(session.transcript.substr(at, session.transcript.find('\n', end) + 1 - at));
  }
  EXPECT_EQ(fronts, (std::vector<std::string>{plot, console, plot, console, plot, console})) << session.transcript;
  // What is typed while the plot waits is refused where the user sees it.
  EXPECT_TRUE(has_line(session.transcript, plot + "command line refused: 3")) << session.transcript;
}

// A pre-edge start clicked above the end is not taken: the interval and
// the added point stay, the user is told why, and the run goes on to the
// save of the same pre-edge as without that click.
TEST(ReductionSteps, APreEdgeStartAboveItsEndKeepsTheIntervalAndThePoint) {
  const std::string add_point = command(40016, "CU.INI") + "key 13\nline 3\nkey 13\nclick 0.2 0.5\n";
  const std::string save = "line 0\nline\n";
  ReductionSandbox clicked(kCopperFoil), plain(kCopperFoil);
  const auto session = clicked.run(add_point + "line 1\nkey 13\nclick 0.95 0.5\n" + save);
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  ASSERT_EQ(plain.run(add_point + save).status, 0);
  const std::string& t = session.transcript;
  const StoredMeasurement m = clicked.load(), expected = plain.load();
  EXPECT_TRUE(has_line(t, "console: The pre-edge interval 11914.53 -  8949.05 eV holds no points.\n"
                          "console: Its start must lie below its end: the interval stays " +
                              core::format_F(expected.rpar[3], 8, 2) + " - " + core::format_F(expected.rpar[4], 8, 2) +
                              " eV."))
      << t;
  EXPECT_EQ(t.find("fatal:"), std::string::npos);
  EXPECT_EQ(m.ipar[6], 1);
  EXPECT_EQ(m.rpar, expected.rpar) << "interval, added point and coefficients as without the click";
  EXPECT_NE(clicked.bytes("CU.JOU").find(" Coordinates of added point: "), std::string::npos);
}

// A typed edge energy without a Bragg angle, below b = hc/2d or with the
// shifted edge V + (V - E0) below it, is refused naming the lowest value
// and asked again; that value is taken.
TEST(ReductionSteps, AnEdgeEnergyWithoutABraggAngleIsAskedAgain) {
  ReductionSandbox sandbox(kCopperFoil);
  const std::string lowest = "5477.51";  // (12398.501 / (2 d) + 8977.58) / 2 for Si(111), rounded up
  const auto session = sandbox.run(kPreEdge + command(40017, "CU.INI") + "key 13\nline 4\nline 1900\nline 5477.50\n"
                                   "line " + lowest + "\nkey 13\nline 0\nline\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string& t = session.transcript;
  const std::string refusal = "console: The edge energy must be at least " + lowest + " eV:\n"
                              "console: below it the monochromator has no Bragg angle for the shifted axis.\n"
                              "prompt: Enter new value for edge energy (in eV):\n";
  EXPECT_NE(t.find("entered: 1900\n" + refusal + "entered: 5477.50\n" + refusal + "entered: " + lowest + "\n"),
            std::string::npos)
      << t;
  EXPECT_EQ(t.find("fatal:"), std::string::npos);
  const StoredMeasurement m = sandbox.load();
  EXPECT_EQ(m.ipar[6], 2);
  EXPECT_EQ(m.rpar[9], std::stof(lowest));
  EXPECT_NEAR(m.rpar[10], std::stof(lowest) - 8977.58f, 1e-2f);
  // The axis moved: the stored edge point now lies near the typed value.
  std::vector<float> x(4096), y(4096);
  core::DATCAL(m.energy, m.signal1, m.signal2, std::span<const std::int32_t, 64>(m.ipar.data(), 64),
               std::span<const float, 96>(m.rpar.data(), 96), 2, 1, x, y);
  for (int i = 0; i < sandbox.points(); ++i) ASSERT_TRUE(std::isfinite(x[i])) << i;
}

// Ready after an end typed below the start (and set to start + 1.0)
// saves the background of that range: the fields, the range and the
// journal agree.
TEST(ReductionSteps, ReadyAfterACorrectedEndSavesTheBackgroundOfThatRange) {
  ReductionSandbox sandbox(kCopperFoil);
  const auto session = sandbox.run(kPreEdge + kEdge + command(40019, "CU.INI") + "field 2002 5\nbutton 1035\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const StoredMeasurement m = sandbox.load();
  EXPECT_EQ(m.ipar[6], 3);
  EXPECT_EQ(m.rpar[12], m.rpar[11] + 1.0f);
  std::vector<float> x(4096), y(4096);
  core::DATCAL(m.energy, m.signal1, m.signal2, std::span<const std::int32_t, 64>(m.ipar.data(), 64),
               std::span<const float, 96>(m.rpar.data(), 96), 3, 3, x, y);
  const reduction::BackgroundRange range =
      reduction::background_range(std::span(x).first(sandbox.points()), m.rpar[11], m.rpar[12]);
  EXPECT_EQ(m.ipar[8], range.first);
  EXPECT_EQ(m.ipar[9], range.count);
  const float k_max = reduction::k_of_energy(x[range.first + range.count - 2]);
  EXPECT_NE(sandbox.bytes("CU.JOU").find("   EVKMAX=" + core::format_F(m.rpar[12], 7, 2) + "   K-MAX=" +
                                         core::format_F(k_max, 8, 4) + "\n"),
            std::string::npos)
      << sandbox.bytes("CU.JOU");
}

// A weighting WE whose damping leaves the end of the range without data
// is refused naming the largest WE, the fields stay; that WE is taken.
TEST(ReductionSteps, AWeightingThatDampsTheDataToNothingIsRefused) {
  ReductionSandbox sandbox(kCopperFoil);
  // k(n) = 25.0191 1/A: WE |k| at most sqrt(-ln(DBL_MIN) / 2) = 18.8202.
  const auto session = sandbox.run(kPreEdge + kEdge + command(40019, "CU.INI") +
                                   "field 2004 0.753\nbox ok\nfield 2004 0.752\nbutton 1035\n");
  ASSERT_EQ(session.status, 0) << session.transcript << session.errors;
  const std::string& t = session.transcript;
  EXPECT_TRUE(has_line(t, "box: VORN error | WE must be at most 0.752 for this range: a larger WE damps the data at "
                          "k = 25.02 1/A to nothing. -> ok"))
      << t;
  EXPECT_TRUE(has_line(t, "dialog 201 field 2004 = 0.075")) << t;
  const StoredMeasurement m = sandbox.load();
  EXPECT_EQ(m.rpar[14], 0.752f);
  EXPECT_NE(sandbox.bytes("CU.JOU").find("   WE=0.752   "), std::string::npos);
}

}  // namespace
