// Plot MuX: the absorption of measurements and its derivatives in dialog
// 142.
#include <algorithm>
#include <string>
#include <vector>

#include "core/blocks/capacity.h"
#include "core/blocks/eqini.h"
#include "core/console/errbox.h"
#include "core/files/rdmux.h"
#include "core/files/rnwini.h"
#include "kit/dialogs/dialog.h"
#include "kit/dialogs/grid.h"
#include "plot/plot_dialog.h"
#include "plot/plot_menu.h"
#include "plot/plot_values.h"

namespace plot {
namespace {

constexpr int kDialog = 142;
constexpr int kDerivativeList = 1237, kXKindList = 1245, kYKindList = 1249;
constexpr int kStartField = 1246, kEndField = 1247;
constexpr int kEdgeColumn = 2, kPlotColumn = 3;
constexpr std::size_t kColumn = core::kMaxPoints;

// The measurements of the dialog: energies and MuX minus the pre-edge
// curve, one column of 4096 per file.
struct MuxFiles {
  std::vector<std::string> names;
  std::vector<int> n_points;
  std::vector<float> edge, jump;
  std::vector<float> e = std::vector<float>(core::kMaxCurves * kColumn, 0.0f);
  std::vector<float> mu = std::vector<float>(core::kMaxCurves * kColumn, 0.0f);
  int count() const { return static_cast<int>(names.size()); }
  std::span<const float> energies(int i) const {
    return std::span<const float>(e).subspan(i * kColumn, static_cast<std::size_t>(n_points[i]));
  }
  std::span<const float> absorption(int i) const {
    return std::span<const float>(mu).subspan(i * kColumn, static_cast<std::size_t>(n_points[i]));
  }
};

// What the dialog's fields say.
struct MuxChoice {
  std::vector<int> flags;
  int ykind = 1, xkind = 1, deriv = 1;
  float start = 0.0f, end = 0.0f;
};

// Reads the chosen .INI files; a file that cannot be read (its box was
// shown) or holds fewer than two points gets no row.
MuxFiles read_measurements(const std::vector<std::string>& chosen) {
  MuxFiles files;
  for (const std::string& name : chosen) {
    const int i = files.count();
    core::FixedText<14> title;
    const auto x = std::span<float>(files.e).subspan(i * kColumn, kColumn);
    const auto y = std::span<float>(files.mu).subspan(i * kColumn, kColumn);
    if (core::RDMUX(name, title, x, y, 2, 3) != core::kIniRead) continue;
    const int n = core::EQINI.IPAR[core::ipar::kPoints];
    if (n < 2) {
      core::ERRBOX("File " + name.substr(0, name.find_last_not_of(' ') + 1) +
                   " holds fewer than two points and is left out.");
      continue;
    }
    files.names.push_back(name);
    files.n_points.push_back(n);
    files.edge.push_back(core::EQINI.RPAR[core::rpar::kEdgeEnergy]);
    files.jump.push_back(core::EQINI.RPAR[core::rpar::kEdgeJump]);
  }
  return files;
}

// Reads the choices of dialog 142.
void PLMUXR(int nfiles, MuxChoice& choice) {
  kit::WDialogSelect(kDialog);
  choice.flags = read_plot_flags(nfiles, kPlotColumn);
  kit::WDialogGetMenu(kYKindList, choice.ykind);
  kit::WDialogGetMenu(kXKindList, choice.xkind);
  kit::WDialogGetMenu(kDerivativeList, choice.deriv);
  kit::WDialogGetReal(kStartField, choice.start);
  kit::WDialogGetReal(kEndField, choice.end);
}

// Draws the MuX picture. The x range comes from every file's own
// energies; a range wholly outside it is replaced by it. A normalised
// drawing stops at the first flagged file without an edge jump.
void PLMUXD(const MuxFiles& files, MuxChoice& choice, DrawnColumns& drawn) {
  const int nfiles = files.count();
  float xdmin = 0.0f, xdmax = 0.0f;
  for (int i = 0; i < nfiles; ++i) {
    const auto e = files.energies(i);
    const float first = mux_x(e.front(), files.edge[i], choice.xkind);
    const float last = mux_x(e.back(), files.edge[i], choice.xkind);
    xdmin = i == 0 ? first : std::min(xdmin, first);
    xdmax = i == 0 ? last : std::max(xdmax, last);
  }
  if (nfiles > 0 && (choice.start > xdmax || choice.end < xdmin)) {
    choice.start = xdmin;
    choice.end = xdmax;
    kit::WDialogPutReal(kStartField, choice.start);
    kit::WDialogPutReal(kEndField, choice.end);
  }
  // The columns are made aside and replace XCOL and YCOL only when the
  // drawing is complete.
  std::vector<float> x(core::kMaxCurves * kColumn, 0.0f), y(core::kMaxCurves * kColumn, 0.0f);
  for (int i = 0; i < nfiles; ++i) {
    if (choice.flags[i] == 0) continue;
    const auto e = files.energies(i);
    const auto mu = files.absorption(i);
    const auto xs = std::span<float>(x).subspan(i * kColumn, e.size());
    const auto ys = std::span<float>(y).subspan(i * kColumn, e.size());
    for (std::size_t j = 0; j < e.size(); ++j) xs[j] = mux_x(e[j], files.edge[i], choice.xkind);
    if (choice.ykind == 2) {
      if (files.jump[i] == 0.0f) {
        std::string name = files.names[i];
        name.resize(14, ' ');
        put_status(name + "not normalized");
        return;
      }
      for (std::size_t j = 0; j < e.size(); ++j) ys[j] = mu[j] * (1.0f / files.jump[i]);
    } else {
      std::copy(mu.begin(), mu.end(), ys.begin());
    }
    if (choice.deriv == 2 || choice.deriv == 3) mux_derivative(e, mu, choice.deriv - 1, ys);
  }
  put_drawn_columns(x, y, choice.flags);
  const std::string title = choice.ykind == 2 ? "Normalized (MuX - PreEdge)" : "MuX - PreEdge";
  const std::string ylabel = choice.deriv == 2 ? "1st Derivative" : choice.deriv == 3 ? "2nd Derivative" : "Absorption";
  draw_columns(nfiles, files.n_points, choice.flags, files.names, title, "E (eV)", ylabel, choice.start, choice.end,
               drawn);
}

}  // namespace

void PLTMUX() {
  open_plot_dialog(kDialog);
  const std::string types[] = {".INI"};
  const std::vector<std::string> chosen = choose_plot_files(kDialog, types, core::kMaxCurves);
  if (chosen.empty()) return;
  const MuxFiles files = read_measurements(chosen);
  kit::WDialogSelect(kDialog);
  if (files.count() == 0) {
    kit::WDialogUnload(kDialog);
    return;
  }
  MuxChoice choice;
  choice.flags = fill_file_grid(files.names, kPlotColumn);
  kit::WGridPutReal(kFileGrid, kEdgeColumn, files.edge);
  column_range<float>(files.e, kColumn, files.n_points, choice.start, choice.end);
  kit::WDialogPutReal(kStartField, choice.start);
  kit::WDialogPutReal(kEndField, choice.end);
  DrawnColumns drawn;
  PLMUXD(files, choice, drawn);

  PlotDialogActions actions;
  actions.read_and_draw = [&] {
    PLMUXR(files.count(), choice);
    PLMUXD(files, choice, drawn);
  };
  actions.draw = [&] { PLMUXD(files, choice, drawn); };
  actions.save_data = [&] { save_drawn_columns(drawn); };
  serve_plot_dialog(kDialog, actions);
}

}  // namespace plot
