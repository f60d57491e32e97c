// What every plot routine does around its graph in the plot window.
#pragma once
#include <span>
#include <string>

#include "core/files/wrasci.h"

namespace plot {

// Raise the plot window with its menu and toolbar, select it as the
// drawing target and clear it.
void start_plot_pass();

// Enter Range (ASKXRG showing dlo..dhi) or Graphical zoom (RUBBND, the
// new range kept within dlo..dhi when `clip_zoom`) on the shown range
// low..high; other codes change nothing.
void change_range(int code, float dlo, float dhi, float& low, float& high, int& status, bool clip_zoom);

// The curves of a plot as the column writer takes them, one part each.
core::PlottedCurves plotted_curves(std::span<const float> x, std::span<const float> y, int ndim, int ncurv,
                                   std::span<const int> n_points, std::span<const std::string> names);

}  // namespace plot
