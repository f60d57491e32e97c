// Fit statistics.
#include "fit/engine/fit_statistics.h"

#include <array>
#include <cassert>
#include <cmath>
#include <numbers>
#include <string>

#include "numeric/dgami.h"
#include "numeric/dgefa.h"
#include "numeric/numfmt.h"
#include "numeric/report.h"

namespace fit {
namespace {

// Degrees-of-freedom factor NIDP/((NIDP − NPAR)·n) of the reduced sums; 0
// after the routine's message when there are none (the sum is then
// undefined).
double reduction_factor(const char* routine, int n_par, double n_idp, int n) {
  // E.g. NIDP 12.5, NPAR 5 and 100 points give 12.5/(7.5·100) ≈ 0.01667; NIDP not above NPAR, or
  // no points, reports instead and returns 0, which callers treat as undefined.
  if (n > 0 && n_idp > n_par) return n_idp / ((n_idp - n_par) * n);
  numeric::Reporter& out = numeric::reporter();
  out.console_line(std::string("*** ERROR from ") + routine);
  out.console_line("    No degrees of freedom: NIDP = " + numeric::format_F(n_idp, 8, 2) +
                   ", NPAR = " + numeric::format_I(n_par, 3) + ", points = " +
                   numeric::format_I(n, 5));
  out.press_return(0);
  return 0.0;
}

// The covariance routines' check of their work space: fatal.
void check_leading_dimension(int ldc) {
  // Any leading dimension other than kMaxFree ends the program after the message.
  if (ldc == kMaxFree) return;
  numeric::Reporter& out = numeric::reporter();
  out.console_line("*** ERROR from routine CALCOV");
  out.console_line("Dimension of CoVariance matrix and  Workspace not the same.");
  out.console_line(std::string(11, ' ') + "CoVariance: " + numeric::format_I(ldc, 3) +
                   std::string(11, ' ') + "Workspace: " + numeric::format_I(kMaxFree, 3));
  numeric::fatal_exit("");
}

// The start of both covariance routines: the work-space check, then the
// lower triangle, diagonal included, cleared for all 16 rows.
void begin_normal_matrix(std::span<double> cov, int n_par, int ldc) {
  check_leading_dimension(ldc);
  assert(n_par <= kMaxFree && cov.size() >= static_cast<std::size_t>(ldc) * ldc);
  (void)n_par;
  // Entry (p, q) of the column-major matrix sits at q·ldc + p, so p ≥ q is the lower triangle; the
  // whole ldc × ldc triangle is cleared, not only n_par rows.
  for (int q = 0; q < ldc; ++q)
    for (int p = q; p < ldc; ++p) cov[static_cast<std::size_t>(q) * ldc + p] = 0.0;
}

// Copies each lower entry (p, q) to (q, p), so DGEFA receives the full symmetric matrix rather
// than only the accumulated triangle.
void fill_upper(std::span<double> cov, int n_par, int ldc) {
  for (int q = 0; q < n_par; ++q)
    for (int p = q + 1; p < n_par; ++p)
      cov[static_cast<std::size_t>(p) * ldc + q] = cov[static_cast<std::size_t>(q) * ldc + p];
}

void report_singular() {
  numeric::Reporter& out = numeric::reporter();
  out.console_line("*** ERROR from CALCOV");
  out.console_line("    Normal matrix is singular: no standard deviations or correlations.");
}

}  // namespace

// Sum of squared error-weighted residuals over the first n points; the errors are used as given.
double CHISQ(int n, std::span<const double> data, std::span<const double> model,
             std::span<const double> errors) {
  double sum = 0.0;
  for (int i = 0; i < n; ++i) {
    const double z = (data[i] - model[i]) / errors[i];
    sum += z * z;
  }
  return sum;
}

double RCHISQ(int n_par, double n_idp, int n, std::span<const double> data,
              std::span<const double> model, std::span<const double> errors) {
  const double factor = reduction_factor("RCHISQ", n_par, n_idp, n);
  // A zero factor means no degrees of freedom, so kUndefinedFigure replaces the sum.
  return factor == 0.0 ? kUndefinedFigure : CHISQ(n, data, model, errors) * factor;
}

double RCHISZ(int n_par, double n_idp, int n, std::span<const std::complex<double>> data,
              std::span<const std::complex<double>> model,
              std::span<const std::complex<double>> errors) {
  const double factor = reduction_factor("RCHISZ", n_par, n_idp, n);
  if (factor == 0.0) return kUndefinedFigure;
  double sum = 0.0;
  for (int i = 0; i < n; ++i) {
    const std::complex<double> d = data[i] - model[i];
    const double re = d.real() / errors[i].real(), im = d.imag() / errors[i].imag();
    // Real and imaginary parts are weighted by their own errors and averaged, so each complex
    // point counts once in n.
    sum += 0.5 * (re * re + im * im);
  }
  return sum * factor;
}

double CALNID(double kmin, double kmax, double rmin, double rmax) {
  const double pi = 4.0 * std::atan(1.0);
  // E.g. k 3 to 13 and R 1 to 3 give 2·10·2/π + 1 ≈ 13.73, and since rmin > 0 one more, ≈ 14.73.
  double n_idp = 2.0 * (kmax - kmin) * (rmax - rmin) / pi + 1.0;
  if (rmin > 0.0) n_idp += 1.0;
  return n_idp;
}

double CALQ(double chi2, double nu) {
  numeric::Reporter& out = numeric::reporter();
  // Fewer than 0.5 degrees of freedom return 1 without calling DGAMI.
  if (nu < 0.5) {
    out.console_line("*** Error from CALQ ***");
    out.console_line("     Degrees of freedom less than 0.5 (" + numeric::format_F(nu, 8, 5) +
                     ").");
    out.console_line("Q set to 1, IERR set to 0.");
    out.press_return(1);
    return 1.0;
  }
  double p = 0.0, q = 0.0;
  int status = 0;
  // DGAMI gets ν/2 and χ²/2; its q output is returned even after an error status has been
  // reported.
  numeric::DGAMI(0.5 * nu, 0.5 * chi2, p, q, status);
  if (status != 0) {
    out.console_line("*** Error from CALQ (DGAMI) ***");
    out.console_line("    Error number : " + numeric::format_I(status, 3));
  }
  return q;
}

double CALVAR(std::span<const double> x, std::span<const double> data,
              std::span<const double> model, int n, int k_weight) {
  double b = 0.0, c = 0.0;
  for (int i = 0; i < n; ++i) {
    double w = 1.0;
    // With k_weight 0 every weight is 1; otherwise each point is weighted by x^k_weight, e.g.
    // k_weight 3 at x 10 weighs 1000.
    if (k_weight != 0) w = std::pow(x[i], k_weight);
    const double misfit = w * (model[i] - data[i]), value = w * data[i];
    b += misfit * misfit;
    c += value * value;
  }
  // The result is the weighted misfit as a percentage of the weighted data: b/c = 0.02 gives 2.
  if (c != 0.0) return 100.0 * b / c;
  // Weighted data that are all zero give 100 after the message.
  numeric::Reporter& out = numeric::reporter();
  out.console_line("*** ERROR from CALVAR");
  out.console_line("    All datapoints are equal to 0");
  out.press_return(0);
  return 100.0;
}

bool invert_normal_matrix(std::span<double> cov, int n_par, int ldc) {
  std::array<int, kMaxFree> pivots{};
  std::array<double, kMaxFree> work{};
  int info = 0;
  // A nonzero info from DGEFA reports the matrix as singular and returns before DGEI runs.
  numeric::DGEFA(cov, ldc, n_par, pivots, info);
  if (info != 0) {
    report_singular();
    return false;
  }
  numeric::DGEI(cov, ldc, n_par, pivots, work);
  // Each diagonal entry must be positive and finite; NaN fails the first test, so any such entry
  // reports the matrix as singular.
  for (int p = 0; p < n_par; ++p) {
    const double variance = cov[static_cast<std::size_t>(p) * ldc + p];
    if (!(variance > 0.0) || !std::isfinite(variance)) {
      report_singular();
      return false;
    }
  }
  return true;
}

bool CALCOV(std::span<const double> der, std::span<const double> errors, int n, int n_par,
            std::span<double> cov, int ldd, int ldc) {
  begin_normal_matrix(cov, n_par, ldc);
  // With nothing free, the cleared matrix is returned as success.
  if (n_par == 0) return true;
  for (int i = 0; i < n; ++i) {
    // Each point's weight is 1/σ²; entry (p, q), p ≥ q, accumulates the weighted product of the
    // derivatives of parameters p and q, read from der at p·ldd + i and q·ldd + i.
    const double w = 1.0 / (errors[i] * errors[i]);
    for (int p = 0; p < n_par; ++p) {
      const double wp = w * der[static_cast<std::size_t>(p) * ldd + i];
      for (int q = 0; q <= p; ++q)
        cov[static_cast<std::size_t>(q) * ldc + p] += wp * der[static_cast<std::size_t>(q) * ldd + i];
    }
  }
  fill_upper(cov, n_par, ldc);
  return invert_normal_matrix(cov, n_par, ldc);
}

bool CALCVC(std::span<const std::complex<double>> der,
            std::span<const std::complex<double>> errors, int n, int n_par,
            std::span<double> cov, int ldd, int ldc) {
  begin_normal_matrix(cov, n_par, ldc);
  if (n_par == 0) return true;
  for (int i = 0; i < n; ++i) {
    // Real and imaginary parts carry separate weights and add their own products, so the normal
    // matrix stays real.
    const double w_re = 1.0 / (errors[i].real() * errors[i].real());
    const double w_im = 1.0 / (errors[i].imag() * errors[i].imag());
    for (int p = 0; p < n_par; ++p) {
      const std::complex<double> dp = der[static_cast<std::size_t>(p) * ldd + i];
      for (int q = 0; q <= p; ++q) {
        const std::complex<double> dq = der[static_cast<std::size_t>(q) * ldd + i];
        cov[static_cast<std::size_t>(q) * ldc + p] +=
            w_re * dp.real() * dq.real() + w_im * dp.imag() * dq.imag();
      }
    }
  }
  fill_upper(cov, n_par, ldc);
  return invert_normal_matrix(cov, n_par, ldc);
}

}  // namespace fit
