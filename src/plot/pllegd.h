// Legend keys of the curves drawn by PLCURV.
#pragma once
#include <span>
#include <string>

namespace plot {

// Height of one legend row in graphics units: 0.9 x 1/15.
inline constexpr float kLegendRow = 0.9f * (1.0f / 15.0f);

// Graphics y of the j-th key (1, 2, ...) of the legend: 0.87 for the
// first, each further one a row lower.
float legend_key_y(int j);

// For the j-th flagged curve k (j = 1, 2, ...): its key in the j-th style
// with keys[k] at the upper right, then a frame around the keys.
void PLLEGD(int ncurv, std::span<const std::string> keys, std::span<const int> flags);

}  // namespace plot
