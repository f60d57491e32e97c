// Saving the plot of a dialog, and its numbers.
#include "core/blocks/comdir.h"
#include "core/blocks/eqini.h"
#include "core/choosers/datapath.h"
#include "core/console/errbox.h"
#include "core/files/wrasci.h"
#include "kit/dialogs/chooser.h"
#include "kit/dialogs/dialog.h"
#include "kit/graphics/graphics.h"
#include "plot/plcurv.h"
#include "plot/plot_dialog.h"
#include "plot/plevnt.h"

namespace plot {

// The work directory is offered as the starting name. When WInfoDialog(4) returns 0, nothing is
// saved and the status line is left unchanged.
void SAVEPLOT() {
  constexpr int kSaveWithQuestion = 35;
  std::string name = core::COMDIR.WRKDIR.str().substr(0, core::COMDIR.LENWRK);
  kit::WSelectFile("Portable Network Graphics|*.png|Windows Bitmap|*.bmp|Paintbrush Image|*.pcx|",
                   kSaveWithQuestion, name, "Save Plot");
  if (kit::WInfoDialog(4) == 0) return;
  // The status tells the last save, whichever way it went.
  put_status(save_image(name) ? "Status: the plot was saved" : "Status: the plot was not saved");
}

bool save_image(const std::string& name) {
  const int error_number = kit::IGrSaveImage(name);
  // IGrSaveImage returns 0 for success; any other number is shown, with the trimmed name, in an
  // error box.
  if (error_number == 0) return true;
  core::ERRBOX(core::write_failure_message(name.substr(0, name.find_last_not_of(' ') + 1), error_number));
  return false;
}

// Writes the curves now held in XCOL and YCOL to an ASCII file, as one part, between xmin and
// xmax, for the flagged curves. The width of the names is taken from the first legend, so every
// legend is expected to have that same width.
void PLSDAT(int ncurv, std::span<const int> flags, std::span<const int> n_points,
            std::span<const std::string> legends, float xmin, float xmax) {
  core::PlottedCurves curves;
  curves.ldx = kCurveColumn;
  curves.n_parts = 1;
  curves.n_points = n_points.first(ncurv);
  curves.x = std::span<const float>(&core::EQINI.XCOL[0][0], core::kMaxCurves * core::kMaxPoints);
  curves.y = std::span<const float>(&core::EQINI.YCOL[0][0], core::kMaxCurves * core::kMaxPoints);
  curves.names = legends.first(ncurv);
  curves.name_length = legends.empty() ? 0 : legends[0].size();
  const int part_flag[1] = {1};
  core::Wrasci(curves, xmin, xmax, part_flag, flags.first(ncurv));
}

}  // namespace plot
