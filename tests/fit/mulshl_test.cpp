// The Multiple Shell Analysis dialog driven by scripts: cells into the
// model, ties through the Ratio and Sum dialogs, combinations, plots and
// the model file.
#include "fit/shells/mulshl.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fit/model/fitmod.h"
#include "fit/model/rdsetf.h"
#include "kit/session/message.h"
#include "kit/scripted.h"  // tests/kit
#include "support/work_dir.h"

namespace {

using fit::FITMOD;

// Runs the dialog on `script`; the model starts empty.
std::string run_dialog(const std::string& script) {
  // Clears both the model and its format settings so each run sees an empty dialog whatever the
  // previous run left.
  FITMOD = fit::Fitmod{};
  fit::FITFMT = fit::Fitfmt{};
  ScriptedKit session(script);
  // Every script here ends by leaving the dialog, and -1 is the status expected for that; the
  // transcript is returned for the caller to search.
  EXPECT_EQ(ScriptedKit::ExitStatusOf(fit::MULSHL), -1) << session.transcript();
  return session.transcript();
}

// Two shells typed into an empty dialog: Cu at 2.55 Å and Cu at 3.61 Å.
const std::string kTwoShells =
    "button 1081\n"
    "cell 1052 1 1 Cuprum\n"  // the atom column takes two characters

    "cell 1052 1 5 12\n"
    "check 1052 1 6 1\n"
    "cell 1052 1 7 0.003\n"
    "cell 1052 1 9 2.55\n"
    "check 1052 1 10 1\n"
    "cell 1052 1 11 1.5\n"
    "button 1081\n"
    "cell 1052 2 1 Cu\n"
    "cell 1052 2 5 6\n"
    "cell 1052 2 9 3.61\n"
    "cell 1052 2 11 0.5\n";

TEST(Mulshl, CellsLimitsAndFitSpaceReachTheModel) {
  TemporaryWorkDir dirs;
  // Beyond the two shells: option 2 in 1093, k from 3 to 14 with weight 2, R from 1.7 to 2.9, then
  // on page 108 a lower and an upper limit for R of shell 1 in columns 10 and 11.
  const std::string transcript = run_dialog(kTwoShells +
                                            "focus 1093\noption 1093 2\nfocus 1100\n"
                                            "field 1100 3\nfield 1101 14\nfield 1105 2\n"
                                            "field 1102 1.7\nfield 1103 2.9\n"
                                            "tab 1050 108\n"
                                            "cell 1052 1 10 2.4\n"
                                            "cell 1052 1 11 2.7\n"
                                            "button 8\n");
  const fit::Fitmod& m = FITMOD;
  EXPECT_EQ(m.NSHELL, 2);
  EXPECT_EQ(m.backsc(1).trimmed(), "Cu");
  EXPECT_EQ(m.param(fit::par::kN, 1), 12.0);
  EXPECT_EQ(m.param(fit::par::kSigma2, 1), 0.003);
  EXPECT_EQ(m.param(fit::par::kR, 2), 3.61);
  EXPECT_EQ(m.param(fit::par::kE0, 2), 0.5);
  // Only the checked columns 6 and 10 free N and R; σ² of shell 1 was typed but never checked, so
  // it stays fixed.
  EXPECT_EQ(m.free_flag(fit::par::kN, 1), 1);
  EXPECT_EQ(m.free_flag(fit::par::kR, 1), 1);
  EXPECT_EQ(m.free_flag(fit::par::kSigma2, 1), 0);
  // Choosing option 2 in 1093 still leaves FITTYP at 1.
  EXPECT_EQ(m.FITTYP, 1) << "a new model's R space";
  EXPECT_EQ(m.KMIN, 3.0);
  EXPECT_EQ(m.KMAX, 14.0);
  EXPECT_EQ(m.KWEIGHT, 2);
  EXPECT_EQ(m.RMAX, 2.9);
  EXPECT_EQ(m.lower(fit::par::kR, 1), 2.4);
  EXPECT_EQ(m.haslow(fit::par::kR, 1), 1);
  EXPECT_EQ(m.upper(fit::par::kR, 1), 2.7);
  EXPECT_EQ(m.hasupp(fit::par::kR, 1), 1);
  // The limits typed for R set only R's flags; N's stay clear.
  EXPECT_EQ(m.hasupp(fit::par::kN, 1), 0);
  EXPECT_NE(transcript.find("dialog 105: unloaded"), std::string::npos) << transcript;
  EXPECT_EQ(kit::WInfoMessage(kit::kFieldChanged), 0) << "Exit restores the enables it found";
  EXPECT_EQ(kit::WInfoMessage(kit::kTabChanged), 0);
}

TEST(Mulshl, RefineWithoutADataFileSaysSo) {
  TemporaryWorkDir dirs;
  // One empty shell and no data read: Refine (1089) raises the error box, which the script
  // dismisses before Exit.
  const std::string transcript = run_dialog("button 1081\nbutton 1089\nbox ok\nbutton 8\n");
  EXPECT_NE(transcript.find("box: VORN error | You must define or read parameters / before you can start a calculation or fit!"),
            std::string::npos)
      << transcript;
}

TEST(Mulshl, RatioAndSumRefuseBadEntriesThenTie) {
  TemporaryWorkDir dirs;
  // In the Ratio dialog column 8 names the shell tied to and column 9 the ratio; in the Sum grid
  // 1187 column 1 is the total and the checks from column 2 on pick shells 1, 2 and so on.
  const std::string transcript = run_dialog(
      kTwoShells +
      // E0(1) tied to itself, then E0(2) = 0 * E0(1), then 1.0 * E0(1).
      "button 1186\n"
      "cell 1052 1 8 1\n"
      "button 1\nbox ok\n"
      "cell 1052 1 8 0\n"
      "cell 1052 2 8 1\n"
      "cell 1052 2 9 0\n"
      "button 1\nbox ok\n"
      "cell 1052 2 9 1.0\n"
      "button 1\n"
      // N(1) + N(2) = 17: one shell refused, a total below N(1) declined once.
      "button 1188\n"
      "cell 1187 1 1 17\n"
      "check 1187 1 2 1\n"
      "button 1\nbox ok\n"
      "check 1187 1 3 1\n"
      "cell 1187 1 1 5\n"
      "button 1\nbox no\n"
      "cell 1187 1 1 17\n"
      "button 1\n"
      "button 8\n");
  const fit::Fitmod& m = FITMOD;
  EXPECT_NE(transcript.find("It is not possible to ratio a parameter with itself."), std::string::npos);
  EXPECT_NE(transcript.find("Ratio can not be zero."), std::string::npos);
  EXPECT_NE(transcript.find("A sum needs at least two components!"), std::string::npos);
  EXPECT_NE(transcript.find("Sum is set to less than any of it's components. Continue ?"), std::string::npos);
  EXPECT_EQ(m.ratref(fit::par::kE0, 2), 1);
  // E0(2) becomes 1.0 times E0(1), the 1.5 typed for shell 1, and is no longer free.
  EXPECT_EQ(m.param(fit::par::kE0, 2), 1.5);
  EXPECT_EQ(m.free_flag(fit::par::kE0, 2), 0);
  EXPECT_EQ(m.sumval(fit::par::kN), 17.0);
  // Index 0 of sumlst holds the count of shells in the sum, here 2.
  EXPECT_EQ(m.sumlst(fit::par::kN, 0), 2);
  // The typed N were 12 and 6, totalling 18; accepting the sum makes them add to 17.
  EXPECT_DOUBLE_EQ(m.param(fit::par::kN, 1) + m.param(fit::par::kN, 2), 17.0);
  EXPECT_EQ(m.free_flag(fit::par::kN, 2), 0);
  // N(1) is capped at the total of its sum.
  EXPECT_EQ(m.upper(fit::par::kN, 1), 17.0);
  // The tied cells are locked after the dialogs.
  EXPECT_NE(transcript.find("dialog 106 grid 1052 cell 2 11 = "), std::string::npos);
}

TEST(Mulshl, TiesFollowADeletionIntoTheModelFileAndGoWithTheirShell) {
  // The ratio is typed in row 3's columns 6 and 7, the sum checks the columns for shells 2 and 3,
  // and TIED.FIN is saved after the deletion.
  TemporaryWorkDir dirs;
  // A third shell; R(3) = 1.1 R(2) and N(2) + N(3) = 10; shell 1 deleted.
  const std::string transcript = run_dialog(
      kTwoShells +
      "button 1081\ncell 1052 3 1 O\ncell 1052 3 5 4\ncell 1052 3 9 4\n"
      "button 1186\ncell 1052 3 6 2\ncell 1052 3 7 1.1\nbutton 1\n"
      "button 1188\ncell 1187 1 1 10\ncheck 1187 1 3 1\ncheck 1187 1 4 1\nbutton 1\n"
      "cell 1052 1 1 Cu\nbutton 1082\n"
      "button 1090\nfile TIED.FIN\nbutton 8\n");
  // Deleting shell 1 drops no tie, since neither tie named it, so no removal message is printed.
  EXPECT_EQ(transcript.find("deleted:"), std::string::npos) << "no tie named shell 1";
  // Reopens the saved file and deletes shell 1 again, which is now the old shell 2 and is named by
  // both ties.
  const std::string reopened = run_dialog("button 1092\nfile TIED.FIN\n"
                                          "cell 1052 1 1 Cu\nbutton 1082\nbutton 8\n");
  const fit::Fitmod& m = FITMOD;
  // Row 2, the O shell, shows R = 1.1 × 3.61 = 3.971, so the ratio came through the save and load.
  EXPECT_NE(reopened.find("dialog 106 grid 1052 cell 2 9 = 3.971"), std::string::npos) << reopened;
  EXPECT_NE(reopened.find("console: Shell 1 deleted: the ratio of R, shell 2 on shell 1, has been removed.\n"
                          "console: Shell 1 deleted: the sum of N over shells 1 and 2 has been removed.\n"),
            std::string::npos)
      << reopened;
  // With the reference shell and a sum member gone, the remaining shell keeps neither tie.
  EXPECT_EQ(m.NSHELL, 1);
  EXPECT_EQ(m.ratref(fit::par::kR, 1), 0);
  EXPECT_EQ(m.sumval(fit::par::kN), 0.0);

  // The file kept the ties as the deletion renumbered them.
  fit::Fitmod saved;
  // The file was written after the first deletion, so its two shells are the old shells 2 and 3
  // renumbered 1 and 2.
  ASSERT_TRUE(fit::RDSETF("TIED.FIN", saved));
  EXPECT_EQ(saved.NSHELL, 2);
  EXPECT_EQ(saved.ratref(fit::par::kR, 2), 1);
  EXPECT_EQ(saved.ratio(fit::par::kR, 2), 1.1);
  EXPECT_EQ(saved.ratref(fit::par::kR, 1), 0);
  EXPECT_EQ(saved.sumval(fit::par::kN), 10.0);
  EXPECT_EQ(saved.sumlst(fit::par::kN, 0), 2);
  // After the count, the sum list names shells 1 and 2.
  EXPECT_EQ(saved.sumlst(fit::par::kN, 1), 1);
  EXPECT_EQ(saved.sumlst(fit::par::kN, 2), 2);
}

TEST(Mulshl, CombinationsPlotsAndTheModelFile) {
  TemporaryWorkDir dirs;
  // Page 112 rows: raw - 1 - 2, C:1+2 naming combination C, 1++2 which is rejected, and shell 5
  // which is declined; then page 109 adds a plot with the curve list R a 2 x.
  const std::string transcript = run_dialog(kTwoShells +
                                            "tab 1050 112\n"
                                            "cell 1052 1 2 raw - 1 - 2\n"
                                            "cell 1052 2 2 C:1+2\n"
                                            "cell 1052 3 2 1++2\n"
                                            "line\n"
                                            "cell 1052 4 2 5\n"
                                            "box no\n"
                                            "button 1091\nbox ok\n"
                                            "tab 1050 109\n"
                                            "button 1081\n"
                                            "cell 1052 1 2 R a 2 x\n"
                                            "button 1107\nbox ok\n"
                                            "tab 1050 106\n"
                                            "button 1090\nfile CU.FIN\n"
                                            "button 8\n");
  const fit::Fitmod& m = FITMOD;
  EXPECT_EQ(m.comb(0, 1), 1);
  EXPECT_EQ(m.comb(1, 1), -1);
  EXPECT_EQ(m.comb(2, 1), -1);
  // The letter C selects combination index 3 instead of the row it was typed in, so row 2 keeps
  // nothing.
  EXPECT_EQ(m.comb(1, 3), 1) << "C: defines combination C";
  EXPECT_EQ(m.comb(0, 2), 0);
  // Declining the prompt for a shell beyond NSHELL leaves row 4 empty.
  EXPECT_EQ(m.comb(5, 4), 0) << "shell 5 not confirmed";
  EXPECT_NE(transcript.find("Invalid answer: ++2"), std::string::npos) << transcript;
  EXPECT_NE(transcript.find("5 is greater than actual number of shells."), std::string::npos);
  EXPECT_NE(transcript.find("You must first calculate or fit"), std::string::npos);
  EXPECT_NE(transcript.find("before you can make plots!"), std::string::npos);
  EXPECT_EQ(m.NPLOT, 1);
  EXPECT_EQ(m.curves(0, 1), 1);
  EXPECT_EQ(m.curves(-1, 1), 1);
  // The list R a 2 x sets curves 0, -1 and 2 of plot 1 and is redrawn as RA2.
  EXPECT_EQ(m.curves(2, 1), 1);
  EXPECT_NE(transcript.find("dialog 109 grid 1052 cell 1 2 = RA2"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(dirs.work("CU.FIN")));

  // Opening the saved model shows the same cells.
  const std::string reopened = run_dialog("button 1092\nfile CU.FIN\nbutton 8\n");
  // Loading CU.FIN restores the shells, and the grid redraws R(2) with three decimals.
  EXPECT_EQ(FITMOD.NSHELL, 2);
  EXPECT_EQ(FITMOD.param(fit::par::kR, 2), 3.61);
  EXPECT_NE(reopened.find("dialog 106 grid 1052 cell 2 9 = 3.610"), std::string::npos) << reopened;
}

// Every cell the dialog shows and never reads back is locked: what is
// typed there is refused, and the model saved is the one saved without
// that typing. The cells next to them still take what is typed.
TEST(Mulshl, CellsTheDialogNeverReadsRefuseTyping) {
  TemporaryWorkDir dirs;
  // Two shells and a plot added on page 109, so the plot page has a row to type into; the script
  // returns to page 106.
  const std::string model = kTwoShells + "tab 1050 109\nbutton 1081\ntab 1050 106\n";
  struct Cell {
    const char* what;
    int page, dialog, row, column;
  };
  // Page 0 marks a cell of the Ratio dialog, dialog 128, reached through button 1186 on page 106
  // instead of a tab.
  const Cell locked[] = {
      {"reference", 106, 106, 1, 2},       {"Ncor", 106, 106, 1, 4},
      {"limits: atom", 108, 108, 1, 1},    {"limits: reference", 108, 108, 1, 2},
      {"limits: N", 108, 108, 1, 3},       {"limits: DW", 108, 108, 1, 6},
      {"limits: R", 108, 108, 2, 9},       {"limits: E0", 108, 108, 1, 12},
      {"limits: C3", 108, 108, 1, 15},     {"limits: C4", 108, 108, 1, 18},
      {"combination letter", 112, 112, 1, 1}, {"plot reference", 109, 109, 1, 9},
      {"progress", 114, 114, 1, 1},        {"errors: atom", 102, 102, 1, 1},
      {"errors: Ncor", 102, 102, 1, 2},    {"errors: StDev of C4", 102, 102, 2, 15},
      {"correlations", 117, 117, 3, 12},   {"ratios: atom", 0, 128, 1, 1},
  };
  std::string typing;
  for (const Cell& c : locked) {
    typing += c.page != 0 ? "tab 1050 " + std::to_string(c.page) + "\n"
                          : "tab 1050 106\nbutton 1186\n";
    typing += "cell 1052 " + std::to_string(c.row) + " " + std::to_string(c.column) + " 100\n";
    // The Ratio dialog is left with button 1 after each typing so the next tab switch reaches the
    // main dialog.
    if (c.page == 0) typing += "button 1\n";
  }
  // typecell tries column 4 of row 2, the second shell's Ncor, by another typing command; it must
  // be refused the same way.
  typing += "tab 1050 106\ntypecell 1052 2 4 100\n";
  const std::string typed = run_dialog(model + typing + "button 1090\nfile TYPED.FIN\nbutton 8\n");
  for (const Cell& c : locked) {
    SCOPED_TRACE(c.what);
    EXPECT_NE(typed.find("dialog " + std::to_string(c.dialog) + " grid 1052 cell " + std::to_string(c.row) + " " +
                         std::to_string(c.column) + " locked, refused 100\n"),
              std::string::npos)
        << typed;
  }
  EXPECT_NE(typed.find("dialog 106 grid 1052 cell 2 4 locked, refused 100\n"), std::string::npos);
  // PLAIN.FIN comes from a separate run of the same starting model, so equal files show the
  // refused 100s reached nothing that is saved.
  run_dialog(model + "button 1090\nfile PLAIN.FIN\nbutton 8\n");
  EXPECT_EQ(TemporaryWorkDir::read(dirs.work("TYPED.FIN")), TemporaryWorkDir::read(dirs.work("PLAIN.FIN")));

  // Their neighbours are read: lambda, a lower limit, a combination, a
  // plot's correction list and a ratio's shell.
  run_dialog(model + "cell 1052 1 3 5\ntab 1050 108\ncell 1052 1 4 2\ntab 1050 112\ncell 1052 1 2 1+2\n"
                     "tab 1050 106\nbutton 1186\ncell 1052 2 8 1\ncell 1052 2 9 1\nbutton 1\nbutton 8\n");
  // Column 3 on page 106 sets parameter index 1 of shell 1, and column 4 on page 108 the lower
  // limit of N, one place from the locked N column.
  EXPECT_EQ(FITMOD.param(1, 1), 5.0);
  EXPECT_EQ(FITMOD.lower(fit::par::kN, 1), 2.0);
  // 1+2 typed in row 1 adds shell 2 to combination 1.
  EXPECT_EQ(FITMOD.comb(2, 1), 1);
  EXPECT_EQ(FITMOD.ratref(fit::par::kE0, 2), 1);
}

// Escape and the close button leave the Ratio and Sum dialogs whatever
// their entries say, and the ties stay as before the dialog opened; Done
// with a bad entry names it and stays.
TEST(Mulshl, EscapeAndCloseLeaveTheTieDialogsUnchanged) {
  TemporaryWorkDir dirs;
  // The model file before any tie dialog, which every case's saved file is compared with.
  run_dialog(kTwoShells + "button 1090\nfile BEFORE.FIN\nbutton 8\n");
  const std::string before = TemporaryWorkDir::read(dirs.work("BEFORE.FIN"));
  struct Case {
    const char* what;
    std::string script;
    const char* said;  // the bad entry's message, "" for none
  };
  // Button 2 is Escape and close is the window's close button; the bad-entry cases first press
  // Done (button 1) and dismiss the error.
  const Case cases[] = {
      {"sum of one shell, Escape", "button 1188\ncell 1187 1 1 17\ncheck 1187 1 2 1\nbutton 1\nbox ok\nbutton 2\n",
       "box: VORN error | A sum needs at least two components! -> ok"},
      {"sum of one shell, close", "button 1188\ncell 1187 1 1 17\ncheck 1187 1 2 1\nbutton 1\nbox ok\nclose\n",
       "box: VORN error | A sum needs at least two components! -> ok"},
      {"a valid sum, Escape", "button 1188\ncell 1187 1 1 17\ncheck 1187 1 2 1\ncheck 1187 1 3 1\nbutton 2\n", ""},
      {"self ratio, Escape", "button 1186\ncell 1052 1 8 1\nbutton 1\nbox ok\nbutton 2\n",
       "box: VORN error | It is not possible to ratio a parameter with itself. -> ok"},
      {"a valid ratio, close", "button 1186\ncell 1052 2 8 1\ncell 1052 2 9 1\nclose\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes the previous case's file so each case compares only what its own run saved.
    std::filesystem::remove(dirs.work("AFTER.FIN"));
    const std::string transcript = run_dialog(kTwoShells + c.script + "button 1090\nfile AFTER.FIN\nbutton 8\n");
    EXPECT_EQ(TemporaryWorkDir::read(dirs.work("AFTER.FIN")), before) << transcript;
    if (*c.said != '\0') {
      EXPECT_NE(transcript.find(c.said), std::string::npos) << transcript;
    }
    // The Sum dialog opened by 1188 is dialog 130 and the Ratio dialog 128; either must be
    // unloaded however it was left.
    EXPECT_NE(transcript.find(std::string("dialog ") + (c.script.starts_with("button 1188") ? "130" : "128") + ": unloaded"),
              std::string::npos);
  }
}

// The range fields take what the log's fit line writes (F4.2, KMAX F5.2:
// 9.995 is the double just below 9.995 and still writes 9.99) and refuse
// one place past it, saying what the field takes.
TEST(Mulshl, RangeFieldsRefuseWhatTheFitLineCannotWrite) {
  TemporaryWorkDir dirs;
  struct Case {
    int field;
    std::string typed;
    const char* refusal;  // "" when taken
  };
  const std::string past_9_995 = "9.9950000000000011";  // the next double up
  // Fields 1100 to 1103 are k from, k to, R from and R to; k to also goes down to -9.99 and R from
  // to -0.99, since -0.99 fits four characters where -1.00 would need five.
  const Case cases[] = {
      {1100, "9.99", ""},
      {1100, "10", "k from must be at most 9.99 1/\xC5."},
      {1101, "99.99", ""},
      {1101, "100", "k to must be at most 99.99 1/\xC5."},
      {1101, "-9.99", ""},
      {1101, "-10", "k to must be at least -9.99 1/\xC5."},
      {1102, "9.99", ""},
      {1102, "10", "R from must be at most 9.99 \xC5."},
      {1102, "-0.99", ""},
      {1102, "-1", "R from must be at least -0.99 \xC5."},
      {1103, "9.99", ""},
      {1103, "10", "R to must be at most 9.99 \xC5."},
      {1103, "9.995", ""},
      {1103, past_9_995, "R to must be at most 9.99 \xC5."},
      {1103, "1e30", "R to must be at most 9.99 \xC5."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.field) + " " + c.typed);
    const std::string id = std::to_string(c.field);
    const bool taken = *c.refusal == '\0';
    // Each run first sets the field to 1.5, so a refused value must leave 1.5 in the model;
    // refused runs also dismiss the error box.
    const std::string transcript = run_dialog("field " + id + " 1.5\nfield " + id + " " + c.typed + "\n" +
                                              (taken ? "" : "box ok\n") + "button 8\n");
    const fit::Fitmod& m = FITMOD;
    const double value = c.field == 1100 ? m.KMIN : c.field == 1101 ? m.KMAX : c.field == 1102 ? m.RMIN : m.RMAX;
    EXPECT_EQ(value, taken ? std::stod(c.typed) : 1.5);
    if (taken) {
      EXPECT_EQ(transcript.find("box: VORN error"), std::string::npos) << transcript;
    } else {
      EXPECT_NE(transcript.find("box: VORN error | " + std::string(c.refusal) + " -> ok"), std::string::npos)
          << transcript;
      // After the refusal the field is redrawn with the kept 1.5.
      EXPECT_NE(transcript.find("dialog 105 field " + id + " = 1.5"), std::string::npos) << transcript;
    }
  }
}

}  // namespace
