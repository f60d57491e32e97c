// The multi-curve plot in the plot window.
#include "plot/mixplo.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/console/errbox.h"
#include "core/blocks/pltwin.h"
#include "core/console/rubbnd.h"
#include "core/files/wrasci.h"
#include "kit/dialogs/dialog.h"
#include "kit/graphics/graphics.h"
#include "kit/windows/toolbar.h"
#include "kit/windows/window.h"
#include "plot/plcurv.h"
#include "plot/plevnt.h"
#include "plot/pllegd.h"
#include "plot/planno.h"
#include "plot/plot_window.h"

namespace plot {

std::string curve_key(const std::string& name) {
  const std::size_t dot = name.find('.');
  // A "." at position 8 or later (1-based) ends the key before it.
  if (dot != std::string::npos && dot >= 7) return name.substr(0, std::min<std::size_t>(dot, 12));
  return name.substr(0, std::min<std::size_t>(name.size(), 12));
}

void MIXPLO(std::span<const float> x, std::span<const float> y, int ndim, int ncurv, std::span<const int> n_points,
            std::span<const std::string> names, std::span<const int> flags, const std::string& title,
            const std::string& xlabel, const std::string& ylabel, float xmin, float xmax,
            std::span<const float> annotations, int n_annotations, int& status) {
  status = 0;
  std::vector<std::string> keys;
  bool any = false;
  // A key is made for every curve, flagged or not, so keys line up with flags in PLLEGD.
  for (int k = 0; k < ncurv; ++k) {
    keys.push_back(curve_key(names[k]));
    any = any || flags[k] != 0;
  }
  // With nothing flagged it returns with status 0 before any drawing.
  if (!any) return;
  // Starting at the float extremes lets the first flagged point set both bounds.
  float data_min = 3.4028235e38f, data_max = -3.4028235e38f;
  for (int k = 0; k < ncurv; ++k) {
    if (flags[k] == 0) continue;
    for (int i = 0; i < n_points[k]; ++i) {
      data_min = std::min(data_min, x[static_cast<std::size_t>(k) * ndim + i]);
      data_max = std::max(data_max, x[static_cast<std::size_t>(k) * ndim + i]);
    }
  }
  // The shown range is the requested one cut to the flagged curves' x extent.
  float low = std::max(xmin, data_min), high = std::min(xmax, data_max);
  auto draw = [x = kept(x), y = kept(y), ncurv, n_points = kept(n_points), flags = kept(flags), title, xlabel,
               ylabel, keys, annotations = kept(annotations), n_annotations](float shown_low, float shown_high) {
    PLCURV(x, y, ncurv, n_points, flags, title, xlabel, ylabel, shown_low, shown_high);
    PLLEGD(ncurv, keys, flags);
    if (n_annotations > 0) PLANNO(annotations, n_annotations);
  };
  for (;;) {
    status = kit::InfoError();
    kit::WindowRaise(core::PLTWIN);
    if (const int error = kit::InfoError(); error != 0) core::ERRNUM("MIXPLO, WindowRaise: ", error);
    start_plot_pass();
    draw(low, high);
    // The status after drawing is the kit's error code, and any nonzero code is reported. A later
    // range change or escape may overwrite it.
    status = kit::InfoError();
    if (status != 0) core::ERRNUM("Winteracter", status);
    int code = 0;
    bool escaped = false;
    PLEVNT(code, escaped);
    // Leaving and saving both hand the drawing to keep_drawing so the window can draw it anew.
    // Draw is moved only on these paths, which return right after.
    if (code == kLeavePlot || code == kSaveData) keep_drawing(std::move(draw), low, high);
    if (code == kLeavePlot) {
      if (escaped) status = kPlotEscaped;
      return;
    }
    if (code == kSaveData) {
      const std::array<int, 1> part = {1};
      core::Wrasci(plotted_curves(x, y, ndim, ncurv, n_points, names), low, high, part, flags.first(ncurv));
      return;
    }
    // Any other event changes the range within the data bounds, and the loop redraws.
    change_range(code, data_min, data_max, low, high, status, true);
  }
}

}  // namespace plot
