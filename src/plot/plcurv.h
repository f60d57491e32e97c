// Drawing one framed XY graph: several curves with room for a legend, or
// one curve over the whole width.
#pragma once
#include <span>
#include <string>

namespace plot {

// Values from one curve column to the next in the curve matrices.
inline constexpr int kCurveColumn = 4096;

// Draws curves 1..ncurv of X and Y (column k starts kCurveColumn values
// after column k-1; n_points[k] ascending abscissae) whose flag is set,
// over XMIN..XMAX, with a common y range, title and axis labels, into the
// selected drawing target; the plot area leaves the right fifth for the
// legend. Curve styles follow the order of the drawn curves, and the
// graph is left defined with one set per drawn curve, for PLLEGD.
void PLCURV(std::span<const float> x, std::span<const float> y, int ncurv, std::span<const int> n_points,
            std::span<const int> flags, const std::string& title, const std::string& xlabel,
            const std::string& ylabel, float xmin, float xmax);

// One curve of n_points points in black, over the whole width.
void PLCUR1(std::span<const float> x, std::span<const float> y, int n_points, const std::string& title,
            const std::string& xlabel, const std::string& ylabel, float xmin, float xmax);

// The texts, frame and scales of a graph whose units and area are set:
// character size `char_size`, the title centred above, the x label below
// and the y label turned on the left, framed axes with ticked, numbered
// scales.
void draw_graph_frame(const std::string& title, const std::string& xlabel, const std::string& ylabel,
                      float char_size);

// Whether `text` holds a non-blank character.
bool has_text(const std::string& text);

}  // namespace plot
