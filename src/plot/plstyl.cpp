// Curve styles and the plot layout.
#include "plot/plstyl.h"

#include "kit/graphics/graphics.h"
#include "kit/graphics/pgraph.h"
#include "kit/windows/window.h"

namespace plot {

void apply_style(int set, int row) {
  const CurveStyle& style = PLSTYL[static_cast<std::size_t>(row - 1)];
  kit::IPgStyle(set, style[0], style[1], style[2], style[3], style[4]);
}

bool small_layout(int width, int height) { return width < 820 && height < 595; }

bool small_layout() {
  // A dialog's picture keeps its own size whatever the window around it.
  if (kit::IGrInfoTarget(1) == kit::kTargetPicture) return small_layout(kit::IGrInfoTarget(2), kit::IGrInfoTarget(3));
  return small_layout(kit::WInfoWindow(1), kit::WInfoWindow(2));
}

}  // namespace plot
