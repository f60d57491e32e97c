// Geometry of the kit's graphs: units, scale steps, segment cutting.
#include "kit/graphics/grgeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace kit {
namespace {

// Beyond this an end counts as "no value": the empty min/max searches of
// the plots start from +-3.4e38.
constexpr double kLargestUsableEnd = 1e30;
// Relative slack when deciding whether a tick lies on the range's end.
constexpr double kTickSlack = 1e-9;
// At most this many ticks on one axis, whatever the caller asks for.
constexpr int kMaxTicks = 1000;

// The largest power of ten not above a positive `value`, e.g. 0.037 gives 0.01 and 250 gives 100.
double PowerOfTen(double value) { return std::pow(10.0, std::floor(std::log10(value))); }

// Maps `value` from [from0, from1] onto [to0, to1].
double Linear(double value, double from0, double from1, double to0, double to1) {
  // The callers' mappings come from MakeMapping, which gives every range and area two different
  // ends, so the division has a non-zero divisor.
  return to0 + (value - from0) * (to1 - to0) / (from1 - from0);
}

}  // namespace

// Example: low = high = 5 gives a half width of 0.5, so the range becomes 4.5..5.5; low = high = 0
// becomes -1..1.
void UsableRange(double& low, double& high) {
  const auto usable = [](double v) { return std::isfinite(v) && std::fabs(v) < kLargestUsableEnd; };
  if (!usable(low) || !usable(high)) {
    low = 0.0;
    high = 1.0;
    return;
  }
  if (low > high) std::swap(low, high);
  if (low == high) {
    const double half_width = low == 0.0 ? 1.0 : 0.1 * std::fabs(low);
    low -= half_width;
    high += half_width;
  }
}

PgMapping MakeMapping(const GrBox& area, const PgUnitsBox& units) {
  PgMapping mapping{area, units};
  UsableRange(mapping.units.xmin, mapping.units.xmax);
  UsableRange(mapping.units.ymin, mapping.units.ymax);
  // The negated test also catches a NaN end; an empty or reversed area gets a width of 1e-6 so
  // that FromGr has no zero span.
  if (!(mapping.area.x1 > mapping.area.x0)) mapping.area.x1 = mapping.area.x0 + 1e-6;
  if (!(mapping.area.y1 > mapping.area.y0)) mapping.area.y1 = mapping.area.y0 + 1e-6;
  return mapping;
}

void PgMapping::ToGr(double xp, double yp, double& xg, double& yg) const {
  xg = Linear(xp, units.xmin, units.xmax, area.x0, area.x1);
  yg = Linear(yp, units.ymin, units.ymax, area.y0, area.y1);
}

void PgMapping::FromGr(double xg, double yg, double& xp, double& yp) const {
  xp = Linear(xg, area.x0, area.x1, units.xmin, units.xmax);
  yp = Linear(yg, area.y0, area.y1, units.ymin, units.ymax);
}

// Example: span 7 with 5 intervals gives raw 1.4 and power 1; 1 is too small, 2 fits, so the step
// is 2. The slack lets a raw step a rounding error above 2 still take 2.
double RoundStep(double span, int max_intervals) {
  if (!(span > 0.0) || !std::isfinite(span)) return 1.0;
  const double raw = span / std::max(1, max_intervals);
  const double power = PowerOfTen(raw);
  for (double mantissa : {1.0, 2.0, 5.0}) {
    if (mantissa * power >= raw * (1.0 - kTickSlack)) return mantissa * power;
  }
  return 10.0 * power;
}

double NextRoundStep(double step) {
  const double power = PowerOfTen(step);
  // Rounding the mantissa makes a step of 1.9999999 or 2.0000001 count as 2, so 2 goes to 5 and 5
  // goes to 10 times the power.
  const double mantissa = std::round(step / power);
  if (mantissa < 2.0) return 2.0 * power;
  if (mantissa < 5.0) return 5.0 * power;
  return 10.0 * power;
}

AxisScale ScaleWithStep(double low, double high, double step) {
  AxisScale scale;
  scale.step = step;
  const double mantissa = std::round(step / PowerOfTen(step));
  // A step of mantissa 2 is halved (2 gives minor ticks of 1); steps of mantissa 1 or 5 are split
  // in fifths (5 gives 1).
  scale.minor_step = mantissa == 2.0 ? step / 2.0 : step / 5.0;
  // Example: low 0.3, high 2.1, step 0.5 gives first = ceil(0.6) = 1 and last = floor(4.2) = 4, so
  // ticks 0.5, 1, 1.5, 2.
  const double first = std::ceil(low / step - kTickSlack);
  const double last = std::floor(high / step + kTickSlack);
  for (double k = first; k <= last && scale.ticks.size() < kMaxTicks; k += 1.0) {
    double value = k * step;
    // A tick that should be zero but came out as a rounding remainder such as -1e-17 is set to 0,
    // so it is written "0".
    if (std::fabs(value) < step * kTickSlack) value = 0.0;
    scale.ticks.push_back(value);
  }
  const double largest = std::max(std::fabs(low), std::fabs(high));
  scale.exponent = step < 1e-4 || largest >= 1e6;
  // Example: step 0.05 has log10 -1.30, floor -2, so 2 decimals; a step of 20 gives 0.
  scale.decimals = std::max(0, -static_cast<int>(std::floor(std::log10(step) + kTickSlack)));
  return scale;
}

AxisScale MakeAxisScale(double low, double high, int max_intervals) {
  UsableRange(low, high);
  return ScaleWithStep(low, high, RoundStep(high - low, max_intervals));
}

std::string ScaleNumber(double value, const AxisScale& scale) {
  char text[64];
  if (value == 0.0) return "0";
  if (scale.exponent) {
    // Example: value 1.5e-5 with step 1e-6 gives -5 - (-6) = 1 digit, written "1.5E-05".
    const int digits = std::max(0, static_cast<int>(std::floor(std::log10(std::fabs(value)) + kTickSlack)) -
                                       static_cast<int>(std::floor(std::log10(scale.step) + kTickSlack)));
    std::snprintf(text, sizeof text, "%.*E", std::min(digits, 6), value);
  } else {
    std::snprintf(text, sizeof text, "%.*f", std::min(scale.decimals, 12), value);
  }
  return text;
}

bool ClipSegment(double& x0, double& y0, double& x1, double& y1, double left, double bottom,
                 double right, double top) {
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return false;
  // Liang-Barsky: the segment is P(t) = P0 + t (P1 - P0), 0 <= t <= 1.
  const double dx = x1 - x0, dy = y1 - y0;
  double t_in = 0.0, t_out = 1.0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - left, right - x0, y0 - bottom, top - y0};
  for (int i = 0; i < 4; ++i) {
    // A zero p means the segment runs parallel to that edge: it lies wholly outside when its start
    // is beyond the edge (q < 0), else that edge sets no limit.
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0.0) {
      t_in = std::max(t_in, t);
    } else {
      t_out = std::min(t_out, t);
    }
    if (t_in > t_out) return false;
  }
  // The start is copied because x0 and y0 may be overwritten below, while both new ends must be
  // measured from the original start.
  const double sx = x0, sy = y0;
  if (t_out < 1.0) {
    x1 = sx + t_out * dx;
    y1 = sy + t_out * dy;
  }
  if (t_in > 0.0) {
    x0 = sx + t_in * dx;
    y0 = sy + t_in * dy;
  }
  return true;
}

}  // namespace kit
