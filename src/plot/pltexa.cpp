// Plot EXAFS: k-weighted chi(k) of EXAFS, filtered and reference files in
// dialog 138.
#include <algorithm>
#include <string>
#include <vector>

#include "core/blocks/capacity.h"
#include "core/blocks/eqini.h"
#include "core/blocks/exawrk.h"
#include "core/console/errbox.h"
#include "core/files/drdchi.h"
#include "core/files/drdinf.h"
#include "core/files/rdref.h"
#include "kit/dialogs/dialog.h"
#include "numeric/idxrng.h"
#include "numeric/numfmt.h"
#include "plot/plot_dialog.h"
#include "plot/plot_menu.h"
#include "plot/plot_values.h"

namespace plot {
namespace {

// Dialog 138 and its kw, Kstart and Kend fields. The plot check box is grid column 2. Each file's
// k and chi column is kColumn values long.
constexpr int kDialog = 138;
constexpr int kWeightField = 1232, kStartField = 1233, kEndField = 1234;
constexpr int kPlotColumn = 2;
constexpr std::size_t kColumn = core::kMaxPoints;

// Fills XCOL and YCOL with k and k^kw chi of the flagged files.
void fill_weighted_columns(int nfiles, std::span<const int> n_points, std::span<const double> k,
                           std::span<const double> chi, int kw, std::span<const int> flags) {
  // Unflagged or unread files are skipped, so their rows of XCOL and YCOL keep what an earlier
  // drawing put there.
  for (int i = 0; i < nfiles; ++i) {
    if (flags[i] == 0 || n_points[i] <= 0) continue;
    const std::size_t n = static_cast<std::size_t>(n_points[i]);
    weight_chi(k.subspan(i * kColumn, n), chi.subspan(i * kColumn, n), kw, std::span(core::EQINI.XCOL[i]).first(n),
               std::span(core::EQINI.YCOL[i]).first(n));
  }
}

// What the fields of dialog 138 say.
struct ExafsChoice {
  std::vector<int> flags;
  // Starts at 1, the value PLTEXA puts into the weight field.
  int kw = 1;
  double kstart = 0.0, kend = 0.0;
};

void PLEXAR(int nfiles, ExafsChoice& choice) {
  // Selected first because every field read below acts on the current dialog.
  kit::WDialogSelect(kDialog);
  choice.flags = read_plot_flags(nfiles, kPlotColumn);
  kit::WDialogGetDouble(kStartField, choice.kstart);
  kit::WDialogGetDouble(kEndField, choice.kend);
  kit::WDialogGetInteger(kWeightField, choice.kw);
}

}  // namespace

std::string exafs_file_type(const std::string& name) {
  std::size_t best = std::string::npos;
  std::string type = ".REF";
  // The earliest match in the name wins. Example: "A.CAL.CHI" has ".CAL" at 1 and ".CHI" at 5, so
  // it is ".CAL". A name with none of the four is read as ".REF".
  for (const char* candidate : {".CHI", ".CAL", ".INF", ".REF"}) {
    const std::size_t at = name.find(candidate);
    if (at != std::string::npos && (best == std::string::npos || at < best)) {
      best = at;
      type = candidate;
    }
  }
  return type;
}

bool read_exafs_file(const std::string& name, std::span<double> k, std::span<double> chi, int& n) {
  const std::string file = numeric::without_trailing_blanks(name);
  const std::string type = exafs_file_type(file);
  core::FileStatus status;
  // n is set to 0 before any reader runs, and set to 0 again on failure after the reader may have
  // changed it.
  n = 0;
  if (type == ".CHI" || type == ".CAL") {
    // Scratch columns the readers fill but this routine discards, each as long as k.
    std::vector<double> sigma(k.size());
    status = core::read_chi_file(core::work_path(file), k, chi, sigma, n);
  } else if (type == ".INF") {
    std::vector<double> amplitude(k.size()), phase(k.size()), sd1(k.size()), sd2(k.size()), sd3(k.size());
    core::FilterRanges ranges;
    // The .INF reader puts k and chi in its first two columns; the other five columns are read and
    // dropped.
    status = core::read_inf_file(core::work_path(file), {k, chi, amplitude, phase, sd1, sd2, sd3}, n, ranges);
  } else {
    std::vector<double> amplitude(k.size()), phase(k.size());
    core::ReferenceHeader header;
    status = core::read_ref_file(core::rdref_path(file), header, core::ReferenceArrays<double>{k, chi, amplitude, phase},
                                 n);
  }
  if (!status.ok) {
    n = 0;
    core::ERRBOX(status.message);
  }
  return status.ok;
}

void PLEXAD(int nfiles, std::span<const int> n_points, std::span<const std::string> names,
            std::span<const double> k, std::span<const double> chi, int kw, double kstart, double kend,
            std::span<const int> flags, DrawnColumns& drawn) {
  // An empty or reversed range draws nothing and leaves the picture unchanged.
  if (!(kstart < kend)) return;
  fill_weighted_columns(nfiles, n_points, k, chi, kw, flags);
  draw_columns(nfiles, n_points, flags, names, " ", "k (1/\xC5)", weighted_chi_label(kw), static_cast<float>(kstart),
               static_cast<float>(kend), drawn);
}

void PLEXAN(int nfiles, std::span<const int> n_points, std::span<const std::string> names,
            std::span<const double> k, std::span<const double> chi, int kw, double kstart, double kend,
            std::span<const int> flags, DrawnColumns& drawn) {
  // Same range test as PLEXAD, so Normalize on an empty range also draws nothing.
  if (!(kstart < kend)) return;
  fill_weighted_columns(nfiles, n_points, k, chi, kw, flags);
  const float low = static_cast<float>(kstart), high = static_cast<float>(kend);
  for (int i = 0; i < nfiles; ++i) {
    if (flags[i] == 0 || n_points[i] <= 0) continue;
    const numeric::IndexRange window =
        numeric::IDXRNG(std::span<const float>(core::EQINI.XCOL[i]).first(n_points[i]), low, high);
    // Only the points whose k falls in KSTART..KEND are scaled. Example: {-0.5, 2} inside the
    // window becomes {-0.25, 1}, and points outside keep their k-weighted values, which can exceed
    // 1.
    scale_to_unit_size(std::span(core::EQINI.YCOL[i]).subspan(window.first, window.last - window.first + 1));
  }
  const std::string label = weighted_chi_label(kw);
  draw_columns(nfiles, n_points, flags, names, label, "k (1/\xC5)", "Normalized " + label, low, high, drawn);
}

void PLTEXA() {
  open_plot_dialog(kDialog);
  // The weight field is set before files are chosen, matching ExafsChoice's default kw of 1.
  kit::WDialogPutInteger(kWeightField, 1);
  const std::string types[] = {".CHI", ".CAL", ".INF", ".REF"};
  const std::vector<std::string> names = choose_plot_files(kDialog, types, core::kMaxCurves);
  if (names.empty()) return;
  const int nfiles = static_cast<int>(names.size());
  kit::WDialogSelect(kDialog);
  ExafsChoice choice;
  choice.flags = fill_file_grid(names, kPlotColumn);
  // k columns fill the first kMaxCurves rows of EXAWRK.WRK and chi the next kMaxCurves. Each span
  // treats its rows as one contiguous block of kMaxCurves * kColumn values.
  const std::span<double> k(&core::EXAWRK.WRK[0][0], core::kMaxCurves * kColumn);
  const std::span<double> chi(&core::EXAWRK.WRK[core::kMaxCurves][0], core::kMaxCurves * kColumn);
  std::vector<int> n_points(names.size(), 0);
  // A file that fails to read shows its error box, keeps 0 points and does not stop the loop.
  for (int i = 0; i < nfiles; ++i) {
    read_exafs_file(names[i], k.subspan(i * kColumn, kColumn), chi.subspan(i * kColumn, kColumn), n_points[i]);
  }
  column_range<double>(k, kColumn, n_points, choice.kstart, choice.kend);
  kit::WDialogSelect(kDialog);
  // Said now as well: with no file read there is no drawing to say it.
  put_status(drawing_status(names, n_points, choice.flags));
  kit::WDialogPutDouble(kStartField, choice.kstart);
  kit::WDialogPutDouble(kEndField, choice.kend);
  kit::WDialogSpinnerStep(kStartField, 0.1, 1.0);
  kit::WDialogSpinnerStep(kEndField, 0.1, 1.0);
  DrawnColumns drawn;
  // Captured by reference, so values that PLEXAR later reads into choice reach every redraw.
  const auto draw = [&] { PLEXAD(nfiles, n_points, names, k, chi, choice.kw, choice.kstart, choice.kend, choice.flags, drawn); };
  draw();

  PlotDialogActions actions;
  actions.read_and_draw = [&] {
    PLEXAR(nfiles, choice);
    draw();
  };
  actions.draw = draw;
  actions.normalize = [&] {
    // Normalize uses kw and the range as last read, without rereading the fields.
    PLEXAN(nfiles, n_points, names, k, chi, choice.kw, choice.kstart, choice.kend, choice.flags, drawn);
  };
  // Saves whatever the last complete drawing, plain or normalized, left in drawn.
  actions.save_data = [&] { save_drawn_columns(drawn); };
  actions.help = true;
  serve_plot_dialog(kDialog, actions);
}

}  // namespace plot
