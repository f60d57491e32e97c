// Plot Fourier Transform: k-weighted chi(k) or a view of the transforms of
// up to five EXAFS files, with an optional phase or phase-and-amplitude
// correction by a reference.
#include "transform/pltft.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <limits>
#include <string>
#include <vector>

#include "core/blocks/capacity.h"
#include "core/blocks/exawrk.h"
#include "core/choosers/gtfnam.h"
#include "core/files/rdref.h"
#include "kit/dialogs/dialog.h"
#include "kit/graphics/graphics.h"
#include "kit/dialogs/grid.h"
#include "kit/session/message.h"
#include "kit/graphics/pgraph.h"
#include "kit/session/session.h"
#include "numeric/csakm.h"
#include "numeric/idxrng.h"
#include "numeric/numfmt.h"
#include "numeric/zercrs.h"
#include "plot/ftplo.h"
#include "plot/plcurv.h"
#include "plot/plot_dialog.h"
#include "plot/plot_menu.h"
#include "transform/ftf.h"
#include "transform/ftgrid.h"

namespace transform {
namespace {

constexpr int kDialog = 140;
constexpr int kMaxFiles = 5;
constexpr int kViewList = 1240, kExafsWeightField = 1232, kStartField = 1243, kEndField = 1244;
constexpr int kFtWeightField = 1235, kRStartField = 1241, kREndField = 1242;
constexpr int kCorrectionList = 1238, kReferenceField = 1239;
constexpr int kKminColumn = 2, kKmaxColumn = 3, kPlotColumn = 4;
constexpr int kPictureRight = 16;         // kit::kPictureRightPress
constexpr float kLegendSide = 0.82f;      // graphics x where the legend begins
constexpr int kPointerCursor = 0, kCrossCursor = 3;
constexpr std::size_t kColumn = core::kMaxPoints;

std::string trimmed(const std::string& text) { return numeric::without_trailing_blanks(text); }

// Everything the dialog's fields say.
struct FtChoice {
  int view = 1;  // 1 EXAFS, 2..6 the transform views 1..5
  std::vector<int> flags;
  std::vector<double> kmin, kmax;
  int kw_exafs = 1, kw_ft = 1;
  double kstart = 0.0, kend = 0.0, rstart = 0.0, rend = 8.0;
  int correction = 0;
  std::string reference;
};

// The transform picture drawn last: its copies (scaled by Normalize) and
// what it was drawn with.
struct FtPicture {
  bool drawn = false;
  plot::TransformCopies copies;
  std::vector<int> flags, n_r;
  std::vector<double> kmin, kmax;
  int view = 1, kw = 1, correction = 0;
  std::string reference;
  double rstart = 0.0, rend = 8.0;
  std::string status;  // names the flagged files left out
};

// The files of the dialog in the shared pool: k in arrays 1..5, chi in
// 11..15 of EXAWRK. A chosen file no point was read from has no row; it is
// named in `unread`.
struct FtFiles {
  std::vector<std::string> names;
  std::vector<int> n_points;
  std::vector<std::string> unread;
  std::span<double> k{&core::EXAWRK.WRK[0][0], core::kMaxCurves * kColumn};
  std::span<double> chi{&core::EXAWRK.WRK[core::kMaxCurves][0], core::kMaxCurves * kColumn};
  int count() const { return static_cast<int>(names.size()); }
};

// The status of a drawing: the chosen files that could not be read, or OK.
std::string files_status(const FtFiles& files) {
  const std::vector<int> no_points(files.unread.size(), 0), chosen(files.unread.size(), 1);
  return plot::drawing_status(files.unread, no_points, chosen);
}

void PLFTR(int nfiles, FtChoice& choice) {
  kit::WDialogSelect(kDialog);
  choice.kmin.assign(nfiles, 0.0);
  choice.kmax.assign(nfiles, 0.0);
  kit::WGridGetDouble(plot::kFileGrid, kKminColumn, choice.kmin);
  kit::WGridGetDouble(plot::kFileGrid, kKmaxColumn, choice.kmax);
  choice.flags = plot::read_plot_flags(nfiles, kPlotColumn);
  kit::WDialogGetMenu(kViewList, choice.view);
  kit::WDialogGetDouble(kStartField, choice.kstart);
  kit::WDialogGetDouble(kEndField, choice.kend);
  kit::WDialogGetInteger(kExafsWeightField, choice.kw_exafs);
  kit::WDialogGetDouble(kRStartField, choice.rstart);
  kit::WDialogGetDouble(kREndField, choice.rend);
  kit::WDialogGetInteger(kFtWeightField, choice.kw_ft);
  int option = 1;
  kit::WDialogGetMenu(kCorrectionList, option);
  choice.correction = option - 1;
  kit::WDialogGetString(kReferenceField, choice.reference);
  if (choice.correction > 0 && trimmed(choice.reference).empty()) {
    std::string name(14, ' ');
    int status = 0;
    const std::string types[] = {".REF"};
    core::GTFNAM("Select reference file", types, name, status);
    kit::WDialogSelect(kDialog);
    if (status == core::kChosen) {
      choice.reference = trimmed(name);
      kit::WDialogPutString(kReferenceField, choice.reference);
    } else {
      choice.correction = 0;
      kit::WDialogPutOption(kCorrectionList, 1);
    }
  }
}

// Computes the transforms of every file and draws view `view` (1..5) of
// the flagged ones; the files that could not be read are named in the
// status. Stops with a status when the
// R range or the k range of a flagged file is empty, the reference does
// not cover the k ranges or nothing can be drawn; the previous picture
// stays.
void PLFTD(int view, const FtFiles& files, const FtChoice& choice, FtPicture& picture) {
  if (choice.rend <= choice.rstart) {
    plot::put_status("Status: Rmin >= Rmax");
    return;
  }
  const int nfiles = files.count();
  const std::vector<int>& shown = choice.flags;
  for (int i = 0; i < nfiles; ++i) {
    // An empty k range transforms nothing: its 401 zeros are no picture.
    if (shown[i] == 0 || choice.kmin[i] < choice.kmax[i]) continue;
    plot::put_status("Status: Kmin >= Kmax in row " + std::to_string(i + 1));
    return;
  }
  std::vector<double> amp_breaks, amp_coef, phase_breaks, phase_coef;
  int n_ref = 0;
  if (choice.correction > 0) {
    std::vector<double> k(kColumn), chi(kColumn), amplitude(kColumn), phase(kColumn);
    core::ReferenceHeader header;
    core::Rdref(trimmed(choice.reference), header, core::ReferenceArrays<double>{k, chi, amplitude, phase}, n_ref);
    kit::WDialogSelect(kDialog);
    double lowest = std::numeric_limits<double>::max(), highest = -std::numeric_limits<double>::max();
    for (int i = 0; i < nfiles; ++i) {
      if (shown[i] == 0) continue;
      lowest = std::min(lowest, choice.kmin[i]);
      highest = std::max(highest, choice.kmax[i]);
    }
    if (n_ref < 2 || lowest < k[0] || highest > k[n_ref - 1]) {
      plot::put_status("Status: range problem, no plot");
      return;
    }
    const auto n = static_cast<std::size_t>(n_ref);
    amp_breaks.resize(n);
    amp_coef.resize(4 * n);
    phase_breaks.resize(n);
    phase_coef.resize(4 * n);
    numeric::DCSAKM(std::span(k).first(n), std::span(amplitude).first(n), amp_breaks, amp_coef);
    numeric::DCSAKM(std::span(k).first(n), std::span(phase).first(n), phase_breaks, phase_coef);
  }
  std::vector<double> r(kMaxFiles * kColumn, 0.0);
  std::vector<std::complex<double>> ft(kMaxFiles * kColumn);
  std::vector<int> n_r(nfiles, 0);
  for (int i = 0; i < nfiles; ++i) {
    FTF(files.k.subspan(i * kColumn, kColumn), files.chi.subspan(i * kColumn, kColumn), files.n_points[i],
        choice.kmin[i], choice.kmax[i], choice.kw_ft, choice.correction, amp_breaks, amp_coef, phase_breaks,
        phase_coef, n_ref, std::span(r).subspan(i * kColumn, kColumn), std::span(ft).subspan(i * kColumn, kColumn),
        n_r[i]);
  }
  kit::WDialogSelect(kDialog);
  plot::TransformCopies copies;
  const std::string status = files_status(files);
  if (copies.fill(nfiles, n_r, r, ft, shown) == 0) {
    plot::put_status(status == "Status: OK" ? "Status: no data to plot" : status);
    return;
  }
  picture.drawn = true;
  picture.copies = std::move(copies);
  picture.flags = shown;
  picture.n_r = n_r;
  picture.kmin = choice.kmin;
  picture.kmax = choice.kmax;
  picture.view = view;
  picture.kw = choice.kw_ft;
  picture.correction = choice.correction;
  picture.reference = choice.reference;
  picture.rstart = choice.rstart;
  picture.rend = choice.rend;
  picture.status = status;
  std::array<int, plot::kParts> parts = {0, 0, 0, 0};
  plot::flag_parts(view, parts);
  kit::IGrSelect(kit::kTargetPicture, plot::kPictureField);
  kit::IGrAreaClear();
  plot::draw_transform_parts(picture.copies, nfiles, n_r, files.names, picture.kmin, picture.kmax, picture.kw,
                             picture.correction, picture.reference, parts, plot::transform_title(view),
                             static_cast<float>(choice.rstart), static_cast<float>(choice.rend), picture.flags);
  plot::put_status(status);
}

// Normalize of the transform view: the parts of the last transform
// picture scaled in place, then drawn again.
void PLFTN(const FtFiles& files, const FtChoice& choice, FtPicture& picture) {
  if (!picture.drawn || std::none_of(picture.flags.begin(), picture.flags.end(), [](int f) { return f != 0; })) {
    plot::put_status("Status: no data to plot");
    return;
  }
  const float low = static_cast<float>(choice.rstart), high = static_cast<float>(choice.rend);
  if (!(low < high)) {
    plot::put_status("Status: Rmin >= Rmax");
    return;
  }
  const int nfiles = files.count();
  for (int i = 0; i < nfiles; ++i) {
    if (picture.flags[i] == 0 || picture.n_r[i] < 1) continue;
    const std::size_t start = static_cast<std::size_t>(i) * kColumn;
    const numeric::IndexRange window =
        numeric::IDXRNG(std::span<const float>(picture.copies.r).subspan(start, picture.n_r[i]), low, high);
    const std::size_t count = static_cast<std::size_t>(window.last - window.first + 1);
    const auto part = [&](int p) {
      return std::span<float>(&picture.copies.part(i, p, window.first), count);
    };
    const double factor = transform_normalization(picture.view, part(plot::kReal), part(plot::kModulus));
    for (int p = 0; p < plot::kParts; ++p) {
      for (float& v : part(p)) v = static_cast<float>(v * factor);
    }
  }
  std::array<int, plot::kParts> parts = {0, 0, 0, 0};
  plot::flag_parts(picture.view, parts);
  kit::IGrSelect(kit::kTargetPicture, plot::kPictureField);
  kit::IGrAreaClear();
  plot::draw_transform_parts(picture.copies, nfiles, picture.n_r, files.names, picture.kmin, picture.kmax,
                             picture.kw, picture.correction, picture.reference, parts,
                             plot::transform_title(picture.view), low, high, picture.flags);
  plot::put_status(picture.status);
}

// Save Data of the transform view: the parts the view shows.
void PLFTS(const FtFiles& files, const FtPicture& picture) {
  if (!picture.drawn) {
    plot::put_status("Status: nothing has been drawn yet");
    return;
  }
  std::array<int, plot::kParts> parts = {0, 0, 0, 0};
  plot::flag_parts(picture.view, parts);
  plot::save_transform_parts(picture.copies, files.count(), picture.n_r, files.names,
                             static_cast<float>(picture.rstart), static_cast<float>(picture.rend), parts,
                             picture.flags);
}

// A left click in the picture while the grid's current cell is a Kmin or
// Kmax cell, one file is flagged and the EXAFS view is shown: the first
// click asks for input, the second one puts its k into that cell.
void pick_k_limit(const kit::MessageRecord& record, FtChoice& choice) {
  kit::WDialogSelect(kDialog);
  const int row = kit::WInfoGrid(plot::kFileGrid, 5), column = kit::WInfoGrid(plot::kFileGrid, 4);
  const int flagged = static_cast<int>(std::count(choice.flags.begin(), choice.flags.end(), 1));
  if ((column != kKminColumn && column != kKmaxColumn) || flagged != 1 || choice.view != 1 || row < 1) return;
  const int cursor = kit::WInfoMouse(1);
  if (cursor == kPointerCursor) {
    kit::WCursorShape(kCrossCursor);
    plot::put_status("Status: Input");
  } else if (cursor == kCrossCursor) {
    kit::IGrSelect(kit::kTargetPicture, plot::kPictureField);
    float x = 0.0f, y = 0.0f;
    kit::IPgUnitsFromGrUnits(record.gx, record.gy, x, y);
    (column == kKminColumn ? choice.kmin : choice.kmax)[static_cast<std::size_t>(row - 1)] = x;
    kit::WGridPutCellDouble(plot::kFileGrid, column, row, x);
    kit::WCursorShape(kPointerCursor);
    plot::put_status("Status: OK");
  }
}

// A right click in the legend part of the picture: the reference chooser.
void choose_reference() {
  std::string name(14, ' ');
  int status = 0;
  const std::string types[] = {".REF"};
  core::GTFNAM("Select reference file", types, name, status);
  kit::IDebugInteger("FAIL from GTFNAM", status);
  kit::IDebug("REFNAM: " + trimmed(name));
  kit::WDialogSelect(kDialog);
  if (status == core::kChosen) kit::WDialogPutString(kReferenceField, trimmed(name));
}

}  // namespace

KRange zero_crossing_range(std::span<const double> k, std::span<const double> chi) {
  KRange range;
  if (k.empty()) return range;
  range.kmin = k.front();
  range.kmax = k.back();
  const numeric::ZeroCrossings crossings = numeric::ZERCRS(k, chi, k.front(), k.back(), 1);
  if (!crossings.up.empty()) range.kmin = crossings.up.front();
  if (!crossings.down.empty()) range.kmax = crossings.down.front();
  return range;
}

double transform_normalization(int view, std::span<const float> real, std::span<const float> modulus) {
  float largest = 0.0f;
  if (view == 2 || view == 4 || view == 5) {
    for (const float v : modulus) largest = std::max(largest, v);
  } else {
    for (const float v : real) largest = std::max(largest, std::fabs(v));
  }
  return largest == 0.0f ? 1.0 : 1.0 / largest;
}

void PLTFT() {
  FtChoice choice;
  plot::open_plot_dialog(kDialog);
  kit::WDialogPutInteger(kExafsWeightField, 1);
  kit::WDialogPutInteger(kFtWeightField, 1);
  kit::WDialogPutDouble(kREndField, 8.0);
  const std::string types[] = {".CHI", ".CAL", ".INF", ".REF"};
  FtFiles files;
  files.names = plot::choose_plot_files(kDialog, types, kMaxFiles);
  if (files.names.empty()) return;
  // Each file read takes the next slot of the pool and the next row.
  const std::vector<std::string> chosen = std::move(files.names);
  files.names.clear();
  for (const std::string& name : chosen) {
    const std::size_t i = files.names.size();
    int n_points = 0;
    plot::read_exafs_file(name, files.k.subspan(i * kColumn, kColumn), files.chi.subspan(i * kColumn, kColumn),
                          n_points);
    if (n_points < 1) {
      files.unread.push_back(name);
      continue;
    }
    files.names.push_back(name);
    files.n_points.push_back(n_points);
    const auto n = static_cast<std::size_t>(n_points);
    const KRange range = zero_crossing_range(files.k.subspan(i * kColumn, n), files.chi.subspan(i * kColumn, n));
    choice.kmin.push_back(range.kmin);
    choice.kmax.push_back(range.kmax);
  }
  const int nfiles = files.count();
  kit::WDialogSelect(kDialog);
  choice.flags = plot::fill_file_grid(files.names, kPlotColumn);
  for (int i = 0; i < nfiles; ++i) {
    choice.kstart = i > 0 ? std::min(choice.kstart, choice.kmin[i]) : choice.kmin[i];
    choice.kend = i > 0 ? std::max(choice.kend, choice.kmax[i]) : choice.kmax[i];
  }
  kit::WDialogPutDouble(kStartField, choice.kstart);
  kit::WDialogPutDouble(kEndField, choice.kend);
  kit::WDialogSpinnerStep(kStartField, 0.1, 1.0);
  kit::WDialogSpinnerStep(kEndField, 0.1, 1.0);
  kit::WGridPutDouble(plot::kFileGrid, kKminColumn, choice.kmin);
  kit::WGridPutDouble(plot::kFileGrid, kKmaxColumn, choice.kmax);
  // Said now as well: with no file read there is no drawing to say it.
  plot::put_status(files_status(files));
  // The drawing of chi knows only the files listed: the unread ones are
  // named again after it.
  const auto name_unread = [&] {
    if (!files.unread.empty()) plot::put_status(files_status(files));
  };
  plot::DrawnColumns drawn;
  FtPicture picture;
  plot::PLEXAD(nfiles, files.n_points, files.names, files.k, files.chi, 1, choice.kstart, choice.kend, choice.flags,
               drawn);
  name_unread();
  PLFTR(nfiles, choice);

  const auto draw = [&] {
    if (choice.view == 1) {
      plot::PLEXAD(nfiles, files.n_points, files.names, files.k, files.chi, choice.kw_exafs, choice.kstart,
                   choice.kend, choice.flags, drawn);
      name_unread();
    } else {
      PLFTD(choice.view - 1, files, choice, picture);
    }
  };
  plot::PlotDialogActions actions;
  actions.read_and_draw = [&] {
    PLFTR(nfiles, choice);
    draw();
  };
  actions.draw = draw;
  actions.normalize = [&] {
    if (choice.view == 1) {
      plot::PLEXAN(nfiles, files.n_points, files.names, files.k, files.chi, choice.kw_exafs, choice.kstart,
                   choice.kend, choice.flags, drawn);
      name_unread();
    } else {
      PLFTN(files, choice, picture);
    }
  };
  actions.save_data = [&] {
    if (choice.view == 1) {
      plot::save_drawn_columns(drawn);
    } else {
      PLFTS(files, picture);
    }
  };
  actions.other = [&](int type, const kit::MessageRecord& record) {
    if (record.value3 != 1 || record.value4 != plot::kPictureField) return;
    if (type == kit::kMouseButtonDown) pick_k_limit(record, choice);
    if (type == kPictureRight && record.gx > kLegendSide) choose_reference();
  };
  const int enabled[] = {2, 3, 4, 7, 8, 9, 10, kPictureRight};
  plot::serve_plot_dialog(kDialog, actions, enabled);
}

}  // namespace transform
