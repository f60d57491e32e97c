// The common frame of the Plot-menu dialogs.
#include "plot/plot_dialog.h"

#include <algorithm>

#include "core/blocks/eqini.h"
#include "core/blocks/ininam.h"
#include "core/choosers/gtfnam.h"
#include "core/startup/failure.h"
#include "core/startup/help.h"
#include "kit/dialogs/dialog.h"
#include "kit/graphics/graphics.h"
#include "kit/dialogs/grid.h"
#include "plot/plcurv.h"
#include "plot/plevnt.h"
#include "plot/pllegd.h"

namespace plot {

void open_plot_dialog(int id) {
  kit::WDialogLoad(id);
  kit::WDialogShow(-1, -1, 0, 3);
}

std::vector<std::string> choose_plot_files(int dialog, std::span<const std::string> types, int nmax) {
  // Room for nmax names, the most GTFNMS may return.
  std::vector<core::FileName> chosen(static_cast<std::size_t>(nmax));
  int count = 0, status = 0;
  core::GTFNMS("Select files with EXAFS data", types, nmax, count, chosen, status);
  std::vector<std::string> names;
  // Any status other than kChosen, and kChosen with no files, leaves names empty and so unloads
  // the dialog below. The caller must not touch the dialog after an empty result.
  if (status == core::kChosen) {
    for (int i = 0; i < count; ++i) names.push_back(chosen[static_cast<std::size_t>(i)].str());
  }
  // Cancelled: the command ends.
  if (names.empty()) kit::WDialogUnload(dialog);
  return names;
}

std::vector<int> fill_file_grid(std::span<const std::string> names, int check_column) {
  const int n = static_cast<int>(names.size());
  // Every flag starts at 1, so every box is ticked.
  std::vector<int> flags(names.size(), 1);
  kit::WGridRows(kFileGrid, n);
  kit::WGridPutString(kFileGrid, 1, names);
  kit::WGridPutCheckBox(kFileGrid, check_column, flags);
  return flags;
}

std::vector<int> read_plot_flags(int n, int check_column) {
  std::vector<int> flags(static_cast<std::size_t>(n), 0);
  kit::WGridGetCheckBox(kFileGrid, check_column, flags);
  // Any value other than 1 read from the grid becomes 0.
  for (int& flag : flags) flag = flag == 1 ? 1 : 0;
  return flags;
}

void put_drawn_columns(std::span<const float> x, std::span<const float> y, std::span<const int> flags) {
  for (std::size_t i = 0; i < flags.size(); ++i) {
    if (flags[i] == 0) continue;
    // Each flagged column is copied whole, kMaxPoints values starting at i * kMaxPoints, so x and
    // y must hold flags.size() * kMaxPoints values. Unflagged columns of XCOL and YCOL keep their
    // earlier contents.
    std::copy_n(x.begin() + i * core::kMaxPoints, core::kMaxPoints, core::EQINI.XCOL[i]);
    std::copy_n(y.begin() + i * core::kMaxPoints, core::kMaxPoints, core::EQINI.YCOL[i]);
  }
}

// Writes into the dialog selected last, which serve_plot_dialog reselects before each event.
void put_status(const std::string& text) { kit::WDialogPutString(kStatusField, text); }

std::string drawing_status(std::span<const std::string> names, std::span<const int> n_points,
                           std::span<const int> flags) {
  std::string missing;
  // Stops at the shortest of the three spans.
  for (std::size_t i = 0; i < flags.size() && i < names.size() && i < n_points.size(); ++i) {
    if (flags[i] == 0 || n_points[i] > 0) continue;
    // Names lose trailing blanks and are joined with ", ". Example: flags {1, 1, 0}, points {0, 5,
    // 0} name only the first file; the third has no points but is unflagged.
    missing += (missing.empty() ? "" : ", ") + names[i].substr(0, names[i].find_last_not_of(' ') + 1);
  }
  return missing.empty() ? "Status: OK" : "Status: no points read from " + missing;
}

void draw_columns(int ncurv, std::span<const int> n_points, std::span<const int> flags,
                  std::span<const std::string> names, const std::string& title, const std::string& xlabel,
                  const std::string& ylabel, float xmin, float xmax, DrawnColumns& drawn) {
  // XCOL and YCOL are viewed as one flat matrix of kMaxPoints-long columns. PLCURV steps columns
  // by kCurveColumn, so the two sizes must agree.
  const std::span<const float> x(&core::EQINI.XCOL[0][0], core::kMaxCurves * core::kMaxPoints);
  const std::span<const float> y(&core::EQINI.YCOL[0][0], core::kMaxCurves * core::kMaxPoints);
  // A flagged file without points has no curve, so no key either.
  std::vector<int> shown(flags.begin(), flags.begin() + ncurv);
  for (int i = 0; i < ncurv; ++i) {
    if (n_points[i] <= 0) shown[i] = 0;
  }
  // The picture field becomes the drawing target and is cleared first, so an earlier drawing does
  // not remain beneath.
  kit::IGrSelect(kit::kTargetPicture, kPictureField);
  kit::IGrAreaClear();
  PLCURV(x, y, ncurv, n_points, shown, title, xlabel, ylabel, xmin, xmax);
  PLLEGD(ncurv, names, shown);
  // The status uses the unfiltered flags, so flagged files without points are named even though
  // they are not drawn.
  put_status(drawing_status(names.first(ncurv), n_points.first(ncurv), flags.first(ncurv)));
  drawn.drawn = true;
  // The filtered flags are kept, so Save Data skips the same empty columns the drawing skipped.
  drawn.flags = shown;
  drawn.n_points.assign(n_points.begin(), n_points.begin() + ncurv);
  drawn.names.assign(names.begin(), names.begin() + ncurv);
  drawn.xmin = xmin;
  drawn.xmax = xmax;
}

void save_drawn_columns(const DrawnColumns& drawn) {
  if (!drawn.drawn) {
    put_status("Status: nothing has been drawn yet");
    return;
  }
  // The curve count comes from the remembered flags, which cover the first ncurv curves of the
  // last drawing.
  PLSDAT(static_cast<int>(drawn.flags.size()), drawn.flags, drawn.n_points, drawn.names, drawn.xmin, drawn.xmax);
}

void serve_plot_dialog(int dialog, const PlotDialogActions& actions, std::span<const int> enabled) {
  // Indexed by message type from 1, so index 0 is unused.
  int remembered[kit::kMessageTypes + 1] = {};
  for (int type = 1; type <= kit::kMessageTypes; ++type) {
    // Each type's enable state is remembered before only the enabled types are switched on, so all
    // of them can be restored on exit.
    remembered[type] = kit::WInfoMessage(type);
    const bool on = std::find(enabled.begin(), enabled.end(), type) != enabled.end();
    kit::WMessageEnable(type, on ? 1 : 0);
  }
  // A failure inside an action ends that action; the dialog stays.
  const auto run = [](const std::function<void()>& action) {
    if (action) core::run_dialog_action(action);
  };
  for (;;) {
    int type = 0;
    kit::MessageRecord record;
    kit::WMessage(type, record);
    // The dialog is reselected after each message, so put_status and grid calls inside the actions
    // reach this dialog.
    kit::WDialogSelect(dialog);
    bool done = false;
    if (type == kit::kPushButton) {
      // Push buttons of other windows are ignored.
      if (record.win != dialog) continue;
      switch (record.value1) {
        case kDoneButton:
        case kCancelButton: done = true; break;
        case kHelpButton:
          if (actions.help) core::open_help_page();
          break;
        case kNormalizeButton: run(actions.normalize); break;
        case kSaveGraphButton:
          // SAVEPLOT saves the drawing selected last, so the picture field is selected first.
          kit::IGrSelect(kit::kTargetPicture, kPictureField);
          SAVEPLOT();
          break;
        case kSaveDataButton: run(actions.save_data); break;
        default: break;
      }
    } else if (type == kit::kExpose || type == kit::kResize) {
      // Only an expose or resize where value3 is 1 and value4 is the picture field redraws; other
      // fields are ignored.
      if (record.value3 == 1 && record.value4 == kPictureField) run(actions.draw);
    } else if (type == kit::kCloseRequest) {
      done = true;
    } else if (type == kit::kFieldChanged) {
      // A field change acts only when value1 equals value2.
      if (record.value1 == record.value2) run(actions.read_and_draw);
    } else if (actions.other) {
      // Every other enabled event is passed on, wrapped so that a failure ends just that action.
      core::run_dialog_action([&] { actions.other(type, record); });
    }
    if (done) break;
  }
  // The enables are restored before the dialog is unloaded, whichever way the loop ended.
  for (int type = 1; type <= kit::kMessageTypes; ++type) kit::WMessageEnable(type, remembered[type]);
  kit::WDialogUnload(dialog);
}

}  // namespace plot
