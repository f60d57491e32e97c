// The figures by which a fit is judged: chi-square, reduced chi-square,
// goodness of an R-space fit, independent points, the probability Q,
// the relative misfit and the covariance of the fitted parameters.
#pragma once
#include <complex>
#include <limits>
#include <span>

namespace fit {

// Leading dimension of every covariance matrix: the most free parameters
// of one fit.
inline constexpr int kMaxFree = 16;

// A figure of merit the fit could not compute (no degrees of freedom):
// not a number, so that it is never taken for a perfect fit; the report
// and the tables write it as "undefined".
inline constexpr double kUndefinedFigure = std::numeric_limits<double>::quiet_NaN();

// Σ ((D(i) − M(i)) / S(i))² over the first n points; n <= 0 gives 0.
double CHISQ(int n, std::span<const double> data, std::span<const double> model,
             std::span<const double> errors);

// Reduced chi-square of a k-space fit: CHISQ · NIDP / ((NIDP − NPAR)·n).
// n <= 0 or NIDP <= NPAR (no degrees of freedom): "*** ERROR from RCHISQ"
// with the numbers, a pause, and kUndefinedFigure.
double RCHISQ(int n_par, double n_idp, int n, std::span<const double> data,
              std::span<const double> model, std::span<const double> errors);

// Goodness of an R-space fit from the complex data and model transforms
// and the error pairs W (real part: error of Re, imaginary part: of Im):
//   NIDP / ((NIDP − NPAR)·n) · Σ ½ [(ΔRe/W_re)² + (ΔIm/W_im)²],
// about 1 when the errors are the true ones. No degrees of freedom: as
// RCHISQ (naming RCHISZ), kUndefinedFigure.
double RCHISZ(int n_par, double n_idp, int n, std::span<const std::complex<double>> data,
              std::span<const std::complex<double>> model,
              std::span<const std::complex<double>> errors);

// Independent points of the fitted ranges (k in 1/Å, R in Å):
// 2·(kmax − kmin)·(rmax − rmin)/π + 1, and 1 more when rmin > 0.
double CALNID(double kmin, double kmax, double rmin, double rmax);

// Probability that a chi-square of nu degrees of freedom exceeds chi2:
// Q(nu/2, chi2/2). nu < 0.5: three console lines, a pause, and 1.
double CALQ(double chi2, double nu);

// Relative misfit in percent, 100·Σ(w(M − D))²/Σ(wD)² with w = x^kw over
// the first n points. All data 0: two console lines, a pause, and 100.
double CALVAR(std::span<const double> x, std::span<const double> data,
              std::span<const double> model, int n, int k_weight);

// Covariance of n_par fitted parameters: the inverse of the normal matrix
// Σ_i DER(i,p)·DER(i,q)/S(i)² (der column by column with leading
// dimension ldd; cov ldc by ldc, column by column). ldc other than 16 ends
// the program after three console lines. A singular normal matrix (a zero
// pivot, or a non-positive variance after the inversion) writes two
// console lines and returns false: no deviations or correlations follow.
bool CALCOV(std::span<const double> der, std::span<const double> errors, int n, int n_par,
            std::span<double> cov, int ldd, int ldc);

// CALCOV for complex derivative columns and error pairs: the normal matrix
// Σ_i [Re d_p Re d_q / W_re² + Im d_p Im d_q / W_im²]. Same messages,
// naming CALCOV.
bool CALCVC(std::span<const std::complex<double>> der,
            std::span<const std::complex<double>> errors, int n, int n_par,
            std::span<double> cov, int ldd, int ldc);

// Inverts the symmetric normal matrix in cov (lower and upper filled) in
// place, with CALCOV's checks and messages; false when it is singular.
bool invert_normal_matrix(std::span<double> cov, int n_par, int ldc);

}  // namespace fit
