// The kit's presentation graphics: framed XY graphs with numbered axes,
// title, axis labels, curves in set styles, scatter marks and legend keys,
// drawn into the current drawing target (IGrSelect).
//
// A graph is set up by its area on the target (IPgArea, graphics units)
// and its plot units (IPgUnits, mapped exactly onto the area); the units
// of the last graph drawn in a target stay known after its routine
// returns, for the conversions below.
#pragma once
#include <span>
#include <string>

namespace kit {

// Graph definition: `sets` sets of `values` points each, of kind "X"
// (lines through XY pairs) or "Sca" (scatter marks). Legend and labels are
// not drawn.
void IPgNewGraph(int sets, int values, const std::string& legend, const std::string& labels,
                 const std::string& kind);

// Style of set `set` (1..10 and more): line type (0..4, IGrLineType), mark
// number (scatter), a closing flag (nonzero joins the last point to the
// first), the line colour and the colour of marks' outlines (palette
// numbers). A scatter mark is filled with the line colour and outlined in
// the second colour.
void IPgStyle(int set, int line_type, int mark, int close, int colour1, int colour2);

// The graph's area in graphics units, left, bottom, right, top.
void IPgArea(float x0, float y0, float x1, float y1);
// The plot units at the left, bottom, right and top of the area. Equal,
// reversed or unusable ends are made drawable (kit/graphics/grgeometry.h).
void IPgUnits(float xmin, float ymin, float xmax, float ymax);
// Conversions between plot units and graphics units with the units of the
// current target's last graph; exact inverses of each other.
void IPgUnitsToGrUnits(float xp, float yp, float& xg, float& yg);
void IPgUnitsFromGrUnits(float xg, float yg, float& xp, float& yp);

// Curves are cut at the graph's area ("G") or at the target's edges
// (anything else).
void IPgClipRectangle(const std::string& option);

// Title above the area, x label below it, y label left of it. Option "L",
// "C" or "R" aligns along the axis; a "9" turns the y label by 90 degrees.
void IPgTitle(const std::string& title, const std::string& option);
void IPgXLabel(const std::string& label, const std::string& option);
void IPgYLabelLeft(const std::string& label, const std::string& option);
// Where the next x or y label stands: the fraction of the margin between
// the area and the target's edge (0 at the axis, 1 at the edge). Kept
// clear of the scale numbers.
void IPgXLabelPos(float position);
void IPgYLabelPos(float position);

// The frame of the area in the current colour.
void IPgAxes();

// Scales of the x axis (below the area) and the left y axis: option "N"
// writes the numbers, "T" draws tick marks (inward, mirrored on the
// opposite side). Ticks stand at round steps inside the exact range.
void IPgXScale(const std::string& options);
void IPgYScaleLeft(const std::string& options);
// A numbered range of its own for the scale (low < high), or the units of
// the graph (high not above low).
void IPgXRange(float low, float high);
void IPgYRange(float low, float high);
// Ticks at the given values only; none: automatic round steps.
void IPgXUserScale(std::span<const float> ticks);
void IPgYUserScale(std::span<const float> ticks);
// Angles of the scale numbers (0 upright); kept, numbers stay upright.
void IPgXScaleAngle(float number_angle, float tick_angle);
void IPgYScaleAngle(float number_angle, float tick_angle);
// Spacing values of the scale numbers; kept, the numbers are spaced by
// their measured size.
void IPgXScalePos(float value);
void IPgYScalePos(float value);

// Draws the defined sets as lines through (x, y) pairs in plot units,
// set after set (`values` points each), in the sets' styles. Points that
// are not finite break the line.
void IPgXYPairs(std::span<const float> x, std::span<const float> y);
// Draws the defined sets as scatter marks.
void IPgScatterPlot(std::span<const float> x, std::span<const float> y);

// Legend key of set `set`: a short line in its style from (x, y) to the
// right, then `text` (a long text is made smaller to fit the target).
void IPgKeySingle(int set, float x, float y, const std::string& text);

}  // namespace kit
