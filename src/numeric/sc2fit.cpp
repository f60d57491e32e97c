#include "numeric/sc2fit.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstring>
#include <vector>

#include "numeric/dhtcc.h"
#include "numeric/ermsg.h"

namespace numeric {
namespace {

constexpr int kBand = 4;  // cubic B-splines: four nonzero on each interval

// Element (row, column) of a column-major matrix with `rows` rows, 1-based.
struct Matrix {
  std::span<float> values;
  int rows;
  float& operator()(int row, int column) const {
    return values[static_cast<std::size_t>(column - 1) * rows + (row - 1)];
  }
  // Column `column` from `row` on, as the Householder routines take it.
  std::span<float> from(int row, int column) const {
    return values.subspan(static_cast<std::size_t>(column - 1) * rows + (row - 1));
  }
};

// The cubic B-spline basis on the knots b extended by three knots beyond
// each end, spaced like the first and the last interval. Abscissae are
// scaled by (nb - 1) / (b(nb) - b(1)) so that the intervals are near 1.
class C2Basis {
 public:
  explicit C2Basis(std::span<const float> knots)
      : knots_(knots),
        scale_((static_cast<double>(knots.size()) - 1.0) /
               (double(knots.back()) - double(knots.front()))) {}

  // SC2BAS: the four basis values (order 0) or slopes (order 1) at x on
  // interval `interval` (1-based; basis functions interval..interval+3).
  // The local knots are recomputed only when `new_interval` is set, which
  // is then cleared.
  std::array<double, 4> at(double x, int order, int interval, bool& new_interval) {
    if (new_interval) {
      for (int k = 0; k < 8; ++k) local_[k] = scaled_knot(interval - 3 + k);
      new_interval = false;
    }
    const double u = (x - knots_.front()) * scale_;
    const double* t = local_.data();  // x lies in [t[3], t[4]]
    // Cox-de Boor: degree 0, 1, 2, then 3 (or the slope of degree 3).
    std::array<double, 4> n = {0.0, 0.0, 0.0, 1.0};  // n[k]: function 3-degree+k
    for (int degree = 1; degree <= 2; ++degree) raise(n, degree, u, t);
    if (order == 0) {
      raise(n, 3, u, t);
      return n;
    }
    // d/du N_{i,3} = 3 (N_{i,2}/(t_{i+3} - t_i) - N_{i+1,2}/(t_{i+4} - t_{i+1})),
    // here with N_{i,2} = n[i+1] of the four functions i = 0..3.
    std::array<double, 4> slope{};
    for (int i = 0; i < 4; ++i) {
      const double left = i >= 1 ? n[i] / (t[i + 3] - t[i]) : 0.0;
      const double right = i + 1 <= 3 ? n[i + 1] / (t[i + 4] - t[i + 1]) : 0.0;
      slope[i] = 3.0 * (left - right) * scale_;
    }
    return slope;
  }

 private:
  // Knot k of the extended sequence (1-based: 1..nb are the knots), scaled.
  double scaled_knot(int k) const {
    const int nb = static_cast<int>(knots_.size());
    double value;
    if (k < 1)
      value = knots_.front() + (k - 1) * (double(knots_[1]) - knots_[0]);
    else if (k > nb)
      value = knots_.back() + (k - nb) * (double(knots_[nb - 1]) - knots_[nb - 2]);
    else
      value = knots_[k - 1];
    return (value - knots_.front()) * scale_;
  }

  // From the basis of degree - 1 to degree on [t[3], t[4]]: n[4 - degree..3]
  // hold the nonzero functions (n[k] is function k of the four of degree 3,
  // shifted; function k starts at knot t[k + 3 - degree]).
  static void raise(std::array<double, 4>& n, int degree, double u, const double* t) {
    std::array<double, 4> next{};
    for (int k = 3 - degree; k <= 3; ++k) {
      const int start = k;  // first knot of function k of this degree
      double value = 0.0;
      if (k >= 4 - degree) {  // the lower-degree function k is nonzero
        value += (u - t[start]) / (t[start + degree] - t[start]) * n[k];
      }
      if (k + 1 <= 3) {
        value += (t[start + degree + 1] - u) / (t[start + degree + 1] - t[start + 1]) * n[k + 1];
      }
      next[k] = value;
    }
    n = next;
  }

  std::span<const float> knots_;
  double scale_;
  std::array<double, 8> local_{};
};

void report_sbacc(int error, int mt, int ldg, int ir, int jt, int ip, int nb) {
  switch (error) {
    case 1:
      IERM1("SBACC", 1, 0, "MT must not exceed LDG - IR + 1", "MT", mt, ',');
      IERV1("LDG", ldg, ',');
      IERV1(" IR", ir, '.');
      break;
    case 2:
      IERM1("SBACC", 2, 0, "Require JT .ge. JTPREV", "JT", jt, ',');
      IERV1("JTPREV", ip, '.');
      break;
    case 3:
      IERM1("SBACC", 3, 0, "With JT .gt. min(JTPREV+NB,IR) problem will be singular.", "JT",
            jt, ',');
      IERV1("JTPREV", ip, ',');
      IERV1("NB", nb, ',');
      IERV1("IR", ir, '.');
      break;
    case 4:
      IERM1("SBACC", 4, 0, "MT must not exceed LDG - JT + 1", "MT", mt, ',');
      IERV1("LDG", ldg, ',');
      IERV1("JT", jt, '.');
      break;
  }
}

// STRC2C at one knot: value and slope from the basis there and the four
// coefficients from `coefficients` on.
void knot_value_and_slope(const std::array<double, 4>& values, const std::array<double, 4>& slopes,
                          const float* coefficients, float& value_out, float& slope_out) {
  double value = 0.0, slope = 0.0;
  for (int k = 0; k < 4; ++k) {
    value += values[k] * coefficients[k];
    slope += slopes[k] * coefficients[k];
  }
  value_out = static_cast<float>(value);
  slope_out = static_cast<float>(slope);
}

// SIGFAC: the residual norm over the square root of the degrees of
// freedom, at least one.
float sigma_factor(float rnorm, int points, int coefficients) {
  return static_cast<float>(rnorm / std::sqrt(std::max(1.0, double(points - coefficients))));
}

}  // namespace

// What a fit does to its right-hand side, written into a RecordedSplineFit
// as SBACC and SC2FIT go.
struct SplineFitRecorder {
  RecordedSplineFit& record;

  // Point `point` (0-based) with its weight loaded into row `row`.
  void load(int row, int point, float weight) {
    record.weights_.push_back(weight);
    auto& steps = record.steps_;
    if (!steps.empty()) {
      RecordedSplineFit::Step& last = steps.back();
      if (last.kind == RecordedSplineFit::Step::kLoad && last.row + last.points == row &&
          last.point + last.points == point) {
        ++last.points;
        return;
      }
    }
    steps.push_back({RecordedSplineFit::Step::kLoad, row, point, 1});
  }

  // A reflection SBACC has just built on U (its rows from `row` on): one
  // for the right side to take as built, or, `on_right_side`, one built on
  // the right side itself, to be built again there.
  void reflection(int row, int lpivot, int l1, int m, std::span<const float> u, float up,
                  bool on_right_side) {
    if (on_right_side) {
      record.steps_.push_back({RecordedSplineFit::Step::kBuild, row, 0, 0, lpivot, l1, m});
      return;
    }
    record.steps_.push_back({RecordedSplineFit::Step::kReflect, row, 0, 0, lpivot, l1, m});
    auto& values = record.reflection_values_;
    values.push_back(up);
    for (int k = lpivot; k <= m; ++k) values.push_back(u[k - 1]);
  }

  // The basis values and slopes at the next knot.
  void knot_basis(const std::array<double, 4>& values, const std::array<double, 4>& slopes) {
    record.knot_basis_.push_back(values);
    record.knot_basis_.push_back(slopes);
  }

  // The triangle SBSOL solved for n unknowns, kept when SBSOL read
  // nothing but the triangle: the band ends on the last unknown
  // (ip + kBand - 1 = n) and holds a row for each (ir - 1 >= n). Data that
  // stop short of the last knot interval leave other rows in its reach.
  void triangle(std::span<const float> g, int ldg, int ir, int ip, int n) {
    if (ip + kBand - 1 != n || ir - 1 < n) return;
    const std::size_t rows = static_cast<std::size_t>(ir - 1);
    record.triangle_.resize(rows * (kBand + 1));
    for (std::size_t column = 0; column < kBand; ++column)
      std::copy_n(g.begin() + column * ldg, rows, record.triangle_.begin() + column * rows);
    record.ir_ = ir;
    record.ip_ = ip;
    record.recorded_ = true;
  }
};

namespace {

// SBACC, telling `recorder` (when given) the reflections it builds.
void accumulate_band(std::span<float> g_values, int ldg, int nb, int& ir, int mt, int jt,
                     int& ip, int& ierr2, SplineFitRecorder* recorder) {
  const Matrix g{g_values, ldg};
  const int columns = nb + 1;
  if (mt <= 0) return;
  if (ir == 1) {
    ip = 1;
    ierr2 = 0;
  } else if (ierr2 != 0) {
    IERM1("SBACC", 5, 2, "Value of IERR2 nonzero on entry", "IERR2 on entry", ierr2, '.');
    return;  // not reached: level 2 ends the program
  }
  if (mt > ldg - ir + 1) {
    ierr2 = 1;
    report_sbacc(1, mt, ldg, ir, jt, ip, nb);
    return;
  }
  if (jt != ip) {
    if (jt < ip) {
      ierr2 = 2;
      report_sbacc(2, mt, ldg, ir, jt, ip, nb);
      return;
    }
    if (jt > std::min(ip + nb, ir)) {
      ierr2 = 3;
      report_sbacc(3, mt, ldg, ir, jt, ip, nb);
      if (mt > ldg - jt + 1) {
        ierr2 = 4;
        report_sbacc(4, mt, ldg, ir, jt, ip, nb);
        return;
      }
    }
    if (jt > ir) {
      // Move the new rows down to start at row jt and clear the rows left
      // between the triangle and them. Only after error 3, which ends
      // SC2FIT unrecorded: the recorder has no step for it.
      for (int i = 1; i <= mt; ++i)
        for (int j = 1; j <= columns; ++j) g(jt + mt - i, j) = g(ir + mt - i, j);
      for (int row = ir; row < jt; ++row)
        for (int j = 1; j <= columns; ++j) g(row, j) = 0.0f;
      ir = jt;
    }
    // Shift the rows of the band left so that their columns line up with
    // the new first column jt.
    const int shifted_rows = std::min(nb - 1, ir - ip - 1);
    for (int l = 1; l <= shifted_rows; ++l) {
      const int k = std::min(l, jt - ip);
      const int row = ip + l;
      for (int i = l + 1; i <= nb; ++i) g(row, i - k) = g(row, i);
      for (int i = 1; i <= k; ++i) g(row, columns - i) = 0.0f;
    }
    ip = jt;
  }
  // Triangularise the new rows against the band, one reflection a column.
  const int height = ir + mt - ip;
  const int steps = std::min(columns, height);
  for (int i = 1; i <= steps; ++i) {
    float up = 0.0f;
    const int others = columns - i;
    const int l1 = std::max(i + 1, ir - ip + 1);
    SHTCC(1, i, l1, height, g.from(ip, i), up,
          others > 0 ? g.from(ip, i + 1) : std::span<float>(), ldg, others);
    // The last reflection of a full band is built on the right side: it
    // gathers the residual norm there.
    if (recorder) recorder->reflection(ip, i, l1, height, g.from(ip, i), up, others == 0);
  }
  ir = ip + steps;
  if (steps == columns)
    for (int i = 1; i <= nb; ++i) g(ir - 1, i) = 0.0f;
}

}  // namespace

void SBACC(std::span<float> g_values, int ldg, int nb, int& ir, int mt, int jt, int& ip,
           int& ierr2) {
  accumulate_band(g_values, ldg, nb, ir, mt, jt, ip, ierr2, nullptr);
}

void SBSOL(int mode, std::span<float> g_values, int ldg, int nb, int ir, int ip,
           std::span<float> x, int n, float& rnorm, int& ierr3) {
  assert(mode == 1);
  (void)mode;
  const Matrix g{g_values, ldg};
  ierr3 = 0;
  for (int j = 1; j <= n; ++j) x[j - 1] = g(j, nb + 1);
  double sum_of_squares = 0.0;
  for (int j = n + 1; j <= ir - 1; ++j) sum_of_squares += double(g(j, nb + 1)) * g(j, nb + 1);
  rnorm = static_cast<float>(std::sqrt(sum_of_squares));
  for (int i = n; i >= 1; --i) {
    double s = 0.0;
    const int l = std::max(0, i - ip);
    if (i != n) {
      const int last = std::min(n + 1 - i, nb);
      for (int j = 2; j <= last; ++j) s += double(g(i, j + l)) * x[i - 2 + j];
    }
    const float diagonal = g(i, l + 1);
    if (diagonal == 0.0f) {
      ierr3 = i;
      IERM1("SBSOL", i, 0, "Singular matrix", "MODE", 1, ',');
      IERV1("Index of zero diag elt", i, '.');
      return;
    }
    x[i - 1] = static_cast<float>((x[i - 1] - s) / diagonal);
  }
}

namespace {

// SC2FIT, telling `recorder` (when given) what it does to the right side.
int fit_spline(std::span<const float> x, std::span<const float> y, std::span<const float> sd,
               std::span<const float> b, std::span<float> w, int nw, std::span<float> yknot,
               std::span<float> ypknot, float& sigfac, SplineFitRecorder* recorder) {
  const int nxy = static_cast<int>(x.size());
  const int nb = static_cast<int>(b.size());
  auto fail = [&](int status) {
    std::fill(yknot.begin(), yknot.begin() + nb, 0.0f);
    std::fill(ypknot.begin(), ypknot.begin() + nb, 0.0f);
    return status;
  };
  if (nb < 2 || nxy < nb + 2) {
    IERM1("SC2FIT", 100, 0, "Require NB .ge. 2 and NXY .ge. NB+2", "NB", nb, ',');
    IERV1("NXY", nxy, '.');
    return fail(100);
  }
  for (int i = 1; i <= nb - 1; ++i)
    if (!(b[i - 1] < b[i])) {
      IERM1("SC2FIT", 200, 0, "Require knots, B(I), to be strictly increasing.", "I", i, ',');
      SERV1("B(I)", b[i - 1], ',');
      SERV1("B(I+1)", b[i], '.');
      return fail(200);
    }
  if (nw < nb + 4) {
    IERM1("SC2FIT", 300, 0, "Require NW .ge. NB+4", "NW", nw, ',');
    IERV1("NB", nb, '.');
    return fail(300);
  }
  assert(w.size() >= static_cast<std::size_t>(nw) * 5);
  if (sd[0] == 0.0f) {
    ERMSG("SC2FIT", 1100, 0, "Require SDI(1) .ne. Zero", '.');
    return 1100;
  }
  const bool one_deviation = sd[0] < 0.0f;
  for (int i = 2; i <= nxy; ++i)
    if (x[i - 1] < x[i - 2]) {
      IERM1("SC2FIT", 400, 0, "Require abcissas, X(I), to be nondecreasing.", "I", i, ',');
      SERV1("X(I-1)", x[i - 2], ',');
      SERV1("X(I)", x[i - 1], '.');
      return fail(400);
    }
  if (b[0] > x[0] || b[nb - 1] < x[nxy - 1]) {
    SERM1("SC2FIT", 500, 0, "Require B(1) .LE. X(1) and B(NB) .ge. XI(NXY)", "B(1)", b[0], ',');
    SERV1("X(1)", x[0], ',');
    SERV1("B(NB)", b[nb - 1], ',');
    SERV1("X(NXY)", x[nxy - 1], '.');
    return fail(500);
  }

  const Matrix g{w, nw};
  C2Basis basis(b);
  int ir = 1, ip = 1, ierr2 = 0, buffered = 0, interval = 1, next_row = 1;
  bool new_interval = true;
  auto accumulate = [&]() {
    accumulate_band(w, nw, kBand, ir, buffered, interval, ip, ierr2, recorder);
    buffered = 0;
    next_row = ir;
    return ierr2;
  };
  for (int i = 1; i <= nxy; ++i) {
    if (next_row > nw) {
      if (const int error = accumulate(); error != 0) {
        ERMSG("SC2FIT", 700 + error, 0, "Error detected in subroutine SBACC", '.');
        return fail(700 + error);
      }
      if (ir > nw) {
        IERM1("SC2FIT", 600, 0, "Need larger dimension NW.", "NW", nw, '.');
        return fail(600);
      }
    }
    while (x[i - 1] > b[interval]) {
      if (const int error = accumulate(); error != 0) {
        ERMSG("SC2FIT", 800 + error, 0, "Error detected in subroutine SBACC", '.');
        return fail(800 + error);
      }
      ++interval;
      new_interval = true;
    }
    const float weight = 1.0f / (one_deviation ? std::fabs(sd[0]) : sd[i - 1]);
    const std::array<double, 4> values = basis.at(x[i - 1], 0, interval, new_interval);
    for (int j = 1; j <= kBand; ++j) g(next_row, j) = static_cast<float>(weight * values[j - 1]);
    g(next_row, kBand + 1) = weight * y[i - 1];
    if (recorder) recorder->load(next_row, i - 1, weight);
    ++next_row;
    ++buffered;
  }
  if (const int error = accumulate(); error != 0) {
    ERMSG("SC2FIT", 900 + error, 0, "Error detected in subroutine SBACC", '.');
    return fail(900 + error);
  }
  const int n_coefficients = nb + 2;
  std::vector<float> coefficients(n_coefficients);
  float rnorm = 0.0f;
  int ierr3 = 0;
  SBSOL(1, w, nw, kBand, ir, ip, coefficients, n_coefficients, rnorm, ierr3);
  if (ierr3 != 0) {
    ERMSG("SC2FIT", 1000 + ierr3, 0, "Singularity noted in SBSOL.", '.');
    return fail(1000 + ierr3);
  }
  sigfac = sigma_factor(rnorm, nxy, n_coefficients);
  // STRC2C: value and slope at knot i from interval min(i, nb - 1).
  for (int i = 1; i <= nb; ++i) {
    const int on = std::min(i, nb - 1);
    bool fresh = true;
    const std::array<double, 4> values = basis.at(b[i - 1], 0, on, fresh);
    const std::array<double, 4> slopes = basis.at(b[i - 1], 1, on, fresh);
    knot_value_and_slope(values, slopes, &coefficients[on - 1], yknot[i - 1], ypknot[i - 1]);
    if (recorder) recorder->knot_basis(values, slopes);
  }
  if (recorder) recorder->triangle(w, nw, ir, ip, n_coefficients);
  return 0;
}

}  // namespace

int SC2FIT(std::span<const float> x, std::span<const float> y, std::span<const float> sd,
           std::span<const float> b, std::span<float> w, int nw, std::span<float> yknot,
           std::span<float> ypknot, float& sigfac) {
  return fit_spline(x, y, sd, b, w, nw, yknot, ypknot, sigfac, nullptr);
}

int RecordedSplineFit::fit(std::span<const float> x, std::span<const float> y,
                           std::span<const float> sd, std::span<const float> b,
                           std::span<float> w, int nw, std::span<float> yknot,
                           std::span<float> ypknot, float& sigfac) {
  clear();
  SplineFitRecorder recorder{*this};
  const int status = fit_spline(x, y, sd, b, w, nw, yknot, ypknot, sigfac, &recorder);
  if (status != 0 || !recorded_) {
    clear();
    return status;
  }
  x_.assign(x.begin(), x.end());
  // The deviations the fit read: the first alone when it is negative.
  sd_.assign(sd.begin(), sd.begin() + (sd[0] < 0.0f ? 1 : std::min(sd.size(), x.size())));
  b_.assign(b.begin(), b.end());
  nw_ = nw;
  return status;
}

bool RecordedSplineFit::records(std::span<const float> x, std::span<const float> sd,
                                std::span<const float> b, int nw) const {
  auto same = [](std::span<const float> a, const std::vector<float>& recorded) {
    return a.size() == recorded.size() &&
           std::memcmp(a.data(), recorded.data(), a.size() * sizeof(float)) == 0;
  };
  if (!recorded_ || nw != nw_ || sd.empty() || !same(x, x_) || !same(b, b_)) return false;
  return same(sd.first(sd[0] < 0.0f ? 1 : std::min(sd.size(), x.size())), sd_);
}

int RecordedSplineFit::refit(std::span<const float> y, std::span<float> yknot,
                             std::span<float> ypknot, float& sigfac) {
  assert(recorded_ && y.size() >= x_.size());
  // Every row the steps read was written by an earlier step; cleared all
  // the same, so that nothing of an earlier replay can ever get in.
  right_side_.assign(static_cast<std::size_t>(nw_), 0.0f);
  const std::span<float> right_side(right_side_);
  std::span<float> values(reflection_values_);  // those of the reflections still to come
  for (const Step& step : steps_) {
    const std::span<float> column = right_side.subspan(static_cast<std::size_t>(step.row - 1));
    switch (step.kind) {
      case Step::kLoad:
        for (int k = 0; k < step.points; ++k)
          column[k] = weights_[step.point + k] * y[step.point + k];
        break;
      case Step::kReflect: {
        // Counted from U(lpivot), where the recorded values start: the
        // same operations on the same elements.
        float up = values[0];
        const int length = step.m - step.lpivot + 1;
        SHTCC(2, 1, step.l1 - step.lpivot + 1, length, values.subspan(1), up,
              column.subspan(static_cast<std::size_t>(step.lpivot - 1)), 0, 1);
        values = values.subspan(static_cast<std::size_t>(1 + length));
        break;
      }
      case Step::kBuild: {
        float up = 0.0f;
        SHTCC(1, step.lpivot, step.l1, step.m, column, up, {}, 0, 0);
        break;
      }
    }
  }
  const int rows = ir_ - 1;
  std::copy_n(right_side_.begin(), rows, triangle_.begin() + std::size_t{kBand} * rows);
  const int nb = static_cast<int>(b_.size()), n_coefficients = nb + 2;
  coefficients_.resize(static_cast<std::size_t>(n_coefficients));
  float rnorm = 0.0f;
  int ierr3 = 0;
  SBSOL(1, triangle_, rows, kBand, ir_, ip_, coefficients_, n_coefficients, rnorm, ierr3);
  assert(ierr3 == 0);  // the recorded fit's diagonal, which was not zero
  sigfac = sigma_factor(rnorm, static_cast<int>(x_.size()), n_coefficients);
  for (int i = 1; i <= nb; ++i) {
    const int on = std::min(i, nb - 1);
    knot_value_and_slope(knot_basis_[2 * (i - 1)], knot_basis_[2 * (i - 1) + 1],
                         &coefficients_[on - 1], yknot[i - 1], ypknot[i - 1]);
  }
  return 0;
}

void RecordedSplineFit::clear() {
  recorded_ = false;
  x_.clear();
  sd_.clear();
  b_.clear();
  steps_.clear();
  weights_.clear();
  reflection_values_.clear();
  triangle_.clear();
  knot_basis_.clear();
}

}  // namespace numeric
