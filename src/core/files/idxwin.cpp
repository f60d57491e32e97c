// Index window of sampled curves around an interval.
#include "core/files/idxwin.h"

#include <algorithm>
#include <cassert>

namespace core {

void IDXWIN(std::span<const float> x, float lo, float hi, int ldx, int n_columns,
            std::span<const int> n_points, std::span<int> ilo, std::span<int> ihi) {
  assert(n_columns >= 0 && n_points.size() >= static_cast<std::size_t>(n_columns));
  for (int j = 0; j < n_columns; ++j) {
    const int n = n_points[j];
    assert(n <= ldx && static_cast<std::size_t>(j) * ldx + n <= x.size());
    // X(i) of this column, 1-based as the window is.
    auto at = [&](int i) { return x[static_cast<std::size_t>(j) * ldx + (i - 1)]; };
    int low = 1, high = n;
    for (int i = n; i >= 1; --i) {
      if (at(i) < lo) {
        low = i;
        break;
      }
    }
    for (int i = 1; i <= n; ++i) {
      if (at(i) > hi) {
        high = i;
        break;
      }
    }
    // The neighbour inside wins only when strictly nearer. Near the ends
    // of the column there may be no neighbour to compare with.
    if (low < n && at(low + 1) - lo < lo - at(low)) low = low + 1;
    if (high > 1 && at(high) - hi > hi - at(high - 1)) high = high - 1;
    ilo[j] = std::clamp(low, 1, std::max(n, 1));
    ihi[j] = std::clamp(high, 1, std::max(n, 1));
  }
}

}  // namespace core
