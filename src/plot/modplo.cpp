// The plot of a measured curve with its proposed new values.
#include <algorithm>
#include <array>
#include <cmath>

#include "core/files/numfmt.h"
#include "core/console/rubbnd.h"
#include "kit/graphics/graphics.h"
#include "kit/graphics/pgraph.h"
#include "numeric/idxrng.h"
#include "plot/mixplo.h"
#include "plot/plcurv.h"
#include "plot/planno.h"
#include "plot/plevnt.h"
#include "plot/plot_window.h"

namespace plot {
namespace {

constexpr int kMaxTableIntervals = 26;    // a table of the points up to 27 points
constexpr int kMaxMarkedIntervals = 250;  // marks up to 251 points
constexpr float kTableRow = 0.032f;

}  // namespace

std::string modify_title(const std::string& name) {
  // Trailing blanks are trimmed and at most 24 characters kept. For an all-blank name,
  // find_last_not_of gives npos, and npos + 1 wraps to 0, so base is already empty there. Example:
  // "Fe foil   " gives 7 characters, "Fe foil".
  std::string base = name.substr(0, std::min<std::size_t>(name.find_last_not_of(' ') + 1, 24));
  if (name.find_first_not_of(' ') == std::string::npos) base.clear();
  std::string title = base + ": Modify";
  // Pads with blanks or cuts to exactly 24 characters, so a base of 17 or more characters loses
  // part of ": Modify" (17 + 8 = 25).
  title.resize(24, ' ');
  return title;
}

void MODPLO(const std::string& name, std::span<const float> x, std::span<const float> y, int ndim, int n_points,
            float xmin, float xmax, std::span<const float> annotations, int n_annotations, int& status) {
  status = 0;
  if (n_points < 1) return;
  // The start range is clamped to the data, taking x[0] and x[n_points - 1] as the smallest and
  // largest abscissae, so x must be ascending.
  float low = std::max(x[0], xmin), high = std::min(x[n_points - 1], xmax);
  const std::string title = modify_title(name);
  // y holds two curves ndim values apart: the measured values first, then the proposed values from
  // index ndim on.
  const std::span<const float> measured = y.first(n_points);
  const std::span<const float> proposed = y.subspan(ndim, n_points);
  // Everything the drawing needs is captured by value, so the lambda can be moved into
  // keep_drawing when the plot is left or saved.
  auto draw = [x_kept = kept(x), measured_kept = kept(measured), proposed_kept = kept(proposed), n_points, title,
               annotations = kept(annotations), n_annotations](float low, float high) {
    const std::span<const float> x(x_kept), measured(measured_kept), proposed(proposed_kept);
    const numeric::IndexRange window = numeric::IDXRNG(x.first(n_points), low, high);
    // A count of intervals, not points: the window covers intervals + 1 points.
    const int intervals = window.last - window.first;
    // Small windows show the proposed curve with a numbered table of its points. Larger ones show
    // only the measured curve.
    if (intervals <= kMaxTableIntervals) {
      const std::array<int, 1> count = {n_points}, flag = {1};
      PLCURV(x, proposed, 1, count, flag, title, "Energy (eV)", "MuX", low, high);
      kit::IGrCharSize(0.9f, 0.85f);
      kit::IGrCharJustify("Left");
      kit::IGrCharOut(0.81f, 0.93f, " Nr   E    MuX");
      // The end is last + 1 because window.last is inclusive. Both bounds feed the percentages
      // below.
      const auto [lowest, highest] =
          std::minmax_element(proposed.begin() + window.first, proposed.begin() + window.last + 1);
      float row_y = 0.93f;
      for (int i = window.first; i <= window.last; ++i) {
        row_y -= kTableRow;
        // A flat window (span 0) gives 0 for every row instead of dividing by zero. Example:
        // lowest 2.0, highest 4.0, value 3.0 gives 50.
        const float span = *highest - *lowest;
        // The proposed value in percent of its range over the window.
        const int percent = span != 0.0f ? static_cast<int>(100.0f * (proposed[i] - *lowest) / span) : 0;
        kit::IGrCharOut(0.81f, row_y,
                        core::format_I(i + 1, 4) + " " + core::format_F(x[i], 5, 0) + " " + core::format_I(percent, 3));
      }
      // The frame grows with the rows. Example: 10 intervals put its bottom at 0.89 - 11 * 0.032 =
      // 0.538.
      kit::IGrRectangle(0.81f, 0.96f, 0.99f, 0.89f - (intervals + 1) * kTableRow);
    } else {
      PLCUR1(x, measured, n_points, title, "Energy (eV)", "MuX", low, high);
    }
    // On both branches, up to 250 intervals, the proposed points of the window are laid over the
    // graph as a scatter set.
    if (intervals <= kMaxMarkedIntervals) {
      kit::IPgNewGraph(1, intervals + 1, " ", " ", "Sca");
      kit::IPgStyle(1, 2, 3, 1, 1, 159);
      kit::IPgScatterPlot(x.subspan(window.first, intervals + 1), proposed.subspan(window.first, intervals + 1));
    }
    if (n_annotations > 0) PLANNO(annotations, n_annotations);
  };
  for (;;) {
    const numeric::IndexRange window = numeric::IDXRNG(x.first(n_points), low, high);
    // Fewer than two points in range ends the plot, keeping whatever status change_range left.
    if (window.last <= window.first) return;
    start_plot_pass();
    draw(low, high);
    int code = 0;
    bool escaped = false;
    PLEVNT(code, escaped);
    if (code == kLeavePlot || code == kSaveData) keep_drawing(std::move(draw), low, high);
    if (code == kLeavePlot) {
      // Only leaving with Escape gives kPlotEscaped; every other way out keeps the status as it
      // was.
      if (escaped) status = kPlotEscaped;
      return;
    }
    if (code == kSaveData) {
      const std::array<int, 1> part = {1}, flag = {1}, count = {n_points};
      const std::array<std::string, 1> names = {title};
      // Save Data writes the measured curve alone, as one flagged column named by the title, over
      // the range now shown.
      core::Wrasci(plotted_curves(x, measured, n_points, 1, count, names), low, high, part, flag);
      return;
    }
    // Redraw, Enter Range and Graphical zoom adjust low and high within the full data extent. The
    // loop then recomputes the window and draws again.
    change_range(code, x[0], x[n_points - 1], low, high, status, false);
  }
}

}  // namespace plot
