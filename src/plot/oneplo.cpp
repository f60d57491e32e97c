// The one-curve plot in the plot window.
#include <algorithm>
#include <array>

#include "core/console/rubbnd.h"
#include "numeric/idxrng.h"
#include "plot/mixplo.h"
#include "plot/plcurv.h"
#include "plot/planno.h"
#include "plot/plevnt.h"
#include "plot/plot_window.h"

namespace plot {

void ONEPLO(std::span<const float> x, std::span<const float> y, int n_points, const std::string& title,
            const std::string& xlabel, const std::string& ylabel, float xmin, float xmax,
            std::span<const float> annotations, int n_annotations, int& status) {
  status = 0;
  if (n_points < 1) return;
  // The range is clamped to the first and last abscissa, so x must be ascending.
  float low = std::max(xmin, x[0]), high = std::min(xmax, x[n_points - 1]);
  // The lambda captures by value so it can be moved into keep_drawing after the last pass.
  auto draw = [x = kept(x), y = kept(y), n_points, title, xlabel, ylabel, annotations = kept(annotations),
               n_annotations](float shown_low, float shown_high) {
    PLCUR1(x, y, n_points, title, xlabel, ylabel, shown_low, shown_high);
    if (n_annotations > 0) PLANNO(annotations, n_annotations);
  };
  for (;;) {
    const numeric::IndexRange window = numeric::IDXRNG(x.first(n_points), low, high);
    // The check runs on every pass, so a range narrowed by change_range to under two points also
    // ends the plot.
    if (window.last <= window.first) return;  // fewer than two points to show
    start_plot_pass();
    draw(low, high);
    int code = 0;
    PLEVNT(code);
    if (code == kLeavePlot || code == kSaveData) keep_drawing(std::move(draw), low, high);
    // The one-argument PLEVNT drops the Escape flag, so leaving keeps status at 0 or at what
    // change_range set.
    if (code == kLeavePlot) return;
    if (code == kSaveData) {
      const std::array<int, 1> part = {1}, flag = {1};
      const std::array<int, 1> count = {n_points};
      const std::array<std::string, 1> name = {title};
      core::Wrasci(plotted_curves(x, y, n_points, 1, count, name), low, high, part, flag);
      return;
    }
    // The remaining codes go through change_range with the data's full x extent as limits, then
    // the loop draws again.
    change_range(code, x[0], x[n_points - 1], low, high, status, false);
  }
}

}  // namespace plot
