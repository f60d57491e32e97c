// Index window of sampled curves around an interval.
#pragma once
#include <span>

namespace core {

// For each column j of X (leading dimension `ldx`, n_points[j] ascending
// points each), the window ilo[j]..ihi[j] (1-based) from the point nearest
// `lo` to the point nearest `hi`; a tie takes the point outside [lo, hi].
// A window that would leave the column is kept inside 1..n_points[j].
void IDXWIN(std::span<const float> x, float lo, float hi, int ldx, int n_columns,
            std::span<const int> n_points, std::span<int> ilo, std::span<int> ihi);

}  // namespace core
