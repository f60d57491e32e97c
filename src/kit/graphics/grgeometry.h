// Geometry of the kit's graphs, free of any toolkit: plot units against
// graphics units, round scale steps and their numbers, and the cutting of
// line segments at the edges of a graph.
#pragma once
#include <string>
#include <vector>

namespace kit {

// A rectangle in graphics units: 0..1 across the drawing target, y upward.
struct GrBox {
  double x0 = 0.0, y0 = 0.0, x1 = 1.0, y1 = 1.0;
};

// The plot units at the edges of a graph's area.
struct PgUnitsBox {
  double xmin = 0.0, ymin = 0.0, xmax = 1.0, ymax = 1.0;
};

// One axis's range made drawable: ends that are not finite or beyond
// 1e30 (the start values of an empty search for the smallest and largest
// value) give 0..1, reversed ends are swapped, and equal ends are widened
// by a tenth of their size on each side (by 1 around 0).
void UsableRange(double& low, double& high);

// The mapping of plot units onto the area of a graph, exact at its edges.
struct PgMapping {
  GrBox area;
  PgUnitsBox units;  // made usable by MakeMapping

  void ToGr(double xp, double yp, double& xg, double& yg) const;
  void FromGr(double xg, double yg, double& xp, double& yp) const;
};
PgMapping MakeMapping(const GrBox& area, const PgUnitsBox& units);

// The scale of one axis: ticks at whole multiples of a round step (1, 2 or
// 5 times a power of ten) inside the exact range, the minor step between
// them, and how their numbers are written.
struct AxisScale {
  double step = 1.0;
  double minor_step = 0.5;
  std::vector<double> ticks;
  int decimals = 0;       // digits after the point in fixed form
  bool exponent = false;  // numbers in the exponent form
};

// The smallest round step that cuts `span` into at most `max_intervals`
// intervals (at least one); 1 for a span that is not positive and finite.
double RoundStep(double span, int max_intervals);
// The next larger round step after `step` (1 -> 2 -> 5 -> 10).
double NextRoundStep(double step);
// The scale of [low, high] with the round step `step` (low < high).
AxisScale ScaleWithStep(double low, double high, double step);
// The scale of [low, high] in at most `max_intervals` round intervals.
AxisScale MakeAxisScale(double low, double high, int max_intervals);
// The number of a tick as written on the axis ("0.5", "-20", "1.5E-05").
std::string ScaleNumber(double value, const AxisScale& scale);

// Cuts the segment (x0,y0)-(x1,y1) to the rectangle [left, right] x
// [bottom, top]; false when nothing of it lies inside. Points that are not
// finite give false.
bool ClipSegment(double& x0, double& y0, double& x1, double& y1, double left, double bottom,
                 double right, double top);

}  // namespace kit
