// Levenberg-Marquardt least squares that keeps every parameter between a
// lower and an upper bound.
#pragma once
#include <functional>
#include <span>

// Lives in its own namespace: MINPACK, which we link, exports an unbounded
// driver of the same name.
namespace numeric::bounded {

// The residuals f(x) of the fit. Called with flag 1 (a start or trial
// point) or 2 (a point of the difference Jacobian) to fill `fvec` at `x`,
// and with flag 0 for a printing call (x and fvec are then the current
// point and its residuals and must be left alone). Setting `flag` negative
// stops the minimisation.
using ResidualFunction =
    std::function<void(int m, int n, std::span<const double> x, std::span<double> fvec, int& flag)>;

// Minimises the sum of squares of the m residuals in the n parameters `x`
// by MINPACK's Levenberg-Marquardt method (trust region, forward-difference
// Jacobian, column scaling `diag`), with one change: every trial point is
// moved into [lower, upper] before it is evaluated (the start point and the
// difference steps are used as they are). On return x is the last accepted
// point and fvec its residuals; info is the termination code:
//   < 0 fcn set the flag negative; 0 improper input (nothing evaluated);
//   1 ftol reached on the sum of squares; 2 xtol on the parameters; 3 both;
//   4 gtol on the gradient; 5 maxfev calls of fcn; 6, 7, 8 ftol, xtol, gtol
//   too small for machine precision.
// nfev counts the calls with flag 1 or 2. fjac (ldfjac by n) holds the last
// Jacobian's R above the diagonal and its Householder vectors below, ipvt
// (1-based) its column permutation, qtf the first n elements of Qᵀ·fvec.
// mode 2: diag supplied (all > 0); otherwise set from the Jacobian.
// nprint > 0: a printing call every nprint iterations and at the end.
void lmdif(const ResidualFunction& fcn, int m, int n, std::span<double> x,
           std::span<const double> lower, std::span<const double> upper, std::span<double> fvec,
           double ftol, double xtol, double gtol, int maxfev, double epsfcn,
           std::span<double> diag, int mode, double factor, int nprint, int& info, int& nfev,
           std::span<double> fjac, int ldfjac, std::span<int> ipvt, std::span<double> qtf,
           std::span<double> wa1, std::span<double> wa2, std::span<double> wa3,
           std::span<double> wa4);

}  // namespace numeric::bounded
