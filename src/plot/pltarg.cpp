// Plot Argument, Phase, Amplitude and Backscattering Amplitude of
// filtered (.INF) and reference (.REF) files, in dialogs 144, 146 and 148.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/blocks/capacity.h"
#include "core/blocks/eqini.h"
#include "core/console/errbox.h"
#include "core/files/drdinf.h"
#include "core/files/rdref.h"
#include "kit/dialogs/dialog.h"
#include "kit/dialogs/grid.h"
#include "kit/session/session.h"
#include "numeric/idxrng.h"
#include "numeric/numfmt.h"
#include "plot/plot_dialog.h"
#include "plot/plot_menu.h"
#include "plot/plot_values.h"

namespace plot {
namespace {

// Kstart and Kend field numbers shared by dialogs 144, 146 and 148. Each file's k and quantity
// column is kColumn values long, and file i starts at i * kColumn.
constexpr int kStartField = 1233, kEndField = 1234;
constexpr std::size_t kColumn = core::kMaxPoints;
constexpr float kSmallest = 0.1f;  // R, N, S0^2 and lambda below it count as not typed

enum class Quantity { kArgument, kPhase, kAmplitude, kBackscattering };

// check_column is the grid column holding a file's plot check box. Argument and Amplitude share
// dialog 144 and its check box column.
struct QuantityDialog {
  int id;
  int check_column;
  const char* name;  // title, y label and Normalize title
};

QuantityDialog dialog_of(Quantity quantity) {
  switch (quantity) {
    case Quantity::kArgument: return {144, 2, "Argument"};
    case Quantity::kPhase: return {146, 3, "Phase"};
    case Quantity::kAmplitude: return {144, 2, "Amplitude"};
    case Quantity::kBackscattering: return {148, 8, "Backscattering Amplitude"};
  }
  // Reached only for a value outside the four enumerators.
  return {144, 2, "Argument"};
}

// Grid columns of the shell parameters in dialog 148, and of R in 146.
constexpr int kS02Column = 2, kNColumn = 3, kSigmaColumn = 4, kRColumn = 5, kDeltaColumn = 6, kLambdaColumn = 7;
// R of Plot Phase sits in grid column 2 of dialog 146, ahead of the check box in column 3.
constexpr int kPhaseRColumn = 2;

// The files of a dialog: k and the quantity read, one column of 4096 per
// file, and the header distance and coordination of reference files.
struct QuantityFiles {
  std::vector<std::string> names;
  std::vector<int> n_points;
  std::vector<bool> filtered;  // an .INF file (else a reference)
  std::vector<float> ref_r, ref_n;
  std::vector<float> k = std::vector<float>(core::kMaxCurves * kColumn, 0.0f);
  std::vector<float> q = std::vector<float>(core::kMaxCurves * kColumn, 0.0f);
  int count() const { return static_cast<int>(names.size()); }
  // n_points[i] must lie in 0..kColumn, or the subspan reaches past file i's column.
  std::span<const float> k_of(int i) const {
    return std::span<const float>(k).subspan(i * kColumn, static_cast<std::size_t>(n_points[i]));
  }
  std::span<const float> q_of(int i) const {
    return std::span<const float>(q).subspan(i * kColumn, static_cast<std::size_t>(n_points[i]));
  }
};

bool uses_amplitude(Quantity quantity) {
  return quantity == Quantity::kAmplitude || quantity == Quantity::kBackscattering;
}

// Reads file i into k and the quantity; an unreadable file keeps 0 points
// after its message.
void read_quantity_file(Quantity quantity, QuantityFiles& files, int i) {
  // Trailing blanks are stripped before the type test and the path are formed from the name.
  const std::string file = numeric::without_trailing_blanks(files.names[i]);
  const auto k = std::span<float>(files.k).subspan(i * kColumn, kColumn);
  const auto q = std::span<float>(files.q).subspan(i * kColumn, kColumn);
  // Seven double columns for the .INF reader; part(p) is the p-th of them.
  std::vector<double> scratch(7 * kColumn);
  const auto part = [&](int p) { return std::span<double>(scratch).subspan(p * kColumn, kColumn); };
  std::vector<float> other(kColumn), amplitude(kColumn), phase(kColumn);
  int n = 0;
  core::FileStatus status;
  // ".INF" anywhere in the name picks the filtered reader. Every other name is read as a reference
  // through srdref_path.
  const bool filtered = file.find(".INF") != std::string::npos;
  files.filtered[i] = filtered;
  if (filtered) {
    core::FilterRanges ranges;
    status = core::read_inf_file(core::work_path(file), {part(0), part(1), part(2), part(3), part(4), part(5), part(6)},
                                 n, ranges);
    for (int j = 0; status.ok && j < n; ++j) {
      k[j] = static_cast<float>(part(0)[j]);
      // .INF files give the amplitude from the third column and the phase from the fourth.
      // Argument and Phase both take the phase; draw_quantity removes 2 R k for Phase.
      q[j] = static_cast<float>(uses_amplitude(quantity) ? part(2)[j] : part(3)[j]);
    }
  } else {
    core::ReferenceHeader header;
    status = core::read_ref_file(core::srdref_path(file), header,
                                 core::ReferenceArrays<float>{k, other, amplitude, phase}, n);
    // The header distance and coordination are stored whatever the read status. missing_value and
    // the grid cells use them later.
    const float r = static_cast<float>(header.distance), coordination = static_cast<float>(header.coordination);
    files.ref_r[i] = r;
    files.ref_n[i] = coordination;
    // max(n, 0) keeps a negative count from forming a span.
    const auto kn = k.first(static_cast<std::size_t>(std::max(n, 0)));
    if (status.ok && quantity == Quantity::kArgument) reference_argument(kn, phase, r, q);
    if (status.ok && quantity == Quantity::kPhase) std::copy_n(phase.begin(), kn.size(), q.begin());
    // Without a distance the amplitude per neighbour has no value; the
    // drawing then asks for it.
    if (status.ok && uses_amplitude(quantity) && r >= kSmallest) reference_amplitude(kn, amplitude, coordination, r, q);
  }
  // A failed file gets 0 points, so its k and quantity columns are seen as empty from then on.
  files.n_points[i] = status.ok ? n : 0;
  if (!status.ok) core::ERRBOX(status.message);
}

// What the fields of a dialog say.
struct QuantityChoice {
  std::vector<int> flags;
  float kstart = 0.0f, kend = 0.0f;
  std::vector<ShellParameters> shells = std::vector<ShellParameters>(core::kMaxCurves);
};

void read_range_and_flags(const QuantityDialog& dialog, int nfiles, QuantityChoice& choice) {
  // The dialog is selected first because the flag and field reads act on the current dialog.
  kit::WDialogSelect(dialog.id);
  choice.flags = read_plot_flags(nfiles, dialog.check_column);
  kit::WDialogGetReal(kStartField, choice.kstart);
  kit::WDialogGetReal(kEndField, choice.kend);
}

// The R values of Plot Phase, kept from one use of the command to the next.
std::array<float, core::kMaxCurves> g_phase_r = {};

// Only the r of each shell is set here; the other shell fields keep what they had.
void PhasePlotOptions(int nfiles, QuantityChoice& choice) {
  kit::WDialogSelect(146);
  std::vector<float> r(static_cast<std::size_t>(nfiles), 0.0f);
  kit::WGridGetReal(kFileGrid, kPhaseRColumn, r);
  for (int i = 0; i < nfiles; ++i) choice.shells[i].r = r[i];
  kit::IDebug("PhasePlotOptions: Read R values from Dialog");
  read_range_and_flags(dialog_of(Quantity::kPhase), nfiles, choice);
}

void PLBSAR(int nfiles, QuantityChoice& choice) {
  kit::WDialogSelect(148);
  const int columns[] = {kS02Column, kNColumn, kSigmaColumn, kRColumn, kDeltaColumn, kLambdaColumn};
  // Member pointers pair each grid column with its ShellParameters field, so one loop reads all
  // six columns in turn.
  float ShellParameters::*members[] = {&ShellParameters::s02, &ShellParameters::n, &ShellParameters::sigma,
                                        &ShellParameters::r, &ShellParameters::delta, &ShellParameters::lambda};
  std::vector<float> values(static_cast<std::size_t>(nfiles), 0.0f);
  for (int c = 0; c < 6; ++c) {
    kit::WGridGetReal(kFileGrid, columns[c], values);
    for (int i = 0; i < nfiles; ++i) choice.shells[i].*members[c] = values[i];
  }
  read_range_and_flags(dialog_of(Quantity::kBackscattering), nfiles, choice);
}

// The status that stops the drawing of file i, or "" when it can be drawn.
std::string missing_value(Quantity quantity, const QuantityFiles& files, int i, const ShellParameters& shell) {
  // Phase of an .INF file needs an R typed in the grid. Amplitude of a reference needs the header
  // R. Backscattering checks R and N first, then S0², λ and a nonzero σ. A negative σ passes the σ
  // test.
  if (quantity == Quantity::kPhase && files.filtered[i] && shell.r < kSmallest) return "R value missing";
  if (quantity == Quantity::kAmplitude && !files.filtered[i] && files.ref_r[i] < kSmallest) return "R value missing";
  if (quantity == Quantity::kBackscattering) {
    if (shell.r < kSmallest) return "R value missing";
    if (shell.n < kSmallest) return "N value missing";
    if (shell.s02 < kSmallest || shell.lambda < kSmallest || shell.sigma == 0.0f) return "Data incomplete";
  }
  return "";
}

// PLARGD, PLPHAD, PLAMPD and PLBSAD: the quantity of every flagged file
// against k. A file that lacks a value stops the drawing with its status;
// the picture and the columns of the last drawing stay.
void draw_quantity(Quantity quantity, const QuantityFiles& files, const QuantityChoice& choice, DrawnColumns& drawn) {
  // An empty or reversed range draws nothing and leaves the picture as it was.
  if (!(choice.kstart < choice.kend)) return;
  const int nfiles = files.count();
  std::vector<float> y(core::kMaxCurves * kColumn, 0.0f);
  for (int i = 0; i < nfiles; ++i) {
    if (choice.flags[i] == 0) continue;
    // A copy, so reference files can take R and N from their headers without changing what the
    // grid said.
    ShellParameters shell = choice.shells[i];
    if (quantity == Quantity::kBackscattering && !files.filtered[i]) {
      shell.r = files.ref_r[i];
      shell.n = files.ref_n[i];
    }
    // The first flagged file with a missing value stops everything. Files before it were computed
    // into y but are not drawn.
    if (const std::string status = missing_value(quantity, files, i, shell); !status.empty()) {
      put_status(status);
      return;
    }
    const auto out = std::span<float>(y).subspan(i * kColumn, static_cast<std::size_t>(files.n_points[i]));
    if (quantity == Quantity::kPhase && files.filtered[i]) {
      phase_without_distance(files.k_of(i), files.q_of(i), shell.r, out);
    } else if (quantity == Quantity::kBackscattering) {
      backscattering_amplitude(files.k_of(i), files.q_of(i), shell, out);
    } else {
      std::copy(files.q_of(i).begin(), files.q_of(i).end(), out.begin());
    }
  }
  // The full k and y columns go out with the flags, so the saved columns match this drawing.
  put_drawn_columns(files.k, y, choice.flags);
  const std::string name = dialog_of(quantity).name;
  // The quantity's name serves as both the title and the y label.
  draw_columns(nfiles, files.n_points, choice.flags, files.names, name, "k (1/\xC5)", name, choice.kstart,
               choice.kend, drawn);
}

void run_quantity_command(Quantity quantity) {
  const QuantityDialog dialog = dialog_of(quantity);
  open_plot_dialog(dialog.id);
  const std::string types[] = {".INF", ".REF"};
  QuantityFiles files;
  files.names = choose_plot_files(dialog.id, types, core::kMaxCurves);
  if (files.names.empty()) return;
  const int nfiles = files.count();
  // The per-file vectors are sized before any read because read_quantity_file writes into them by
  // index.
  files.n_points.assign(nfiles, 0);
  files.filtered.assign(nfiles, false);
  files.ref_r.assign(nfiles, 0.0f);
  files.ref_n.assign(nfiles, 0.0f);
  kit::WDialogSelect(dialog.id);
  QuantityChoice choice;
  choice.flags = fill_file_grid(files.names, dialog.check_column);
  if (quantity == Quantity::kPhase) {
    // R values from the previous use of Plot Phase are carried over row by row, whatever files
    // those rows held then.
    for (int i = 0; i < nfiles; ++i) choice.shells[i].r = g_phase_r[i];
  }
  for (int i = 0; i < nfiles; ++i) {
    read_quantity_file(quantity, files, i);
    // Reselected after each read, since the grid calls below act on the current dialog.
    kit::WDialogSelect(dialog.id);
    // Reference files show their header R (and, for Backscattering, N) in the grid. Filtered files
    // keep what the user types.
    if (!files.filtered[i] && files.n_points[i] > 0) {
      if (quantity == Quantity::kPhase) {
        kit::WGridPutCellReal(kFileGrid, kPhaseRColumn, i + 1, files.ref_r[i]);
        kit::WGridStateCell(kFileGrid, kPhaseRColumn, i + 1, 2);
      } else if (quantity == Quantity::kBackscattering) {
        kit::WGridPutCellReal(kFileGrid, kRColumn, i + 1, files.ref_r[i]);
        kit::WGridPutCellReal(kFileGrid, kNColumn, i + 1, files.ref_n[i]);
        kit::WGridStateCell(kFileGrid, kRColumn, i + 1, 2);
        kit::WGridStateCell(kFileGrid, kNColumn, i + 1, 2);
      }
    }
  }
  // The initial Kstart and Kend are taken from the k columns and point counts of the files read.
  column_range<float>(files.k, kColumn, files.n_points, choice.kstart, choice.kend);
  kit::WDialogPutReal(kStartField, choice.kstart);
  kit::WDialogPutReal(kEndField, choice.kend);
  kit::WDialogSpinnerStep(kStartField, 0.1, 1.0);
  kit::WDialogSpinnerStep(kEndField, 0.1, 1.0);
  DrawnColumns drawn;
  draw_quantity(quantity, files, choice, drawn);

  PlotDialogActions actions;
  actions.read_and_draw = [&] {
    if (quantity == Quantity::kPhase) {
      PhasePlotOptions(nfiles, choice);
      // Phase R values are saved after each read so the next use of the command starts from them.
      for (int i = 0; i < nfiles; ++i) g_phase_r[i] = choice.shells[i].r;
    } else if (quantity == Quantity::kBackscattering) {
      PLBSAR(nfiles, choice);
    } else {
      read_range_and_flags(dialog, nfiles, choice);
    }
    draw_quantity(quantity, files, choice, drawn);
  };
  // Redraws with the choice as last read, without rereading the fields.
  actions.draw = [&] { draw_quantity(quantity, files, choice, drawn); };
  actions.normalize = [&] {
    // Normalize uses kstart and kend as last read, not what the fields show now.
    PLNORM(nfiles, files.n_points, files.names, choice.kstart, choice.kend, choice.flags, dialog.name, drawn);
  };
  actions.save_data = [&] { save_drawn_columns(drawn); };
  actions.help = true;
  serve_plot_dialog(dialog.id, actions);
}

}  // namespace

void PLNORM(int ncurv, std::span<const int> n_points, std::span<const std::string> names, float kmin, float kmax,
            std::span<const int> flags, const std::string& title, DrawnColumns& drawn) {
  // The range test comes first, so its status appears even when nothing has been drawn yet.
  if (!(kmin < kmax)) {
    put_status("Status: Kmax <= Kmin");
    return;
  }
  // The columns as the last complete drawing left them, with its flags.
  if (!drawn.drawn) return;
  // The flags of the last complete drawing decide which curves are normalized; the flags argument
  // is not used.
  const std::vector<int> shown = drawn.flags;
  (void)flags;
  for (int i = 0; i < ncurv; ++i) {
    if (shown[i] == 0 || n_points[i] <= 0) continue;
    // Only the points whose k falls in KMIN..KMAX are rescaled. Example: y {2, 4, 6} inside the
    // window becomes {0, 0.5, 1}, and values outside the window keep their earlier size.
    const numeric::IndexRange window =
        numeric::IDXRNG(std::span<const float>(core::EQINI.XCOL[i]).first(n_points[i]), kmin, kmax);
    scale_to_unit_range(std::span(core::EQINI.YCOL[i]).subspan(window.first, window.last - window.first + 1));
  }
  draw_columns(ncurv, n_points, shown, names, title, "k (1/\xC5)", "Normalized " + title, kmin, kmax, drawn);
}

// Each command runs the same dialog loop with its own quantity.
void PLTARG() { run_quantity_command(Quantity::kArgument); }
void PLTPHA() { run_quantity_command(Quantity::kPhase); }
void PLTAMP() { run_quantity_command(Quantity::kAmplitude); }
void PLTBSA() { run_quantity_command(Quantity::kBackscattering); }

}  // namespace plot
