// The common frame of the plot passes.
#include "plot/plot_window.h"

#include <algorithm>

#include "core/blocks/pltwin.h"
#include "core/console/rubbnd.h"
#include "plot/plevnt.h"
#include "kit/graphics/graphics.h"
#include "kit/windows/toolbar.h"
#include "kit/windows/window.h"

namespace plot {

// The plot window is raised and given its menu and toolbar, then selected as the drawing target,
// and only then cleared.
void start_plot_pass() {
  constexpr int kPlotMenu = 30002, kPlotToolbar = 30101;
  kit::WindowRaise(core::PLTWIN);
  kit::WMenu(kPlotMenu);
  kit::WMenuToolbar(kPlotToolbar);
  kit::IGrSelect(kit::kTargetWindow, core::PLTWIN);
  kit::WindowClear();
}

void keep_drawing(std::function<void(float, float)> draw, float low, float high) {
  // low and high are captured by value, so every redraw uses the range shown when the routine
  // returned, not later changes to the caller's variables.
  kit::IGrKeepDrawing(core::PLTWIN, [draw = std::move(draw), low, high] { draw(low, high); });
}

void change_range(int code, float dlo, float dhi, float& low, float& high, int& status, bool clip_zoom) {
  if (code == kEnterRange) {
    ASKXRG(dlo, dhi, low, high, status);
  } else if (code == kGraphicalZoom) {
    float zoom_low, zoom_high, ylow, yhigh;
    core::RUBBND(zoom_low, zoom_high, ylow, yhigh);
    // Example: dlo 2, dhi 12 and a drawn box over 0..5 give 2..5 with clip_zoom and 0..5 without
    // it. status is set only on the Enter Range path.
    low = clip_zoom ? std::max(zoom_low, dlo) : zoom_low;
    high = clip_zoom ? std::min(zoom_high, dhi) : zoom_high;
  }
}

core::PlottedCurves plotted_curves(std::span<const float> x, std::span<const float> y, int ndim, int ncurv,
                                   std::span<const int> n_points, std::span<const std::string> names) {
  core::PlottedCurves curves;
  curves.ldx = ndim;
  curves.n_parts = 1;
  // first(ncurv) needs ncurv to be no larger than either span. name_length comes from the first
  // name only, and is 0 when there are none.
  curves.n_points = n_points.first(ncurv);
  curves.x = x;
  curves.y = y;
  curves.names = names.first(ncurv);
  curves.name_length = names.empty() ? 0 : names[0].size();
  return curves;
}

}  // namespace plot
