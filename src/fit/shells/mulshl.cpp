// The Multiple Shell Analysis dialog: its event loop, the pages filled
// from the model block and the cells stored back into it.
#include "fit/shells/mulshl.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/blocks/capacity.h"
#include "core/blocks/comdir.h"
#include "core/blocks/fixtext.h"
#include "core/choosers/clashes.h"
#include "core/choosers/gtfnam.h"
#include "core/choosers/gtftyp.h"
#include "core/choosers/offered.h"
#include "core/console/errbox.h"
#include "core/console/msglin.h"
#include "fit/engine/rdfitd.h"
#include "core/files/textfile.h"
#include "core/files/wrchi.h"
#include "core/startup/failure.h"
#include "fit/engine/fitlin.h"
#include "fit/model/addshl.h"
#include "fit/model/cmbtxt.h"
#include "fit/model/confrm.h"
#include "fit/model/crvstr.h"
#include "fit/model/finlayout.h"
#include "fit/model/fitmod.h"
#include "fit/shells/mulshl_plots.h"
#include "fit/shells/mulshl_refine.h"
#include "fit/model/prscmb.h"
#include "fit/model/rdsetf.h"
#include "fit/model/warnms.h"
#include "fit/model/wrsetf.h"
#include "kit/dialogs/dialog.h"
#include "kit/dialogs/grid.h"
#include "kit/session/message.h"

namespace fit {

namespace {

constexpr int kDialog = 105;
constexpr int kTabs = 1050;
constexpr int kGrid = 1052;
// Each page id is both the value WDialogGetTab reports for that tab and the id given to
// WDialogSelect before its grid is touched; every page addresses its own grid as kGrid.
constexpr int kParametersPage = 106, kLimitsPage = 108, kCombinationsPage = 112, kPlotsPage = 109,
              kProgressPage = 114, kErrorsPage = 102, kCorrelationsPage = 117;

// What the dialog keeps from one opening to the next.
struct DialogState {
  // Updated from message.y after each grid change in MULSHL and reset by tab_changed; Change,
  // Delete, Save Data and Plot all act on this cell.
  int column = 1, row = 1;  // the grid cell entered last
  // Given to refine, which can set it; Save Data and Plot refuse to run while it is false.
  bool fit_done = false;    // a Refine has run a fit or calculation in this run
  // Shared by Save and Open, so the choosers offer the last model name again, even in a later
  // opening of the dialog.
  core::FixedText<20> model_name;
};
// Lives at file scope, so it outlives each MULSHL call; MULSHL resets the model but never this
// state.
DialogState state;

// The refusal of a distance R typed at 0 or below.
constexpr const char* kDistanceRefusal = "R (\xC5) must be larger than 0 and at most 20.";

// Drops trailing blanks only; an empty or all-blank text gives an empty string, because
// find_last_not_of then returns npos.
std::string trimmed(const std::string& text) {
  const std::size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

// Selects the main dialog as a side effect, so callers must select a page again before they write
// to its grid.
int shown_page() {
  kit::WDialogSelect(kDialog);
  int page = 0;
  kit::WDialogGetTab(kTabs, page);
  return page;
}

// The value and limit formats of parameters 3..8 on the Limits page.
const char* limit_format(int j) {
  // N, sigma² and R get their own widths; every other parameter from 3 to 8 uses F6.2.
  switch (j) {
    case par::kN: return "F5.2";
    case par::kSigma2: return "F9.5";
    case par::kR: return "F6.3";
    default: return "F6.2";
  }
}

// The grid of the page selected shows `rows` rows of the model, and at
// least one: with none it is one empty row, so that a row deleted last
// does not stay on the screen.
void grid_rows(int rows, int columns) {
  // For example, NSHELL 0 on the Parameters page leaves one row with its 16 cells cleared; a
  // negative count is treated like 0.
  kit::WGridRows(kGrid, std::max(1, rows));
  if (rows < 1)
    for (int column = 1; column <= columns; ++column) kit::WGridClearCell(kGrid, column, 1);
}

void fill_parameters(const Fitmod& m) {
  // One format for each parameter 1..8, indexed by j-1.
  static const char* const kFormats[kParams] = {"F4.1", "F5.2", "F5.2", "F9.5", "F6.3", "F6.2", "F9.6", "F9.6"};
  kit::WDialogSelect(kParametersPage);
  // There are 16 columns: backscatterer, reference file, parameters 1 and 2, then a value and a
  // free check box for each of parameters 3..8.
  grid_rows(m.NSHELL, 16);
  for (int w = 1; w <= m.NSHELL; ++w) {
    kit::WGridPutCellString(kGrid, 1, w, m.backsc(w).str());
    kit::WGridPutCellString(kGrid, 2, w, m.reffil(w).str());
    kit::WGridPutCellDouble(kGrid, 3, w, m.param(1, w), kFormats[0]);
    kit::WGridPutCellDouble(kGrid, 4, w, m.param(2, w), kFormats[1]);
    for (int j = 3; j <= kParams; ++j) {
      // Parameter j sits in column 2j-1 and its flag in column 2j; for example, j=5 uses columns 9
      // and 10, and j=8 uses 15 and 16.
      kit::WGridPutCellDouble(kGrid, 2 * j - 1, w, m.param(j, w), kFormats[j - 1]);
      kit::WGridPutCellCheckBox(kGrid, 2 * j, w, m.free_flag(j, w) != 0 ? 1 : 0);
      // A parameter with a ratio tie gets state 2, the same locked state the sum loop uses. Untied
      // cells are set back to state 1 on every fill, so a tie removed since the last fill no
      // longer shows as locked.
      const int cell_state = m.ratref(j, w) != 0 ? 2 : 1;
      kit::WGridStateCell(kGrid, 2 * j - 1, w, cell_state);
      kit::WGridStateCell(kGrid, 2 * j, w, cell_state);
    }
  }
  // The derived parameter of a sum is locked too (only a shell of the model).
  for (int j = 3; j <= kParams; ++j) {
    // Entry 0 of the sum list is read as the count, and entry `count` as the shell whose cells are
    // locked.
    const int count = m.sumlst(j, 0);
    // The count check keeps sumlst from being read past kShells entries.
    if (m.sumval(j) == 0 || count < 1 || count > kShells) continue;
    const int last = m.sumlst(j, count);
    // A listed shell outside 1..NSHELL has no grid row, so it is skipped.
    if (last < 1 || last > m.NSHELL) continue;
    kit::WGridStateCell(kGrid, 2 * j - 1, last, 2);
    kit::WGridStateCell(kGrid, 2 * j, last, 2);
  }
}

void fill_limits(const Fitmod& m) {
  kit::WDialogSelect(kLimitsPage);
  // There are 20 columns: the two name columns, then value, lower and upper limit for each of
  // parameters 3..8.
  grid_rows(m.NSHELL, 20);
  for (int w = 1; w <= m.NSHELL; ++w) {
    kit::WGridPutCellString(kGrid, 1, w, m.backsc(w).str());
    kit::WGridPutCellString(kGrid, 2, w, m.reffil(w).str());
    for (int j = 3; j <= kParams; ++j) {
      // For example, j=3 fills columns 3, 4 and 5, and j=8 fills columns 18, 19 and 20.
      const int column = 3 * (j - 3) + 3;
      kit::WGridPutCellDouble(kGrid, column, w, m.param(j, w), limit_format(j));
      kit::WGridPutCellDouble(kGrid, column + 1, w, m.lower(j, w), limit_format(j));
      kit::WGridPutCellDouble(kGrid, column + 2, w, m.upper(j, w), limit_format(j));
    }
  }
}

void fill_combinations(const Fitmod& m) {
  kit::WDialogSelect(kCombinationsPage);
  // All kCombinations rows are always shown, labelled A, B, … from row 1, whether or not they are
  // defined.
  kit::WGridRows(kGrid, kCombinations);
  for (int c = 1; c <= kCombinations; ++c) {
    kit::WGridPutCellString(kGrid, 1, c, std::string(1, static_cast<char>('A' + c - 1)));
    kit::WGridPutCellString(kGrid, 2, c, trimmed(combination_text(m, c, false, false)));
  }
}

void fill_plots(const Fitmod& m) {
  kit::WDialogSelect(kPlotsPage);
  grid_rows(m.NPLOT, 10);
  for (int p = 1; p <= m.NPLOT; ++p) {
    // Kind "C" shows option 1, and any other kind shows option 2; store_plot_cell turns option 1
    // back into "C" and any other option into "F".
    kit::WGridPutCellOption(kGrid, 1, p, m.plkind(p).str() == "C" ? 1 : 2);
    kit::WGridPutCellString(kGrid, 2, p, curve_string(m, p));
    kit::WGridPutCellDouble(kGrid, 3, p, m.plkmin(p));
    kit::WGridPutCellDouble(kGrid, 4, p, m.plkmax(p));
    kit::WGridPutCellInteger(kGrid, 5, p, m.plkw(p));
    kit::WGridPutCellDouble(kGrid, 6, p, m.plrmin(p));
    kit::WGridPutCellDouble(kGrid, 7, p, m.plrmax(p));
    // plcorr 0..2 is shown as options 1..3, the reverse of the option-1 in store_plot_cell; plopt
    // is shown clamped to 1..5.
    kit::WGridPutCellOption(kGrid, 8, p, std::clamp(m.plcorr(p), 0, 2) + 1);
    kit::WGridPutCellString(kGrid, 9, p, m.plref(p).str());
    kit::WGridPutCellOption(kGrid, 10, p, std::clamp(m.plopt(p), 1, 5));
  }
}

// The number typed into cell (column, row) of the page selected, for a
// model member saved in `field` of a model file. A number the file cannot
// hold is refused: the user is told, and the cell shows `member` again.
// True when `member` took the number.
bool store_number(int column, int row, FinNumber field, double& member, const std::string& format = "") {
  double typed = 0;
  kit::WGridGetCellDouble(kGrid, column, row, typed);
  if (fin_holds(field, typed)) {
    member = typed;
    return true;
  }
  // The cell is rewritten with the model's old value, so the screen and the model agree again.
  core::ERRBOX(kNotSavable);
  kit::WGridPutCellDouble(kGrid, column, row, member, format);
  return false;
}

// The number typed into range field `field` of dialog 105, for `member`
// of the model. A number the log's fit line cannot write is refused: the
// user is told what the field takes, and it shows `member` again.
void store_range(int field, FitLineRange range, double& member) {
  double typed = 0;
  kit::WDialogGetDouble(field, typed);
  // An empty refusal text means the number is accepted.
  const std::string refusal = fit_line_refusal(range, typed);
  if (refusal.empty()) {
    member = typed;
    return;
  }
  core::ERRBOX(refusal);
  kit::WDialogSelect(kDialog);
  kit::WDialogPutDouble(field, member);
}

// Combination row `row` left: parse it, confirm shells above the model,
// store it and show its rebuilt text in the row it defined.
void store_combination(Fitmod& m, int row) {
  std::string text;
  kit::WGridGetCellString(kGrid, 2, row, text);
  // An empty row, or a row outside 1..kCombinations, leaves the model unchanged.
  if (trimmed(text).empty() || row < 1 || row > kCombinations) return;
  // At most 40 characters are parsed, against the whole COMB table passed as 100 flat values.
  const ParsedCombination parsed =
      PRSCMB(text.substr(0, 40), row, m.NSHELL, std::span<const std::int32_t>(&m.COMB[0][0], 100));
  for (int shell : parsed.shells_above)
    if (CONFRM(std::to_string(shell) + " is greater than actual number of shells.") != 0) return;
  if (!parsed.invalid_rest.empty()) {
    WARNMS("Invalid answer: " + parsed.invalid_rest);
    return;
  }
  // parsed.number is the combination the text defines, which can differ from `row`; 0 means there
  // is nothing to store.
  if (parsed.number == 0) return;
  // All kCombinationElements entries are overwritten, so nothing of the previous definition
  // remains.
  for (int i = 0; i < kCombinationElements; ++i) m.comb(i, parsed.number) = parsed.entries[i];
  kit::WDialogSelect(kCombinationsPage);
  // The rebuilt text goes to row parsed.number; if that differs from `row`, the edited row keeps
  // the text as typed.
  kit::WGridPutCellString(kGrid, 2, parsed.number, trimmed(combination_text(m, parsed.number, false, false)));
}

void store_plot_cell(Fitmod& m, int column, int row) {
  // Rows outside 1..kPlots are ignored.
  if (row < 1 || row > kPlots) return;
  int option = 0;
  double value = 0;
  switch (column) {
    case 1:
      kit::WGridGetCellOption(kGrid, 1, row, option);
      m.plkind(row) = option == 1 ? "C" : "F";
      break;
    case 2: {
      std::string text;
      kit::WGridGetCellString(kGrid, 2, row, text);
      // PRSCRV parses at most 40 characters straight into this plot's CURVES entry. The cell is
      // then rewritten from what was stored, so it shows the parsed form.
      PRSCRV(text.substr(0, 40), std::span<std::int32_t>(m.CURVES[row]));
      kit::WGridPutCellString(kGrid, 2, row, curve_string(m, row));
      break;
    }
    // The k and R range cells are refused when a model file could not hold the number; the k
    // weight in column 5 is taken unchecked.
    case 3: store_number(3, row, FinNumber::plot_kmin, m.plkmin(row)); break;
    case 4: store_number(4, row, FinNumber::plot_kmax, m.plkmax(row)); break;
    case 5: {
      int weight = 0;
      kit::WGridGetCellInteger(kGrid, 5, row, weight);
      m.plkw(row) = weight;
      break;
    }
    case 6: store_number(6, row, FinNumber::plot_rmin, m.plrmin(row)); break;
    case 7: store_number(7, row, FinNumber::plot_rmax, m.plrmax(row)); break;
    case 8:
      kit::WGridGetCellOption(kGrid, 8, row, option);
      // Options 1..3 become plcorr 0..2.
      m.plcorr(row) = option - 1;
      // A corrected kind (1 or 2) moves the cursor to the reference cell in column 9 and enables
      // Change (button 1083), which picks that file.
      if (m.plcorr(row) == 1 || m.plcorr(row) == 2) {
        kit::WGridSetCell(kGrid, 9, row);
        kit::WDialogSelect(kDialog);
        kit::WDialogFieldState(1083, kit::kFieldEnabled);
      }
      break;
    // Column 9 has no case, so text typed there is not stored; the plot's reference is set only
    // through Change.
    case 10:
      kit::WGridGetCellOption(kGrid, 10, row, option);
      m.plopt(row) = option;
      break;
    default:
      break;
  }
  (void)value;
}

// Change: a file for the field or cell that had the focus.
void change_file(Fitmod& m, int focus) {
  // Each chooser returns at once unless a file was chosen, so the field keeps its old file.
  int status = core::kCancelled;
  // The field with the focus decides what is changed: 1094 is the data file and 1106 the
  // correction reference. Otherwise the change applies to the grid cell entered last on the page
  // shown.
  if (focus == 1094) {
    const std::vector<std::string> kinds = {".CHI", ".INF", ".CAL", ".REF"};
    core::GTFNAM("EXAFS Datafile", kinds, m.DATFIL, status);
    if (status != core::kChosen) return;
    kit::WDialogSelect(kDialog);
    kit::WDialogPutString(1094, m.DATFIL.str());
    // After a new data file is chosen, the focus moves on to field 1100.
    kit::WDialogSetField(1100);
    return;
  }
  const std::vector<std::string> references = {".REF"};
  if (focus == 1106) {
    core::GTFNAM("FT Reference File", references, m.corfil(), status);
    if (status != core::kChosen) return;
    kit::WDialogSelect(kDialog);
    kit::WDialogPutString(1106, m.corfil().str());
    kit::WDialogSetField(1102);
    return;
  }
  // Only column 2 of the Parameters page and column 9 of the Plots page count, and only for a row
  // the model has; anywhere else Change does nothing.
  const int page = shown_page();
  if (page == kParametersPage && state.column == 2 && state.row >= 1 && state.row <= m.NSHELL) {
    core::GTFNAM("Reference File", references, m.reffil(state.row), status);
    if (status != core::kChosen) return;
    kit::WDialogSelect(kParametersPage);
    kit::WGridPutCellString(kGrid, 2, state.row, m.reffil(state.row).str());
    // After a choice the cursor moves one column to the right.
    kit::WGridSetCell(kGrid, 3, state.row);
  } else if (page == kPlotsPage && state.column == 9 && state.row >= 1 && state.row <= m.NPLOT) {
    core::GTFNAM("Reference File", references, m.plref(state.row), status);
    if (status != core::kChosen) return;
    kit::WDialogSelect(kPlotsPage);
    kit::WGridPutCellString(kGrid, 9, state.row, m.plref(state.row).str());
    kit::WGridSetCell(kGrid, 10, state.row);
  }
}

// A field of dialog 105 was left.
void field_left(Fitmod& m, int field) {
  kit::WDialogSelect(kDialog);
  switch (field) {
    case 1093: {
      int item = 1;
      kit::WDialogGetMenu(1093, item);
      // SHLGRD shows item 1 for a negative FITTYP and item 2 otherwise; choose_fit_space turns the
      // item back into a fit type, given the old one.
      m.FITTYP = choose_fit_space(m.FITTYP, item == 1);
      break;
    }
    // A refused number leaves the model's range value unchanged and shows it again in the field.
    case 1100: store_range(1100, FitLineRange::kmin, m.KMIN); break;
    case 1101: store_range(1101, FitLineRange::kmax, m.KMAX); break;
    case 1102: store_range(1102, FitLineRange::rmin, m.RMIN); break;
    case 1103: store_range(1103, FitLineRange::rmax, m.RMAX); break;
    case 1104: {
      int item = 1;
      kit::WDialogGetMenu(1104, item);
      // Menu items 1..3 become CORKND 0..2, the same mapping SHLGRD uses to show it.
      m.CORKND = item - 1;
      // A corrected kind opens the reference chooser at once; if it is cancelled, CORKND stays
      // changed but the old correction file is kept.
      if (m.CORKND == 1 || m.CORKND == 2) {
        int status = core::kCancelled;
        const std::vector<std::string> references = {".REF"};
        core::GTFNAM("FT Reference File", references, m.corfil(), status);
        if (status == core::kChosen) {
          kit::WDialogSelect(kDialog);
          kit::WDialogPutString(1106, m.corfil().str());
          kit::WDialogSetField(1102);
        }
      }
      break;
    }
    case 1105: {
      int weight = 0;
      kit::WDialogGetInteger(1105, weight);
      // The k weight is stored unchecked.
      m.KWEIGHT = weight;
      break;
    }
    default:
      break;
  }
}

// The files a fit reads, which its outputs must not replace: the data and
// the references of the correction and of the shells.
core::OutputRule fit_inputs_rule() { return core::inputs_rule(fit_inputs(FITMOD)); }

void save_model() {
  int status = core::kCancelled;
  // The rule keeps the chosen name from being one of the fit's input files; the name stays in
  // `state` for later Saves and Opens.
  core::GTFTYP("Model File", ".FIN", state.model_name, status, fit_inputs_rule());
  // The chooser has asked before an existing file is replaced.
  if (status == core::kChosen) WRSETF(state.model_name.trimmed(), true);
}

void open_model() {
  int status = core::kCancelled;
  const std::vector<std::string> kinds = {".FIN", ".*"};
  // Files of any extension are offered as well as .FIN.
  core::GTFNAM("Model File", kinds, state.model_name, status);
  if (status != core::kChosen) return;
  // SHLGRD then redraws every page from FITMOD, so whatever the read left there is shown.
  RDSETF(state.model_name.trimmed());
  SHLGRD();
}

void add_row(Fitmod& m) {
  const int page = shown_page();
  // Rows can be added only on the Parameters and Plots pages; on any other page the button does
  // nothing.
  if (page == kParametersPage) {
    ADDSHL(m, FITFMT);
    SHLGRD();
    kit::WDialogSelect(kParametersPage);
    kit::WDialogSetField(kGrid);
    // The cursor goes to column 1 of the last row; max keeps it on row 1 if the count is still 0.
    kit::WGridSetCell(kGrid, 1, std::max(1, m.NSHELL));
  } else if (page == kPlotsPage) {
    ADDPLT(m, FITFMT);
    SHLGRD();
    kit::WDialogSelect(kPlotsPage);
    kit::WDialogSetField(kGrid);
    kit::WGridSetCell(kGrid, 1, std::max(1, m.NPLOT));
  }
}

void delete_row(Fitmod& m) {
  const int page = shown_page();
  // After a tab change state.row is 1, so Delete removes the first row unless another cell has
  // been entered since.
  if (page == kParametersPage && state.row >= 1 && state.row <= m.NSHELL) {
    // Each line DELSHL returns is shown on the console.
    for (const std::string& line : DELSHL(m, FITFMT, state.row)) core::MSGLIN(line);
    SHLGRD();
  } else if (page == kPlotsPage && state.row >= 1 && state.row <= m.NPLOT) {
    DELPLT(m, FITFMT, state.row);
    SHLGRD();
  }
}

void show_again() {
  kit::WDialogSelect(kDialog);
  // Shows the main dialog again with the same arguments MULSHL uses when it opens.
  kit::WDialogShow(-1, -1, 0, 2);
}

// Handles one push button; false on Exit.
bool push_button(Fitmod& m, int button, int focus) {
  // Buttons 2 and 8 both end the dialog; every other action runs through run_dialog_action, and
  // the loop goes on.
  switch (button) {
    case 2:
    case 8:
      return false;
    case 1081: core::run_dialog_action([&] { add_row(m); }); break;
    case 1082: core::run_dialog_action([&] { delete_row(m); }); break;
    case 1083: core::run_dialog_action([&] { change_file(m, focus); }); break;
    case 1089:
      core::run_dialog_action([] {
        kit::WDialogSelect(kDialog);
        // Refine first switches to the Progress page, and the dialog is shown again after the
        // action in every case.
        kit::WDialogSetTab(kTabs, kProgressPage);
        refine(state.fit_done);
      });
      show_again();
      break;
    case 1090: core::run_dialog_action(save_model); break;
    case 1092: core::run_dialog_action(open_model); break;
    case 1091:
      core::run_dialog_action([&] {
        if (!state.fit_done) {
          core::ERRBOX("You must first calculate or fit\nbefore you can save data!");
        } else if (state.row >= 1 && state.row <= kCombinations) {
          // The cell entered last is read as a combination number. Afterwards the cursor returns
          // to its text cell, clamped to 1..kCombinations, whether or not anything was saved.
          SAVCMB(state.row);
        }
        kit::WDialogSelect(kCombinationsPage);
        kit::WDialogSetField(kGrid);
        kit::WGridSetCell(kGrid, 2, std::clamp(state.row, 1, kCombinations));
      });
      break;
    case 1107:
      core::run_dialog_action([&] {
        if (!state.fit_done) {
          core::ERRBOX("You must first calculate or fit\nbefore you can make plots!");
        } else if (state.row >= 1 && state.row <= m.NPLOT) {
          // The dialog stays hidden while plot state.row is drawn and is shown again afterwards.
          kit::WDialogSelect(kDialog);
          kit::WDialogHide();
          SHWPLT(state.row);
          show_again();
        }
      });
      break;
    // The pages are redrawn after the ratio or sum dialog, so the locked cells follow the new
    // ties.
    case 1186: core::run_dialog_action([] { RATPAR(); SHLGRD(); }); break;
    case 1188: core::run_dialog_action([] { SUMPAR(); SHLGRD(); }); break;
    default:
      break;
  }
  return true;
}

void tab_changed() {
  const int page = shown_page();
  // A new page starts at row 1, in the text column 2 on Combinations and in column 1 on any other
  // page.
  state.row = 1;
  state.column = page == kCombinationsPage ? 2 : 1;
  bool shown = false;
  // The Errors and Correlations pages are filled only after a fit; if neither is filled, the whole
  // model is redrawn instead.
  if (state.fit_done && page == kErrorsPage) core::run_dialog_action([&] { shown = show_errors(); });
  if (state.fit_done && page == kCorrelationsPage) core::run_dialog_action([&] { shown = show_correlations(); });
  if (!shown) SHLGRD();
  kit::WDialogSelect(kDialog);
}

}  // namespace

void SHLGRD() {
  const Fitmod& m = FITMOD;
  // The page shown is read first because each fill selects its page; the tab is set back at the
  // end unless the report was 0.
  const int page = shown_page();
  kit::WDialogPutString(1094, m.DATFIL.str());
  // A negative FITTYP shows option 1, any other value option 2.
  kit::WDialogPutOption(1093, m.FITTYP < 0 ? 1 : 2);
  kit::WDialogPutDouble(1100, m.KMIN);
  kit::WDialogPutDouble(1101, m.KMAX);
  kit::WDialogPutInteger(1105, m.KWEIGHT);
  kit::WDialogPutOption(1104, std::clamp(m.CORKND, 0, 2) + 1);
  kit::WDialogPutString(1106, m.corfil().str());
  kit::WDialogPutDouble(1102, m.RMIN);
  kit::WDialogPutDouble(1103, m.RMAX);
  fill_parameters(m);
  fill_limits(m);
  fill_combinations(m);
  fill_plots(m);
  kit::WDialogSelect(kDialog);
  // Save Model (1090) and Refine (1089) are enabled once the model has at least one shell.
  if (m.NSHELL >= 1) {
    kit::WDialogFieldState(1090, kit::kFieldEnabled);
    kit::WDialogFieldState(1089, kit::kFieldEnabled);
  }
  if (page != 0) kit::WDialogSetTab(kTabs, page);
}

void GRDCEL(int page, int column, int row) {
  Fitmod& m = FITMOD;
  if (page == kParametersPage && row >= 1 && row <= kShells) {
    kit::WDialogSelect(kParametersPage);
    if (column == 1) {
      std::string name;
      kit::WGridGetCellString(kGrid, 1, row, name);
      m.backsc(row) = name;
    } else if (column == 3) {
      // Parameter 1 is read straight into the model without a check. Column 4 (parameter 2) has no
      // case, so typing there changes nothing.
      kit::WGridGetCellDouble(kGrid, 3, row, m.param(1, row));
    } else if (column >= 5 && column <= 16 && column % 2 == 1) {
      const int j = (column + 1) / 2;
      double typed = 0;
      kit::WGridGetCellDouble(kGrid, column, row, typed);
      // Any other parameter, and any positive R, is stored as typed.
      if (j == par::kR && typed <= 0.0) {
        // chi divides by R²: the cell takes (0, 20] and shows R again.
        core::ERRBOX(kDistanceRefusal);
        kit::WGridPutCellDouble(kGrid, column, row, m.param(j, row), "F6.3");
      } else {
        m.param(j, row) = typed;
      }
    } else if (column >= 6 && column <= 16) {
      int ticked = 0;
      kit::WGridGetCellCheckBox(kGrid, column, row, ticked);
      m.free_flag(column / 2, row) = ticked == 1 ? 1 : 0;
    }
  } else if (page == kLimitsPage && row >= 1 && row <= kShells && column >= 4 && column <= 20) {
    kit::WDialogSelect(kLimitsPage);
    // Here j=(column-1)/3+2: columns 4 and 5 give j=3, and columns 19 and 20 give j=8. Value
    // columns (column%3 == 0) are not stored.
    const int j = (column - 1) / 3 + 2;
    // The FinNumber is found by its offset from limit_n, so the limit fields for par::kN onward
    // must follow limit_n in parameter order.
    const FinNumber field = static_cast<FinNumber>(static_cast<int>(FinNumber::limit_n) + j - par::kN);
    if (column % 3 == 1) {
      // A limit that is taken also sets haslow or hasupp; a refused one leaves both flags as they
      // were.
      if (store_number(column, row, field, m.lower(j, row), limit_format(j))) m.haslow(j, row) = 1;
    } else if (column % 3 == 2) {
      if (store_number(column, row, field, m.upper(j, row), limit_format(j))) m.hasupp(j, row) = 1;
    }
  } else if (page == kCombinationsPage) {
    kit::WDialogSelect(kCombinationsPage);
    store_combination(m, row);
  } else if (page == kPlotsPage) {
    kit::WDialogSelect(kPlotsPage);
    store_plot_cell(m, column, row);
  }
  // The main dialog is left selected for the event loop.
  kit::WDialogSelect(kDialog);
}

void SAVCMB(int c) {
  const Fitmod& m = FITMOD;
  bool defined = false;
  // A combination counts as defined when any of its entries 0..NSHELL is non-zero.
  for (int i = 0; i <= m.NSHELL; ++i) defined = defined || m.comb(i, c) != 0;
  if (!defined) {
    core::ERRBOX("This combination is not defined");
    return;
  }
  // Offered: the data's name with .CAL, within the name of an EXAFS file,
  // which the readers of .CAL files take.
  std::string name = core::offered_name(m.DATFIL.trimmed(), ".CAL", core::kExafsNameLength);
  // The offered name is padded with blanks to the full field length the chooser edits.
  name.resize(core::kExafsNameLength, ' ');
  int status = core::kCancelled;
  // The rule keeps the output from replacing any of the fit's input files.
  core::GTOUTF("Save Calculated EXAFS", name, status, fit_inputs_rule());
  if (status != core::kChosen) return;
  const auto coef = std::span<const std::int32_t>(m.COMB[c], kCombinationElements);
  // IKR2 points are combined; a negative IKR2 gives an empty chi.
  const int n = m.IKR2;
  std::vector<double> chi(static_cast<std::size_t>(std::max(n, 0)));
  // CHISH is passed as one flat span of kShells columns with kMaxPoints values each.
  CMBCHI(coef, m.NSHELL, FITWRK.CHIDAT, std::span<const double>(&FITWRK.CHISH[0][0], kShells * core::kMaxPoints),
         core::kMaxPoints, n, chi);
  std::vector<std::string> names;
  for (int w = 1; w <= m.NSHELL; ++w) names.push_back(m.backsc(w).str());
  const std::string expression = CMBEXP(coef, m.NSHELL, names, 30);
  std::string first = "Chi data calculated with expresssion:";
  first.resize(60, ' ');
  const std::vector<std::string> comments = {first, expression + std::string(30, ' ')};
  // Only the reliable range is written, from point IKR1-1 for NPTKR points, clamped to what chi
  // holds. For example, IKR1 5, NPTKR 200 and IKR2 150 give from 4 and count 146.
  const int from = std::max(m.IKR1 - 1, 0);
  const int count = std::clamp(m.NPTKR, 0, std::max(n - from, 0));
  const std::string file = trimmed(name);
  // The work directory is joined directly to the trimmed name.
  const std::string path = core::COMDIR.WRKDIR.trimmed() + file;
  const auto k = std::span<const double>(FITWRK.KDAT).subspan(from, count);
  const auto values = std::span<const double>(chi).subspan(from, count);
  const core::FileStatus written = core::write_chi_file(path, file, k, values, {}, comments);
  // Only a failure is reported.
  if (!written.ok) core::ERRBOX(written.message);
}

void MULSHL() {
  Fitmod& m = FITMOD;
  // The model is reset on each opening, but the file-scope state, including fit_done, is kept.
  reset_for_dialog(m, FITFMT);
  core::CLRCON();
  kit::WDialogLoad(kDialog);
  kit::WDialogSelect(kDialog);
  kit::WDialogShow(-1, -1, 0, 2);
  // The focus starts on Open (1092).
  kit::WDialogSetField(1092);
  // The five row labels of the Progress page grid are set on each opening.
  kit::WDialogSelect(kProgressPage);
  static const char* const kFigures[] = {"Goodness of Fit", "k0 weighted", "k-fit weighted", "FT Abs", "FT Im"};
  for (int r = 1; r <= 5; ++r) kit::WGridLabelRow(kGrid, r, kFigures[r - 1]);
  // The enables found come back at Exit.
  const kit::KeptMessageEnables kept;
  // Field-change and tab-change messages drive GRDCEL, field_left and tab_changed.
  kit::WMessageEnable(kit::kFieldChanged, 1);
  kit::WMessageEnable(kit::kTabChanged, 1);
  SHLGRD();
  // Every message case either sets waiting again or returns; only Exit and the close request
  // leave, and both close the fit log and unload the dialog.
  for (;;) {
    show_again();
    int type = 0;
    kit::MessageRecord message;
    bool waiting = true;
    while (waiting) {
      kit::WMessage(type, message);
      waiting = false;
      switch (type) {
        case kit::kPushButton:
          if (!push_button(m, message.value1, message.value2)) {
            close_fit_log();
            kit::WDialogSelect(kDialog);
            kit::WDialogHide();
            kit::WDialogUnload(kDialog);
            return;
          }
          waiting = true;
          break;
        case kit::kExpose:
          SHLGRD();
          waiting = true;
          break;
        case kit::kCloseRequest:
          close_fit_log();
          kit::WDialogSelect(kDialog);
          kit::WDialogHide();
          kit::WDialogUnload(kDialog);
          return;
        case kit::kFieldChanged:
          // A grid change names the grid in both values. message.x is the cell left, which is
          // stored; message.y is the cell entered, which becomes state.column and state.row.
          if (message.value1 == kGrid && message.value2 == kGrid) {
            // The page is read before GRDCEL, because storing a cell selects other dialogs.
            const int page = shown_page();
            int column = 0, row = 0;
            kit::WGridPos(message.x, column, row);
            core::run_dialog_action([&] { GRDCEL(page, column, row); });
            kit::WGridPos(message.y, state.column, state.row);
          } else if (message.value1 != message.value2) {
            core::run_dialog_action([&] { field_left(m, message.value1); });
          }
          waiting = true;
          break;
        case kit::kTabChanged:
          tab_changed();
          waiting = true;
          break;
        default:
          waiting = true;
          break;
      }
    }
  }
}

}  // namespace fit
