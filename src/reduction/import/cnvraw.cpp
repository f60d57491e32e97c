// Convert, Datafile to VORN .INI file: the import dialog 103 around the
// raw-import kernels, its plots, the equal-energy dialog 121 and saving.
#include "reduction/import/cnvraw.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/blocks/eqini.h"
#include "core/blocks/ininam.h"
#include "core/blocks/comdir.h"
#include "core/choosers/clashes.h"
#include "core/choosers/datapath.h"
#include "core/choosers/gtfnam.h"
#include "core/choosers/gtftyp.h"
#include "core/choosers/namjou.h"
#include "core/console/errbox.h"
#include "core/files/crjou.h"
#include "core/files/inilayout.h"
#include "core/files/rdraw.h"
#include "core/files/textfile.h"
#include "core/files/wnwini.h"
#include "core/startup/failure.h"
#include "kit/dialogs/dialog.h"
#include "kit/graphics/graphics.h"
#include "kit/dialogs/grid.h"
#include "kit/session/message.h"
#include "kit/dialogs/msgbox.h"
#include "numeric/caldsp.h"
#include "plot/plcurv.h"
#include "plot/pllegd.h"
#include "reduction/import/rawhead.h"
#include "reduction/import/raweng.h"
#include "reduction/import/rawmux.h"

namespace reduction {
namespace {

using core::EQINI;
namespace ipar = core::ipar;
namespace rpar = core::rpar;

// Dialog 103 and its fields.
constexpr int kImportDialog = 103;
// Field identifiers of dialog 103.
constexpr int kCrystalField = 1037, kPlaneField = 1041, kDSpacingField = 1043;
constexpr int kModeField = 1046, kMonitorField = 1048, kNameField = 1051, kGrid = 1054;
constexpr int kMonitorEdgeField = 1059, kShiftedToField = 1060, kFirstLinesField = 1063;
constexpr int kHeaderField = 1064, kHeaderCountField = 1065, kSourceField = 1068, kUnitField = 1189;
constexpr int kSignalPicture = 2010, kMuxPicture = 2008;
constexpr int kReadButton = 1069, kSaveButton = 1070, kCancelButton = 2;
// Grid columns: the data column holds rows Energy, I0, It and Last, and the monitor column holds
// the monitor's columns for the same rows.
constexpr int kDataColumn = 1, kMonitorColumn = 2;
// Dialog 121.
constexpr int kSameEnergyDialog = 121;
constexpr int kRunEnergyField = 1161, kRunLengthField = 1153, kAverageRadio = 1158, kKeepField = 1154;
constexpr int kOkButton = 1;

// Crystal option 4 is "other": the d-spacing is typed, not computed from a plane.
constexpr int kOtherCrystal = 4;
// Monitor options from 1 up to, but not including, this value mean that a monitor is used.
constexpr int kNoMonitor = ipar::kMonitorNone;

const std::array<std::string, 4> kRowNames = {"Energy", "I0", "It", "Last"};
const std::array<std::string, 4> kCrystalNames = {"Si", "Ge", "InSb", "other"};

// What the import keeps for the whole run of the program: the last file's
// head and notes, and the column table, crystal and unit that the next
// import starts from.
struct ImportState {
  std::vector<std::string> lines;  // the head, NLINES lines
  int n_col = 0, n_head = 0;
  // Entries 0..3 are the data column's rows and entries 4..7 are the monitor column's. Cell
  // (column c, row r) is entry r-1+4*(c-1); for example, column 2, row 3 is entry 6.
  std::array<std::int32_t, 8> columns = {1, 2, 3, 4, 1, 2, 3, 4};
  int crystal = 1;
  int energy_unit = energy_unit::kEV;
  std::vector<std::int32_t> notes;
};

ImportState& state() {
  // A function-local static, so the settings carry over from one import to the next.
  static ImportState s;
  return s;
}

// Line `number` (1-based) of the head; empty beyond the lines read.
std::string head_line(int number) {
  const auto& lines = state().lines;
  if (number < 1 || number > static_cast<int>(lines.size())) return {};
  std::string line = lines[number - 1];
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

// Columns are 1-based views of kMaxPoints floats inside EQINI's arrays.
std::span<float> xcol(int column) { return std::span<float>(EQINI.XCOL[column - 1], core::kMaxPoints); }
std::span<float> ycol(int column) { return std::span<float>(EQINI.YCOL[column - 1], core::kMaxPoints); }
// Clamped so that a negative or oversized count never reaches past the columns.
int n_points() { return std::clamp(EQINI.IPAR[ipar::kPoints], 0, static_cast<int>(core::kMaxPoints)); }
int monitor() { return EQINI.IPAR[ipar::kMonitor]; }
bool with_monitor() { return monitor() >= 1 && monitor() < kNoMonitor; }

// Rows of grid 1054, each with its name.
void set_grid_rows(int rows) {
  kit::WGridRows(kGrid, rows);
  // Only four row names exist; rows beyond four stay unlabelled.
  for (int r = 1; r <= rows && r <= 4; ++r) kit::WGridLabelRow(kGrid, r, kRowNames[r - 1]);
}

void put_data_column() {
  const std::array<int, 4> values = {state().columns[0], state().columns[1], state().columns[2], state().columns[3]};
  kit::WGridPutInteger(kGrid, kDataColumn, values);
}

void put_monitor_column() {
  // The monitor column shows three rows, so entry 7 is never displayed.
  const std::array<int, 3> values = {state().columns[4], state().columns[5], state().columns[6]};
  kit::WGridPutInteger(kGrid, kMonitorColumn, values);
}

// The d-spacing from crystal and plane; a typed one for "other".
void show_monochromator(int crystal) {
  // Crystals 1..3 get a computed, read-only spacing with an editable plane; "other" gets the
  // reverse.
  if (crystal >= 1 && crystal < kOtherCrystal) {
    kit::WDialogGetInteger(kPlaneField, EQINI.IPAR[ipar::kReflection]);
    // Without a plane there is no spacing yet; CALDSP would call plane 000 an error.
    const int plane = EQINI.IPAR[ipar::kReflection];
    EQINI.RPAR[rpar::kDSpacing] = plane == 0 ? 0.0f : numeric::CALDSP(crystal, plane);
    kit::WDialogPutReal(kDSpacingField, EQINI.RPAR[rpar::kDSpacing], "F7.4");
    kit::WDialogFieldState(kDSpacingField, kit::kFieldReadOnly);
    kit::WDialogFieldState(kPlaneField, kit::kFieldEnabled);
  } else {
    kit::WDialogFieldState(kDSpacingField, kit::kFieldEnabled);
    kit::WDialogFieldState(kPlaneField, kit::kFieldDisabled);
    // For "other", the spacing is read back from what the user typed.
    kit::WDialogGetReal(kDSpacingField, EQINI.RPAR[rpar::kDSpacing]);
  }
}

void show_monitor_fields() {
  const float edge = EQINI.RPAR[rpar::kMonitorEdge];
  kit::WDialogPutReal(kMonitorEdgeField, edge, "F9.2");
  // Shifted-to shows the edge plus the calibration shift. For example, an edge of 8979.0 with a
  // shift of 2.0 shows 8981.0; save_import derives the shift back from this field.
  kit::WDialogPutReal(kShiftedToField, edge + EQINI.RPAR[rpar::kCalibrationShift], "F9.2");
}

// The lines `first`..`last` of the head, each without trailing blanks and
// ended by CR LF.
std::string joined_lines(int first, int last) {
  std::string text;
  // Lines beyond the head read come out empty, each still ended by CR LF.
  for (int j = first; j <= last; ++j) text += head_line(j) + "\r\n";
  return text;
}

}  // namespace

void RAWDLG() {
  ImportState& s = state();
  kit::WDialogPutString(kNameField, core::ININAM.RAWNAM.trimmed());
  // Only the first kHeadLines lines of the head are shown.
  if (s.n_head > 0) kit::WDialogPutString(kHeaderField, joined_lines(1, std::min(s.n_head, kHeadLines)));
  const int n_lines = static_cast<int>(s.lines.size());
  // Up to six lines after the head are shown as a sample of the data.
  kit::WDialogPutString(kFirstLinesField, joined_lines(s.n_head + 1, std::min(s.n_head + 6, n_lines)));
  kit::WDialogPutInteger(kHeaderCountField, s.n_head);
  kit::WDialogPutOption(kSourceField, source_option(EQINI.IPAR[ipar::kSource]));
  kit::WDialogPutOption(kMonitorField, monitor());
  kit::WDialogPutOption(kUnitField, s.energy_unit);
  // A file read as millidegrees whatever the unit shows that unit, and
  // the list cannot be set to another.
  const bool unit_fixed = energies_always_millidegrees(EQINI.IPAR[ipar::kSource], s.lines);
  kit::WDialogFieldState(kUnitField, unit_fixed ? kit::kFieldDisabled : kit::kFieldEnabled);
  // Monitor fields are filled only when a monitor is chosen, so that their old values stay hidden
  // otherwise.
  if (with_monitor()) {
    show_monitor_fields();
    put_monitor_column();
  }
  kit::WDialogPutOption(kModeField, EQINI.IPAR[ipar::kExperiment]);
  put_data_column();
  kit::WDialogPutOption(kCrystalField, s.crystal);
  kit::WDialogPutInteger(kPlaneField, EQINI.IPAR[ipar::kReflection]);
  kit::WDialogPutReal(kDSpacingField, EQINI.RPAR[rpar::kDSpacing], "F7.4");
  // The same field states as show_monochromator sets, chosen from the remembered crystal.
  const bool typed_spacing = s.crystal == kOtherCrystal;
  kit::WDialogFieldState(kDSpacingField, typed_spacing ? kit::kFieldEnabled : kit::kFieldReadOnly);
  kit::WDialogFieldState(kPlaneField, typed_spacing ? kit::kFieldDisabled : kit::kFieldEnabled);
}

void RAWPLT() {
  const int n = n_points();
  // Nothing is plotted after forget_points or a Read that produced no points.
  if (n == 0) return;
  // The energy is copied into XCOL 2..4, so each curve that PLCURV draws has its own x column at a
  // stride of kMaxPoints.
  for (int c = 2; c <= 4; ++c) std::copy_n(xcol(1).begin(), n, xcol(c).begin());
  // Whole arrays flattened, so curve c starts at c*kMaxPoints.
  const std::span<const float> x(&EQINI.XCOL[0][0], core::kMaxCurves * core::kMaxPoints);
  const std::span<const float> y(&EQINI.YCOL[0][0], core::kMaxCurves * core::kMaxPoints);
  // The axis runs from the first to the last energy.
  const float low = xcol(1)[0], high = xcol(1)[n - 1];
  const std::array<int, 2> counts = {n, n}, flags = {1, 1};
  constexpr std::size_t kColumn = core::kMaxPoints;
  // When MuX is given directly, there are no counts to show.
  if (EQINI.IPAR[ipar::kExperiment] != ipar::kMuxGiven) {
    kit::IGrSelect(kit::kTargetPicture, kSignalPicture);
    kit::IGrAreaClear();
    // The first two curves: I0 and the signal in YCOL 1 and 2 against XCOL 1 and 2.
    plot::PLCURV(x, y, 2, counts, flags, "", "Energy (eV)", "Counts", low, high);
    const std::array<std::string, 2> keys = {"I0", "Signal"};
    plot::PLLEGD(2, keys, flags);
  }
  kit::IGrSelect(kit::kTargetPicture, kMuxPicture);
  kit::IGrAreaClear();
  if (with_monitor()) {
    // Sample and monitor MuX (YCOL 4 and 5) against the energy copies in XCOL 3 and 4.
    plot::PLCURV(x.subspan(2 * kColumn), y.subspan(3 * kColumn), 2, counts, flags, "", "Energy (eV)", "MuX", low,
                 high);
    const std::array<std::string, 2> keys = {"Sample", "Monitor"};
    plot::PLLEGD(2, keys, flags);
  } else {
    plot::PLCUR1(xcol(3).first(n), ycol(4).first(n), n, "", "Energy (eV)", "MuX", low, high);
  }
}

// Converts the energies to the chosen unit's results, sorts all columns by energy, then merges
// runs of equal energy after asking the user about each run. Returns 1 when the user stops or the
// merge fails, leaving `n` and `notes` unchanged. Returns 0 with the merged count and notes on
// success.
int raw_energies(std::span<float> energy, const ImportColumns& columns, int& n, int unit, float d_spacing,
                 bool always_millidegrees, std::vector<std::int32_t>& notes) {
  // Only the `n` points read are converted.
  convert_raw_energies(energy.first(static_cast<std::size_t>(n)), unit, d_spacing, always_millidegrees);
  sort_by_energy(energy, columns, n);

  // The dialog is loaded at the first run of equal energies only: most
  // files have none, and a batch of them should not build it each time.
  bool loaded = false;
  // Called once per run of equal energies, with the run's energy `at` and its length `run`.
  const MergeResult merged = merge_equal_energies(energy, columns, n, [&loaded](float at, int run) {
    if (!loaded) kit::WDialogLoad(kSameEnergyDialog);
    loaded = true;
    kit::WDialogSelect(kSameEnergyDialog);
    kit::WDialogPutReal(kRunEnergyField, at, "F8.2");
    kit::WDialogPutInteger(kRunLengthField, run);
    constexpr int kModal = 1;
    kit::WDialogShow(-1, -1, 0, kModal);
    // Any close other than OK stops the whole import.
    if (kit::WInfoDialog(1) != kOkButton) return MergeAnswer{MergeAnswer::kStop};
    int option = 1;
    kit::WDialogGetRadioButton(kAverageRadio, option);
    // The first radio button answers with a default-constructed MergeAnswer. Otherwise the answer
    // keeps the count typed in kKeepField.
    if (option == 1) return MergeAnswer{};
    MergeAnswer keep{MergeAnswer::kKeep};
    kit::WDialogGetInteger(kKeepField, keep.keep);
    return keep;
  });
  // Unloaded only when some run loaded it.
  if (loaded) kit::WDialogUnload(kSameEnergyDialog);
  if (merged.status == MergeResult::kTooMany) core::ERRBOX("More points with equal energy than VORN can handle");
  if (merged.status != MergeResult::kDone) return 1;
  notes = merged.notes;
  n = merged.n_points;
  return 0;
}

int RAWENG() {
  ImportState& s = state();
  int n = n_points();
  // All seven y columns go with the energy, so sorting and merging keep each row's values
  // together.
  const ImportColumns columns = {ycol(1), ycol(2), ycol(3), ycol(4), ycol(5), ycol(6), ycol(7)};
  const int status = raw_energies(xcol(1), columns, n, s.energy_unit, EQINI.RPAR[rpar::kDSpacing],
                                  energies_always_millidegrees(EQINI.IPAR[ipar::kSource], s.lines), s.notes);
  // The point count changes only on success; a stopped merge leaves the count RDRAW set.
  if (status == 0) EQINI.IPAR[ipar::kPoints] = n;
  return status;
}

namespace {

// Reads the fields Read starts from into the import's state; false (and
// the reason in a box) when the columns or the monochromator cannot be used.
bool read_settings() {
  ImportState& s = state();
  kit::WDialogGetInteger(kHeaderCountField, s.n_head);
  kit::WDialogGetMenu(kModeField, EQINI.IPAR[ipar::kExperiment]);
  std::array<int, 4> data = {s.columns[0], s.columns[1], s.columns[2], s.columns[3]};
  // Only the rows the grid shows are read; the rest of `data` keeps the stored values.
  const int rows = std::clamp(kit::WInfoGrid(kGrid, 2), 0, 4);
  kit::WGridGetInteger(kGrid, kDataColumn, std::span(data).first(rows));
  std::copy(data.begin(), data.end(), s.columns.begin());
  kit::WDialogGetMenu(kMonitorField, EQINI.IPAR[ipar::kMonitor]);
  // Monitors 1 and 2 use two monitor cells (rows 2 and 3), monitor 3 uses one (row 2), and monitor
  // row 1 is not read here.
  if (monitor() == 1 || monitor() == 2) {
    if (rows >= 2) kit::WGridGetCellInteger(kGrid, kMonitorColumn, 2, s.columns[5]);
    if (rows >= 3) kit::WGridGetCellInteger(kGrid, kMonitorColumn, 3, s.columns[6]);
  } else if (monitor() == 3 && rows >= 2) {
    kit::WGridGetCellInteger(kGrid, kMonitorColumn, 2, s.columns[5]);
  }
  kit::WDialogGetMenu(kCrystalField, s.crystal);
  if (s.crystal >= 1 && s.crystal < kOtherCrystal) {
    show_monochromator(s.crystal);
  } else {
    kit::WDialogGetReal(kDSpacingField, EQINI.RPAR[rpar::kDSpacing]);
    // Reflection -1 marks a typed spacing, so that the zero check below tests only the spacing.
    EQINI.IPAR[ipar::kReflection] = -1;
  }
  kit::WDialogGetMenu(kUnitField, s.energy_unit);
  // A plane of 0 or a spacing of 0 means the energies cannot be converted.
  if (EQINI.IPAR[ipar::kReflection] == 0 || EQINI.RPAR[rpar::kDSpacing] == 0.0f) {
    kit::WMessageBox(kit::kButtonsOk, kit::kIconWarning, 0, "Monochromator information needs to be entered",
                     "VORN for Windows: File Read Error");
    return false;
  }
  // The columns Read will use must be columns of the file.
  struct Use {
    int index;
    const char* row;
    const char* side;
  };
  std::vector<Use> used = {{0, "Energy", "Data"}, {1, "I0", "Data"}};
  const int mode = EQINI.IPAR[ipar::kExperiment];
  // It and Last are checked only when the mode uses them and the file has more than two columns.
  if (mode != ipar::kMuxGiven && s.n_col > 2) used.push_back({2, "It", "Data"});
  if (mode == ipar::kFluorescenceMulti && s.n_col > 2) used.push_back({3, "Last", "Data"});
  if (with_monitor()) used.push_back({5, "I0", "Monitor"});
  if (monitor() == 1 || monitor() == 2) used.push_back({6, "It", "Monitor"});
  for (const Use& use : used) {
    const int column = s.columns[use.index];
    // A column outside 1..n_col stops the Read with a box naming the row and side.
    if (column >= 1 && column <= s.n_col) continue;
    core::ERRBOX("Column " + std::to_string(column) + " in row " + use.row + " of " + use.side +
                 " is not a column of the file: columns 1 to " + std::to_string(s.n_col) + " can be read.");
    return false;
  }
  return true;
}

// A Read starts by forgetting the points of the one before, their plots
// and Save, so that after a Read that fails in any way nothing read
// earlier can be saved.
void forget_points() {
  // Zero points also make RAWPLT draw nothing on the next expose.
  EQINI.IPAR[ipar::kPoints] = 0;
  for (const int picture : {kSignalPicture, kMuxPicture}) {
    kit::IGrSelect(kit::kTargetPicture, picture);
    kit::IGrAreaClear();
  }
  kit::WDialogSelect(kImportDialog);
  kit::WDialogFieldState(kSaveButton, kit::kFieldDisabled);
}

// Read: columns, energies, merging, MuX and the plots; true when the
// import was stopped.
bool read_data() {
  ImportState& s = state();
  forget_points();
  // A false result keeps the dialog open, so the user can correct the settings.
  if (!read_settings()) return false;
  core::RDRAW(core::ININAM.RAWNAM.str(), s.n_head, s.columns, s.n_col,
              {xcol(1), ycol(1), ycol(2), ycol(7), ycol(3)});
  if (n_points() == 0) return false;  // RDRAW said so
  // True only when the merge was stopped; the message loop then ends the import.
  if (RAWENG() != 0) return true;
  kit::WDialogSelect(kImportDialog);
  const int n = n_points();
  const auto first_n = [n](std::span<float> column) { return std::span<const float>(column).first(n); };
  // Sample and monitor MuX go to YCOL 4 and 5; the returned edge is the monitor's.
  const float edge = import_mux({first_n(xcol(1)), first_n(ycol(1)), first_n(ycol(2)), first_n(ycol(7)),
                                 first_n(ycol(3))},
                                EQINI.IPAR[ipar::kExperiment], monitor(), ycol(4).first(n), ycol(5).first(n));
  if (with_monitor()) {
    EQINI.RPAR[rpar::kMonitorEdge] = edge;
    // A new Read restarts the calibration, so shifted-to equals the edge until the user edits it.
    EQINI.RPAR[rpar::kCalibrationShift] = 0.0f;
    kit::WDialogPutReal(kMonitorEdgeField, edge, "F9.2");
  }
  RAWPLT();
  kit::WDialogSelect(kImportDialog);
  kit::WDialogFieldState(kSaveButton, kit::kFieldEnabled);
  if (with_monitor()) {
    kit::WDialogFieldState(kShiftedToField, kit::kFieldEnabled);
    kit::WDialogPutReal(kShiftedToField, EQINI.RPAR[rpar::kMonitorEdge], "F9.2");
  }
  return false;
}

// Why the import may not be saved as the .INI at `ini_path`: it or its
// journal would be the raw file being imported, the journal would have
// the .INI's own name or is another measurement's; "" when it may.
std::string save_refusal(const std::string& ini_path) {
  const std::string raw = core::ININAM.RAWNAM.trimmed();
  const std::string raw_path = core::data_path(core::COMDIR.DATDIR, core::COMDIR.LENDAT, raw);
  const std::string name = core::file_part(ini_path);
  // Checks run in order: the .INI itself, a journal clash, the journal against the raw file, then
  // journal_refusal.
  if (core::same_file(ini_path, raw_path))
    return name + " is the raw file being imported" + core::why_one_file(name, raw);
  if (std::string clash = core::journal_clash(ini_path); !clash.empty()) return clash;
  const std::string journal = core::journal_of(name);
  if (core::same_file(core::work_path(journal), raw_path))
    return name + ": its journal " + journal + " would be the raw file being imported" +
           core::why_one_file(journal, raw);
  return core::journal_refusal(ini_path);
}

// Save: the .INI and its journal as one change, unless the user cancels
// the chooser or the question about a journal already there.
void save_import() {
  ImportState& s = state();
  // A cancel returns here without writing.
  if (!core::choose_measurement_output("Save Converted Data", core::ININAM.INIFNM, {save_refusal})) return;
  core::ININAM.JOUNAM = core::journal_of(core::ININAM.INIFNM.str());
  if (with_monitor()) {
    float shifted_to = 0.0f;
    kit::WDialogGetReal(kShiftedToField, shifted_to);
    // For example, an edge of 8979.0 and a shifted-to of 8980.5 give a shift of 1.5.
    EQINI.RPAR[rpar::kCalibrationShift] = shifted_to - EQINI.RPAR[rpar::kMonitorEdge];
  }
  // Clamped to 1..4 so that any crystal value indexes a name.
  EQINI.XTAL = kCrystalNames[std::clamp(s.crystal, 1, 4) - 1];
  const int n = n_points();
  // The header handed to the journal is the first n_head lines, never more than were read.
  const std::span<const std::string> header(s.lines.data(),
                                            static_cast<std::size_t>(std::clamp(s.n_head, 0, static_cast<int>(s.lines.size()))));
  const std::string journal = core::journal_head(core::ININAM.JOUNAM.str(), core::ININAM.RAWNAM.str(), header,
                                                 kExperimentTexts, kSourceNames, xcol(1).first(n), s.notes,
                                                 core::clock_now());
  const std::vector<unsigned char> ini =
      core::encode_ini(core::ININAM.RAWNAM.str(), xcol(1).first(n), ycol(1).first(n), ycol(2).first(n),
                       ycol(3).first(n), EQINI.IPAR, EQINI.RPAR, EQINI.XTAL.str());
  // The .INI and its journal are written by one call.
  core::write_new_measurement(core::ININAM.INIFNM.trimmed(), ini, core::ININAM.JOUNAM.trimmed(), journal);
}

// The value of a field-changed message: what the user changed.
void field_changed(const kit::MessageRecord& record) {
  ImportState& s = state();
  if (record.value1 == kGrid) {
    // The cell left (or, when the focus leaves the grid, the current cell).
    int column = 0, row = 0;
    if (record.value2 == kGrid) {
      // The cell is found from the grid message's position.
      kit::WGridPos(record.x, column, row);
    } else {
      column = kit::WInfoGrid(kGrid, 4);
      row = kit::WInfoGrid(kGrid, 5);
    }
    // Only the two columns and four rows the state holds are stored.
    if (column < 1 || column > 2 || row < 1 || row > 4) return;
    kit::WGridGetCellInteger(kGrid, column, row, s.columns[row - 1 + 4 * (column - 1)]);
    return;
  }
  // The field left; a list or spinner changed in place names itself.
  switch (record.value1) {
    case kCrystalField:
    case kPlaneField:
    case kDSpacingField:
      // Any change of crystal, plane or spacing recomputes the spacing from all three fields.
      kit::WDialogGetMenu(kCrystalField, s.crystal);
      show_monochromator(s.crystal);
      break;
    case kModeField: {
      kit::WDialogGetMenu(kModeField, EQINI.IPAR[ipar::kExperiment]);
      const int mode = EQINI.IPAR[ipar::kExperiment];
      // The grid has four rows for multi-element fluorescence, two when MuX is given, and three
      // otherwise.
      set_grid_rows(mode == ipar::kFluorescenceMulti ? 4 : mode == ipar::kMuxGiven ? 2 : 3);
      put_data_column();
      break;
    }
    case kMonitorField:
      kit::WDialogGetMenu(kMonitorField, EQINI.IPAR[ipar::kMonitor]);
      if (with_monitor()) {
        // The monitor column is shown only while a monitor is chosen.
        kit::WGridColumns(kGrid, 2);
        kit::WDialogFieldState(kMonitorEdgeField, kit::kFieldEnabled);
        kit::WDialogFieldState(kShiftedToField, kit::kFieldEnabled);
        show_monitor_fields();
        put_monitor_column();
      } else {
        kit::WGridColumns(kGrid, 1);
        kit::WDialogFieldState(kMonitorEdgeField, kit::kFieldDisabled);
        kit::WDialogFieldState(kShiftedToField, kit::kFieldDisabled);
      }
      put_data_column();
      break;
    case kHeaderCountField:
      kit::WDialogGetInteger(kHeaderCountField, s.n_head);
      break;
    case kUnitField:
      kit::WDialogGetMenu(kUnitField, s.energy_unit);
      break;
    default:
      break;
  }
}

// Start: the file, its head, and the settings the head implies.
bool start_import() {
  ImportState& s = state();
  // All parameters are reset before the file is chosen, so nothing from an earlier import reaches
  // this one.
  std::fill(std::begin(EQINI.IPAR), std::end(EQINI.IPAR), 0);
  std::fill(std::begin(EQINI.RPAR), std::end(EQINI.RPAR), 0.0f);
  EQINI.IPAR[ipar::kMonitor] = kNoMonitor;
  EQINI.IPAR[ipar::kExperiment] = ipar::kTransmission;
  EQINI.IPAR[ipar::kFileCount] = 1;
  EQINI.IPAR[ipar::kNormalisation] = 1;

  const std::array<std::string, 2> types = {".DAT", ".*"};
  int status = 0;
  core::GTFNAM("Select Datafile", types, core::ININAM.RAWNAM, status);
  if (status == core::kCancelled) return false;
  // NAMJOU derives the journal and .INI names from the raw file's name.
  core::NAMJOU(core::ININAM.RAWNAM.str(), core::ININAM.JOUNAM, core::ININAM.INIFNM);

  std::string bytes;
  const std::string path = core::data_path(core::COMDIR.DATDIR, core::COMDIR.LENDAT, core::ININAM.RAWNAM.str());
  if (!core::read_file(core::resolve_file_name(path), bytes)) {
    core::ERRBOX("An error occured while reading file: " + core::ININAM.RAWNAM.trimmed());
    return false;
  }
  s.lines = raw_head_lines(bytes);
  // The remembered settings are the starting point that analyse_raw_head adjusts from the head.
  RawSettings before;
  before.columns = s.columns;
  before.energy_unit = s.energy_unit;
  before.experiment = EQINI.IPAR[ipar::kExperiment];
  before.reflection = EQINI.IPAR[ipar::kReflection];
  const RawHead head = analyse_raw_head(s.lines, before);
  s.n_col = head.n_col;
  s.n_head = head.n_head;
  s.columns = head.settings.columns;
  s.energy_unit = head.settings.energy_unit;
  // Notes belong to one file's merges, so each new file starts without any.
  s.notes.clear();
  EQINI.IPAR[ipar::kSource] = head.source;
  EQINI.IPAR[ipar::kExperiment] = head.settings.experiment;
  EQINI.IPAR[ipar::kReflection] = head.settings.reflection;
  return true;
}

}  // namespace

void CNVRAW() {
  if (!start_import()) return;
  ImportState& s = state();

  kit::WDialogLoad(kImportDialog);
  kit::WDialogSelect(kImportDialog);
  // The dialog is shown semi-modeless; the loop below reads its messages.
  constexpr int kSemiModeless = 3;
  kit::WDialogShow(-1, -1, 0, kSemiModeless);
  kit::WDialogFieldState(kSaveButton, kit::kFieldDisabled);
  kit::WDialogFieldState(kShiftedToField, kit::kFieldDisabled);
  kit::WDialogFieldState(kMonitorEdgeField, kit::kFieldDisabled);
  kit::WDialogFieldState(kNameField, kit::kFieldReadOnly);
  // At most three rows at first; field_changed sets the count when the mode changes.
  set_grid_rows(std::min(s.n_col, 3));
  kit::WGridColumns(kGrid, 1);
  // Grid cells accept only columns 1..n_col of the file.
  kit::WGridRangeInteger(kGrid, kDataColumn, 1, s.n_col);
  kit::WGridRangeInteger(kGrid, kMonitorColumn, 1, s.n_col);
  put_data_column();

  // Only the messages the dialog acts on; the others as they were after it.
  int remembered[kit::kMessageTypes + 1] = {};
  for (int type = 1; type <= kit::kMessageTypes; ++type) {
    remembered[type] = kit::WInfoMessage(type);
    const bool used = type == kit::kPushButton || type == kit::kExpose || type == kit::kCloseRequest ||
                      type == kit::kFieldChanged;
    kit::WMessageEnable(type, used ? 1 : 0);
  }
  RAWDLG();

  for (bool done = false; !done;) {
    int type = 0;
    kit::MessageRecord record;
    kit::WMessage(type, record);
    // Messages of other windows are skipped, except exposes, which redraw the dialog and its
    // plots.
    if (type != kit::kExpose && record.win != kImportDialog) continue;
    kit::WDialogSelect(kImportDialog);
    switch (type) {
      case kit::kPushButton:
        if (record.value1 == kCancelButton) {
          done = true;
        } else if (record.value1 == kReadButton) {
          // read_data's result ends the loop only when the merge was stopped.
          core::run_dialog_action([&] { done = read_data(); });
        } else if (record.value1 == kSaveButton) {
          // Save ends the import, written or cancelled; a failed write
          // leaves the dialog with what it holds.
          done = core::run_dialog_action(save_import);
        }
        break;
      case kit::kExpose:
        RAWDLG();
        RAWPLT();
        break;
      case kit::kCloseRequest:
        done = true;
        break;
      case kit::kFieldChanged:
        field_changed(record);
        break;
      default:
        break;
    }
  }

  // The message types switched off at the start are switched back on.
  for (int type = 1; type <= kit::kMessageTypes; ++type) kit::WMessageEnable(type, remembered[type]);
  kit::WDialogSelect(kImportDialog);
  kit::WDialogHide();
  kit::WDialogUnload(kImportDialog);
}

}  // namespace reduction
