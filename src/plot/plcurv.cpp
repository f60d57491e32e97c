// The drawing core of the plots: framed graphs of one or more curves.
#include "plot/plcurv.h"

#include <algorithm>
#include <vector>

#include "kit/graphics/graphics.h"
#include "kit/graphics/pgraph.h"
#include "numeric/idxrng.h"
#include "plot/plstyl.h"

namespace plot {
namespace {

// ymin starts here and ymax at its negative, so the first value in any flagged window replaces
// both.
constexpr float kLargestFloat = 3.4028235e38f;  // start of the y-range search

// Left and bottom edge of the plot area; top below a title or without one.
float area_edge(bool small) { return small ? 0.15f : 0.10f; }
float area_top(const std::string& title) { return has_text(title) ? 0.9f : 0.97f; }

// The index window (0-based) of curve `column` inside [xmin, xmax]; an
// empty curve gives first > last.
numeric::IndexRange window_of(std::span<const float> x, int column, int n_points, float xmin, float xmax) {
  // An empty curve gets {0, -1}, so loops from first to last run zero times.
  if (n_points < 1) return {0, -1};
  // Curve k starts at k * kCurveColumn in the shared x matrix.
  return numeric::IDXRNG(x.subspan(static_cast<std::size_t>(column) * kCurveColumn, n_points), xmin, xmax);
}

}  // namespace

bool has_text(const std::string& text) { return text.find_first_not_of(' ') != std::string::npos; }

void draw_graph_frame(const std::string& title, const std::string& xlabel, const std::string& ylabel,
                      float char_size) {
  kit::IGrCharSet("H");
  kit::IGrCharFont(1);
  kit::IGrCharSpacing("F");
  kit::IGrCharSize(char_size, char_size);
  kit::IGrColourN(223);
  kit::IPgTitle(title, "C");
  kit::IPgXLabelPos(0.7f);
  kit::IPgXLabel(xlabel, "C");
  kit::IPgYLabelPos(0.8f);
  kit::IPgYLabelLeft(ylabel, "C9");
  kit::IGrLineType(0);
  kit::IGrColourN(223);
  kit::IPgAxes();
  kit::IPgXRange(1.0f, -1.0f);  // upper below lower: no fixed scale range
  kit::IPgXUserScale({});
  kit::IPgXScaleAngle(0.0f, 0.0f);
  kit::IPgXScalePos(0.38f);
  kit::IPgXScale("NT");
  kit::IPgYRange(1.0f, -1.0f);
  kit::IPgYUserScale({});
  kit::IPgYScaleAngle(0.0f, 0.0f);
  kit::IPgYScalePos(1.5f);
  kit::IPgYScaleLeft("NT");
}

void PLCURV(std::span<const float> x, std::span<const float> y, int ncurv, std::span<const int> n_points,
            std::span<const int> flags, const std::string& title, const std::string& xlabel,
            const std::string& ylabel, float xmin, float xmax) {
  kit::IPgClipRectangle("G");
  // Styles 1 to 10 are reset to their defaults before any curve is drawn.
  for (int k = 1; k <= 10; ++k) apply_style(k, k);
  std::vector<numeric::IndexRange> windows;
  // A window is computed for every curve, flagged or not, so windows is indexed by curve number.
  for (int k = 0; k < ncurv; ++k) windows.push_back(window_of(x, k, n_points[k], xmin, xmax));
  // Only flagged curves count toward the common y range, and only the values inside their x
  // windows.
  float ymin = kLargestFloat, ymax = -kLargestFloat;
  for (int k = 0; k < ncurv; ++k) {
    if (flags[k] == 0) continue;
    for (int i = windows[k].first; i <= windows[k].last; ++i) {
      const float value = y[static_cast<std::size_t>(k) * kCurveColumn + i];
      ymin = std::min(ymin, value);
      ymax = std::max(ymax, value);
    }
  }
  kit::IPgUnits(xmin, ymin, xmax, ymax);
  const bool small = small_layout();
  const float edge = area_edge(small);
  // The right edge at 0.8 keeps the right fifth free for the legend.
  kit::IPgArea(edge, edge, 0.8f, area_top(title));
  draw_graph_frame(title, xlabel, ylabel, small ? 1.3f : 1.0f);
  int drawn = 0;
  for (int k = 0; k < ncurv; ++k) {
    // drawn counts only curves actually drawn, so styles follow drawing order. Example: flags {1,
    // 0, 1} draw curve 0 in style 1 and curve 2 in style 2; styles stop at 10.
    if (flags[k] == 0 || windows[k].last < windows[k].first) continue;
    ++drawn;
    const int count = windows[k].last - windows[k].first + 1;
    const std::size_t start = static_cast<std::size_t>(k) * kCurveColumn + windows[k].first;
    kit::IPgNewGraph(1, count, " ", " ", "X");
    apply_style(1, std::min(drawn, 10));
    kit::IPgXYPairs(x.subspan(start, count), y.subspan(start, count));
  }
  // The final graph has one set per drawn curve, at least one, with styles 1 to drawn again, so
  // legend keys numbered 1, 2, ... match the curves.
  kit::IPgNewGraph(std::max(drawn, 1), 1, " ", " ", "X");
  for (int j = 1; j <= std::min(drawn, 10); ++j) apply_style(j, j);
}

void PLCUR1(std::span<const float> x, std::span<const float> y, int n_points, const std::string& title,
            const std::string& xlabel, const std::string& ylabel, float xmin, float xmax) {
  const numeric::IndexRange window = window_of(x, 0, n_points, xmin, xmax);
  // An empty window gives count 0, and the start index is raised to 0 so the subspan stays inside
  // y.
  const int count = std::max(0, window.last - window.first + 1);
  float ymax = 0.0f, ymin = 0.0f;
  kit::IRealMaxMin(y.subspan(std::max(0, window.first), count), ymax, ymin);
  kit::IPgNewGraph(1, count, " ", " ", "X");
  kit::IPgClipRectangle("G");
  kit::IPgStyle(1, 0, 0, 0, 223, 223);
  kit::IPgUnits(xmin, ymin, xmax, ymax);
  const bool small = small_layout();
  const float edge = area_edge(small);
  // One curve needs no legend, so the area reaches 0.95.
  kit::IPgArea(edge, edge, 0.95f, area_top(title));
  draw_graph_frame(title, xlabel, ylabel, small ? 1.3f : 1.0f);
  // Without points the frame and scales are still drawn, but no data.
  if (count > 0) kit::IPgXYPairs(x.subspan(window.first, count), y.subspan(window.first, count));
}

}  // namespace plot
