/*
 * Computes replacement values for a run of bad points and the height of a step. It also edits the
 * correction list and data columns in place when points are removed. spline_repair and
 * polynomial_repair both take the good points around a BadRun from good_points, fit them, and
 * evaluate the fit at each bad x from first to last. jump_fit fits two lines of one slope to at
 * most four points around a step. renumber_corrections and remove_points take the same 1-based
 * first and removed, so one pair of numbers cuts a column and the list alike.
 */
#include "reduction/steps/repair.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "numeric/dchol.h"
#include "numeric/splcof.h"

namespace reduction {
namespace {

// The good points of a run, left ones first.
struct GoodPoints {
  // x and y stay index-aligned: entry i of each comes from the same point.
  std::vector<float> x, y;
};

// Example: first 10, last 12, left 2, right 2 gives positions 8, 9, 13, 14; the assert requires
// all of them to lie inside x.
GoodPoints good_points(std::span<const float> x, std::span<const float> y, const BadRun& run) {
  assert(run.left >= 1 && run.right >= 1 && run.first - run.left >= 0 &&
         static_cast<std::size_t>(run.last + run.right) < x.size());
  GoodPoints good;
  for (int i = run.first - run.left; i < run.first; ++i) {
    good.x.push_back(x[i]);
    good.y.push_back(y[i]);
  }
  for (int i = run.last + 1; i <= run.last + run.right; ++i) {
    good.x.push_back(x[i]);
    good.y.push_back(y[i]);
  }
  return good;
}

}  // namespace

std::vector<float> spline_repair(std::span<const float> x, std::span<const float> y, const BadRun& run) {
  const GoodPoints good = good_points(x, y, run);
  const std::size_t n = good.x.size();
  std::vector<float> b(n), c(n), d(n);
  // SPLCOF fills b, c, d with one set of cubic coefficients per good point, with good.y as the
  // constant term, as the evaluation below uses them.
  numeric::SPLCOF(good.x, good.y, b, c, d);
  // The piece that starts at the last good point on the left.
  const std::size_t piece = static_cast<std::size_t>(run.left - 1);
  std::vector<float> values;
  for (int i = run.first; i <= run.last; ++i) {
    // The step is measured from that left point's x, the origin of its piece; with left 2 the
    // piece index is 1, spanning good.x[1] to good.x[2].
    const float step = x[i] - good.x[piece];
    values.push_back(good.y[piece] + step * (b[piece] + step * (c[piece] + step * d[piece])));
  }
  return values;
}

int highest_repair_order(int good) {
  // Examples: 4 good points give (4 - 2) / 2 = 1, so 1; 6 or 7 give 2; 12 give 5, capped at 4.
  const int highest = std::min(4, (good - 2) / 2);
  return highest < 2 ? 1 : highest;
}

PolynomialRepair polynomial_repair(std::span<const float> x, std::span<const float> y, const BadRun& run,
                                   int order) {
  assert(order >= 1 && order <= 4);
  const GoodPoints good = good_points(x, y, run);
  double scale = 0.0;
  for (float xi : good.x) scale = std::max(scale, std::fabs(static_cast<double>(xi)));
  // All good x equal to 0 leave the scale at 0; 1 keeps the division below defined.
  if (scale == 0.0) scale = 1.0;
  const int terms = order + 1;
  // Upper triangle of the normal matrix sum t^(j+k), right side sum y t^k.
  std::vector<double> a(static_cast<std::size_t>(terms * terms), 0.0), r(static_cast<std::size_t>(terms), 0.0);
  double rnorm = 0.0;
  for (std::size_t p = 0; p < good.x.size(); ++p) {
    const double t = good.x[p] / scale, yp = good.y[p];
    // Nine entries, because 2 * order is at most 8, the highest power in the normal matrix.
    double powers[9] = {1.0};
    for (int k = 1; k <= 2 * order; ++k) powers[k] = powers[k - 1] * t;
    for (int col = 0; col < terms; ++col) {
      // Stored column by column as a[col * terms + row] with row <= col; the lower triangle stays
      // zero.
      for (int row = 0; row <= col; ++row) a[static_cast<std::size_t>(col * terms + row)] += powers[row + col];
      r[static_cast<std::size_t>(col)] += yp * powers[col];
    }
    rnorm += yp * yp;
  }
  int ierr = 0;
  numeric::DCHOL(a, terms, terms, r, rnorm, 0.0, ierr);
  PolynomialRepair repair;
  repair.singular = ierr != 0;
  for (int i = run.first; i <= run.last; ++i) {
    const double t = x[i] / scale;
    double value = 0.0;
    // After DCHOL, r is read as the coefficients, lowest power first, evaluated by Horner's rule
    // in the same scaled t.
    for (int k = order; k >= 0; --k) value = value * t + r[static_cast<std::size_t>(k)];
    repair.values.push_back(static_cast<float>(value));
  }
  return repair;
}

JumpFit jump_fit(std::span<const float> x, std::span<const float> y, int njump) {
  const int n = static_cast<int>(std::min(x.size(), y.size()));
  assert(njump >= 1 && njump < n);
  // Parameters: slope s, left offset a, right offset b; column-major upper
  // triangle of the normal matrix.
  float a[9] = {}, r[3] = {}, rnorm = 0.0f;
  double sum_dx2 = 0.0, sum_dx_left = 0.0, sum_dx_right = 0.0, sum_dxy = 0.0, sum_left = 0.0, sum_right = 0.0,
         sum_y2 = 0.0;
  int count_left = 0, count_right = 0;
  // Offsets are relative to point njump (1-based), so each offset is its line's value at that
  // point.
  const float origin = x[njump - 1];
  // Example: njump 5, n 10 uses points 4 and 5 on the left and 6 and 7 on the right; njump 1 uses
  // only point 1 on the left.
  for (int i = std::max(1, njump - 1); i <= std::min(n, njump + 2); ++i) {
    const double dx = x[i - 1] - origin, yi = y[i - 1];
    sum_dx2 += dx * dx;
    sum_dxy += dx * yi;
    sum_y2 += yi * yi;
    if (i <= njump) {
      sum_dx_left += dx;
      sum_left += yi;
      ++count_left;
    } else {
      sum_dx_right += dx;
      sum_right += yi;
      ++count_right;
    }
  }
  a[0] = static_cast<float>(sum_dx2);
  a[3] = static_cast<float>(sum_dx_left);
  a[4] = static_cast<float>(count_left);
  a[6] = static_cast<float>(sum_dx_right);
  // Zero because no point counts toward both offsets.
  a[7] = 0.0f;
  a[8] = static_cast<float>(count_right);
  r[0] = static_cast<float>(sum_dxy);
  r[1] = static_cast<float>(sum_left);
  r[2] = static_cast<float>(sum_right);
  rnorm = static_cast<float>(sum_y2);
  int ierr = 0;
  numeric::SCHOL(a, 3, 3, r, rnorm, 0.0f, ierr);
  // After SCHOL, r holds s, a and b, so the height is b - a.
  return {r[2] - r[1], ierr != 0};
}

bool append_correction(const CorrectionList& list, std::int32_t point, float value) {
  if (list.count < 0 || static_cast<std::size_t>(list.count) >= list.points.size()) return false;
  // The list is a const reference, but its spans and count refer to outside storage, so these
  // writes land there.
  list.points[static_cast<std::size_t>(list.count)] = point;
  list.values[static_cast<std::size_t>(list.count)] = value;
  ++list.count;
  return true;
}

void renumber_corrections(const CorrectionList& list, int first, int removed) {
  // A count outside 0..slots is clamped so the loops stay inside the spans.
  const int entries = std::clamp<int>(list.count, 0, static_cast<int>(list.points.size()));
  const int last = first + removed - 1;
  int kept = 0;
  for (int j = 0; j < entries; ++j) {
    std::int32_t point = list.points[static_cast<std::size_t>(j)];
    if (point > 0) {
      // Example with first 5, removed 3 (points 5..7): replaced point 6 is dropped and 9 becomes
      // 6.
      if (point >= first && point <= last) continue;
      if (point > last) point -= removed;
    } else if (-point >= first) {
      point = -std::max(first - 1, -point - removed);
    }
    // kept never passes j, so entries are compacted in place in their order.
    list.points[static_cast<std::size_t>(kept)] = point;
    list.values[static_cast<std::size_t>(kept)] = list.values[static_cast<std::size_t>(j)];
    ++kept;
  }
  for (int j = kept; j < entries; ++j) {
    list.points[static_cast<std::size_t>(j)] = 0;
    list.values[static_cast<std::size_t>(j)] = 0.0f;
  }
  list.count = kept;
}

void remove_points(std::span<float> column, int n, int first, int removed) {
  assert(first >= 1 && removed >= 0 && first - 1 + removed <= n && static_cast<std::size_t>(n) <= column.size());
  const auto begin = column.begin() + (first - 1);
  // Example: n 10, first 3, removed 2: values 5..10 move to 3..8 and values 9 and 10 become 0.
  std::copy(begin + removed, column.begin() + n, begin);
  std::fill(column.begin() + (n - removed), column.begin() + n, 0.0f);
}

}  // namespace reduction
