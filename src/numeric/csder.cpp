#include "numeric/csder.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <string>

#include "numeric/numfmt.h"
#include "numeric/report.h"

namespace numeric {
namespace {

constexpr const char* kRangeLabel = "k,nintv,xint,break(1),break(end): ";

// The five values of an evaluation outside the breakpoints, as free-form
// items: k is the 1-based interval the point is nearest to.
template <typename T>
std::array<std::string, 5> range_items(std::span<const T> breaks, T x) {
  const int n_intervals = static_cast<int>(breaks.size()) - 1;
  const int interval = x < breaks.front() ? 1 : n_intervals;
  return {free_item(interval), free_item(n_intervals), free_item(x), free_item(breaks.front()),
          free_item(breaks.back())};
}

// Breakpoint form on [b_i, b_{i+1}] with p = b_{i+1} - x, q = x - b_i:
// S = p (p^2 a + c) + q (q^2 b + d), differentiated `order` times.
template <typename T>
double evaluate(int order, T x, std::span<const T> breaks, std::span<const T> coef) {
  // The first interval i with x <= breaks[i + 1].
  const std::size_t i =
      static_cast<std::size_t>(std::lower_bound(breaks.begin() + 1, breaks.end(), x) -
                               (breaks.begin() + 1));
  const double p = double(breaks[i + 1]) - double(x), q = double(x) - double(breaks[i]);
  const double a = coef[4 * i], b = coef[4 * i + 1], c = coef[4 * i + 2], d = coef[4 * i + 3];
  switch (order) {
    case 0: return p * (p * p * a + c) + q * (q * q * b + d);
    case 1: return -3.0 * a * p * p - c + 3.0 * b * q * q + d;
    case 2: return 6.0 * (a * p + b * q);
    case 3: return 6.0 * (b - a);
    default: return 0.0;
  }
}


// A spline of fewer than two breakpoints has no interval to evaluate
// (one made from a one-point curve): an error in every build, value 0.
constexpr const char* kTooFewBreaks = "The spline has fewer than two breakpoints.";

// Whether x lies on [breaks.front(), breaks.back()]; a NaN never does.
template <typename T>
bool covered(T x, std::span<const T> breaks) {
  return x >= breaks.front() && x <= breaks.back();
}

}  // namespace

float CSDER(int order, float x, std::span<const float> breaks, std::span<const float> coef) {
  if (breaks.size() < 2) {
    reporter().error_box("CSDER", kTooFewBreaks);
    return 0.0f;
  }
  assert(coef.size() >= 4 * (breaks.size() - 1));
  if (!covered(x, breaks)) {
    const auto items = range_items(breaks, x);
    reporter().error_box("CSDER", std::string(kRangeLabel) + "\n" +
                                      free_form_line({items[0], items[1], items[2], items[3],
                                                      items[4]}));
    return 0.0f;
  }
  return static_cast<float>(evaluate(order, x, breaks, coef));
}

double DCSDER(int order, double x, std::span<const double> breaks,
              std::span<const double> coef) {
  if (breaks.size() < 2) {
    reporter().console_line(std::string(" DCSDER: ") + kTooFewBreaks);
    return 0.0;
  }
  assert(coef.size() >= 4 * (breaks.size() - 1));
  if (!covered(x, breaks)) {
    reporter().console_line(" DCSDER: XINT OUT OF RANGE");
    const auto items = range_items(breaks, x);
    reporter().console_line(
        free_form_line({kRangeLabel, items[0], items[1], items[2], items[3], items[4]}));
    return 0.0;
  }
  return evaluate(order, x, breaks, coef);
}

float CSPVAL(float x, std::span<const float> breaks, std::span<const float> coef) {
  return CSDER(0, x, breaks, coef);
}

double DCSPVAL(double x, std::span<const double> breaks, std::span<const double> coef) {
  return DCSDER(0, x, breaks, coef);
}

}  // namespace numeric
