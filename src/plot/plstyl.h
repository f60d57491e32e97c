// The ten curve styles of the plots and the choice of the plot layout.
#pragma once
#include <array>

namespace plot {

// One curve style: the kit's line type (0 solid, 1-4 dash patterns), two
// further style words (the second nonzero closes a curve), the line colour
// and the second colour (palette numbers: 223 black, 31 red, 159 blue,
// 95 green, then darker shades and grey).
using CurveStyle = std::array<int, 5>;

// Curve k of a plot takes style k: black solid, red dashed, blue dotted,
// green dash-dot, then six long-dash shades.
inline constexpr std::array<CurveStyle, 10> PLSTYL = {{
    {0, 0, 0, 223, 223},
    {2, 0, 0, 31, 31},
    {1, 0, 0, 159, 159},
    {3, 0, 0, 95, 95},
    {4, 0, 0, 192, 224},
    {4, 0, 0, 32, 64},
    {4, 0, 0, 64, 96},
    {4, 0, 0, 96, 128},
    {4, 0, 0, 128, 160},
    {4, 0, 0, 160, 192},
}};

// Sets style `set` of the kit's graph to row `row` (1..10) of PLSTYL.
void apply_style(int set, int row);

// The small layout (larger letters, wider margins) is for a current window
// below 820 pixels wide and below 595 high; anything else is large.
bool small_layout(int width, int height);
// The layout of the current drawing: a picture field's own size, else
// the current window's.
bool small_layout();

}  // namespace plot
