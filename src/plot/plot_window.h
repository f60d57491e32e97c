// What every plot routine does around its graph in the plot window.
#pragma once
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/files/wrasci.h"

namespace plot {

// Raise the plot window with its menu and toolbar, select it as the
// drawing target and clear it.
void start_plot_pass();

// When a plot routine returns: the plot window keeps its graph, drawn by
// `draw` over the x range low..high shown, to draw it anew at every size
// the window takes until the next plot.
void keep_drawing(std::function<void(float, float)> draw, float low, float high);

// A copy of values that a kept drawing needs after its caller's have gone.
template <typename T>
std::vector<T> kept(std::span<const T> values) {
  return std::vector<T>(values.begin(), values.end());
}

// Enter Range (ASKXRG showing dlo..dhi) or Graphical zoom (RUBBND, the
// new range kept within dlo..dhi when `clip_zoom`) on the shown range
// low..high; other codes change nothing.
void change_range(int code, float dlo, float dhi, float& low, float& high, int& status, bool clip_zoom);

// The curves of a plot as the column writer takes them, one part each.
core::PlottedCurves plotted_curves(std::span<const float> x, std::span<const float> y, int ndim, int ncurv,
                                   std::span<const int> n_points, std::span<const std::string> names);

}  // namespace plot
