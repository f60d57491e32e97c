// Legend keys in a frame at the upper right of the plot.
#include "plot/pllegd.h"

#include "kit/graphics/graphics.h"
#include "kit/graphics/pgraph.h"
#include "plot/plstyl.h"

namespace plot {

float legend_key_y(int j) { return 0.93f - j * kLegendRow; }

void PLLEGD(int ncurv, std::span<const std::string> keys, std::span<const int> flags) {
  const float size = small_layout() ? 1.17f : 0.9f;
  kit::IGrCharSize(size, size);
  int shown = 0;
  for (int k = 0; k < ncurv; ++k) {
    if (flags[k] == 0) continue;
    ++shown;
    kit::IPgKeySingle(shown, 0.82f, legend_key_y(shown), keys[k]);
  }
  kit::IGrRectangle(0.81f, 0.9f, 0.99f, 0.89f - shown * kLegendRow);
}

}  // namespace plot
