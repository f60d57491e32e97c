// Curve styles and the plot layout.
#include "plot/plstyl.h"

#include "kit/pgraph.h"
#include "kit/window.h"

namespace plot {

void apply_style(int set, int row) {
  const CurveStyle& style = PLSTYL[static_cast<std::size_t>(row - 1)];
  kit::IPgStyle(set, style[0], style[1], style[2], style[3], style[4]);
}

bool small_layout(int width, int height) { return width < 820 && height < 595; }

bool small_layout() { return small_layout(kit::WInfoWindow(1), kit::WInfoWindow(2)); }

}  // namespace plot
