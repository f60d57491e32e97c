/*
 * Fits parameters by a Levenberg-Marquardt loop assembled from MINPACK pieces (fdjac2, qrfac,
 * lmpar, enorm), changing only how trial points are made: each is clamped into [lower, upper].
 * Each outer pass builds a forward-difference Jacobian at x, factors it, tests the gradient and
 * sets the scaling. Inner passes then try steps until one is accepted. The lambdas share `flag`,
 * `info` and `nfev` with the body, and the four work arrays change roles between steps.
 */
#include "numeric/lmdif.h"

#include <cminpack.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <exception>

namespace numeric::bounded {
namespace {

// MINPACK's constants of the trust-region update.
constexpr double kP1 = 0.1, kP25 = 0.25, kP5 = 0.5, kP75 = 0.75, kP0001 = 1.0e-4;

// What MINPACK's difference Jacobian calls: our residual function, and
// whatever it threw, kept until MINPACK's C code has returned (an
// exception must not unwind through C frames).
struct ResidualCall {
  const ResidualFunction& fcn;
  std::exception_ptr thrown;
};

// Passed to fdjac2 as its C callback; the flag fcn leaves is returned, so a negative one makes
// fdjac2 return early. An exception becomes -1 and is kept in `call.thrown` for lmdif to rethrow
// once MINPACK has returned.
int call_residuals(void* context, int m, int n, const double* x, double* fvec, int iflag) {
  auto& call = *static_cast<ResidualCall*>(context);
  int flag = iflag;
  try {
    call.fcn(m, n, std::span<const double>(x, n), std::span<double>(fvec, m), flag);
  } catch (...) {
    call.thrown = std::current_exception();
    return -1;
  }
  return flag;
}

// Only diag's first n entries are checked, and only in mode 2, where the caller supplies them.
bool input_is_improper(int m, int n, double ftol, double xtol, double gtol, int maxfev,
                       std::span<const double> diag, int mode, double factor, int ldfjac) {
  if (n <= 0 || m < n || ldfjac < m || ftol < 0.0 || xtol < 0.0 || gtol < 0.0 || maxfev <= 0 ||
      factor <= 0.0) {
    return true;
  }
  return mode == 2 && std::any_of(diag.begin(), diag.begin() + n, [](double d) { return d <= 0.0; });
}

}  // namespace

void lmdif(const ResidualFunction& fcn, int m, int n, std::span<double> x,
           std::span<const double> lower, std::span<const double> upper, std::span<double> fvec,
           double ftol, double xtol, double gtol, int maxfev, double epsfcn,
           std::span<double> diag, int mode, double factor, int nprint, int& info, int& nfev,
           std::span<double> fjac, int ldfjac, std::span<int> ipvt, std::span<double> qtf,
           std::span<double> wa1, std::span<double> wa2, std::span<double> wa3,
           std::span<double> wa4) {
  const double epsmch = dpmpar(1);
  info = 0;
  nfev = 0;
  int flag = 0;
  // The flag is stored before the call so fcn can read it and set it negative; every caller tests
  // `flag` afterwards.
  auto evaluate = [&](std::span<const double> at, std::span<double> into, int with_flag) {
    flag = with_flag;
    fcn(m, n, at, into, flag);
  };
  // Column-major: column j starts at j * ldfjac.
  auto J = [&](int i, int j) -> double& { return fjac[static_cast<std::size_t>(j) * ldfjac + i]; };

  // A negative flag from fcn wins over any info already set; the flag is then reset to 0 for the
  // printing call at the last accepted x.
  auto finish = [&] {
    if (flag < 0) info = flag;
    flag = 0;
    if (nprint > 0) evaluate(x, fvec, 0);
  };

  if (input_is_improper(m, n, ftol, xtol, gtol, maxfev, diag, mode, factor, ldfjac)) {
    finish();
    return;
  }
  // Checked only after the input test, because the sizes follow from m, n and ldfjac.
  assert(x.size() >= std::size_t(n) && lower.size() >= std::size_t(n) &&
         upper.size() >= std::size_t(n) && fvec.size() >= std::size_t(m) &&
         diag.size() >= std::size_t(n) && ipvt.size() >= std::size_t(n) &&
         qtf.size() >= std::size_t(n) && wa1.size() >= std::size_t(n) &&
         wa2.size() >= std::size_t(n) && wa3.size() >= std::size_t(n) &&
         wa4.size() >= std::size_t(m) &&
         fjac.size() >= static_cast<std::size_t>(ldfjac) * (n - 1) + m);

  // The start point is evaluated unclamped.
  evaluate(x, fvec, 1);
  nfev = 1;
  if (flag < 0) return finish();
  double fnorm = enorm(m, fvec.data());

  double par = 0.0, delta = 0.0, xnorm = 0.0;
  int iter = 1;
  for (;;) {
    // Forward-difference Jacobian at x. MINPACK steps x itself and leaves
    // the stepped component behind when fcn stops it, so x is kept in wa3
    // to return the last accepted point in every case.
    std::copy_n(x.begin(), n, wa3.begin());
    ResidualCall call{fcn, nullptr};
    flag = fdjac2(call_residuals, &call, m, n, x.data(), fvec.data(), fjac.data(), ldfjac, epsfcn,
                  wa4.data());
    // Counts all n difference steps, even when fdjac2 stopped early.
    nfev += n;
    if (call.thrown) {
      std::copy_n(wa3.begin(), n, x.begin());
      std::rethrow_exception(call.thrown);
    }
    if (flag < 0) {
      std::copy_n(wa3.begin(), n, x.begin());
      return finish();
    }

    if (nprint > 0) {
      flag = 0;
      // Prints on iterations 1, 1 + nprint, and so on: with nprint 3, iterations 1, 4 and 7.
      if ((iter - 1) % nprint == 0) {
        evaluate(x, fvec, 0);
        if (flag < 0) return finish();
      }
    }

    // Pivoted QR: wa1 receives R's diagonal, wa2 the Jacobian's column norms, and wa3 is scratch.
    qrfac(m, n, fjac.data(), ldfjac, 1, ipvt.data(), n, wa1.data(), wa2.data(), wa3.data());

    if (iter == 1) {
      if (mode != 2) {
        // A zero column norm becomes 1 so that no parameter gets a zero scale.
        for (int j = 0; j < n; ++j) diag[j] = wa2[j] == 0.0 ? 1.0 : wa2[j];
      }
      for (int j = 0; j < n; ++j) wa3[j] = diag[j] * x[j];
      xnorm = enorm(n, wa3.data());
      // Initial radius is factor·‖diag·x‖; at x = 0 it is factor itself.
      delta = factor * xnorm;
      if (delta == 0.0) delta = factor;
    }

    // qtf = first n elements of Qᵀ·fvec; R's diagonal back into fjac.
    std::copy_n(fvec.begin(), m, wa4.begin());
    for (int j = 0; j < n; ++j) {
      if (J(j, j) != 0.0) {
        double sum = 0.0;
        for (int i = j; i < m; ++i) sum += J(i, j) * wa4[i];
        const double temp = -sum / J(j, j);
        for (int i = j; i < m; ++i) wa4[i] += J(i, j) * temp;
      }
      J(j, j) = wa1[j];
      qtf[j] = wa4[j];
    }

    // Scaled gradient: the largest cosine between fvec and a column.
    double gnorm = 0.0;
    if (fnorm != 0.0) {
      for (int j = 0; j < n; ++j) {
        // ipvt is 1-based, so l is the original column of pivoted column j.
        const int l = ipvt[j] - 1;
        if (wa2[l] != 0.0) {
          double sum = 0.0;
          for (int i = 0; i <= j; ++i) sum += J(i, j) * (qtf[i] / fnorm);
          gnorm = std::max(gnorm, std::fabs(sum / wa2[l]));
        }
      }
    }
    if (gnorm <= gtol) info = 4;
    if (info != 0) return finish();

    if (mode != 2) {
      // With computed scaling, diag never shrinks between iterations.
      for (int j = 0; j < n; ++j) diag[j] = std::max(diag[j], wa2[j]);
    }

    double ratio = 0.0;
    do {
      lmpar(n, fjac.data(), ldfjac, ipvt.data(), diag.data(), qtf.data(), delta, &par,
            wa1.data(), wa2.data(), wa3.data(), wa4.data());
      for (int j = 0; j < n; ++j) {
        // lmpar leaves the negated step; wa1 becomes the step, wa2 the trial point and wa3 the
        // scaled step.
        wa1[j] = -wa1[j];
        wa2[j] = x[j] + wa1[j];
        wa3[j] = diag[j] * wa1[j];
      }
      // The bounds: move the trial point inside and shorten its step. Both
      // tests are strict, so a point on a bound (or a NaN) stays.
      for (int j = 0; j < n; ++j) {
        bool moved = false;
        // Example: x = 1, step -3, lower 0 gives wa2 = 0 and wa1 = -1.
        if (lower[j] > wa2[j]) {
          wa2[j] = lower[j];
          moved = true;
        } else if (wa2[j] > upper[j]) {
          wa2[j] = upper[j];
          moved = true;
        }
        if (moved) {
          wa1[j] = wa2[j] - x[j];
          wa3[j] = diag[j] * wa1[j];
        }
      }
      const double pnorm = enorm(n, wa3.data());
      // On the first pass the radius is cut to the clamped step's scaled length.
      if (iter == 1) delta = std::min(delta, pnorm);

      evaluate(wa2, wa4, 1);
      ++nfev;
      if (flag < 0) return finish();
      const double fnorm1 = enorm(m, wa4.data());

      double actred = -1.0;
      // Stays -1 when fnorm1 is at least ten times fnorm. For fnorm 2 and fnorm1 1, actred = 1 -
      // 0.25 = 0.75.
      if (kP1 * fnorm1 < fnorm) actred = 1.0 - (fnorm1 / fnorm) * (fnorm1 / fnorm);

      // Predicted reduction and directional derivative of the (clamped) step.
      for (int j = 0; j < n; ++j) {
        wa3[j] = 0.0;
        const double temp = wa1[ipvt[j] - 1];
        for (int i = 0; i <= j; ++i) wa3[i] += J(i, j) * temp;
      }
      const double temp1 = enorm(n, wa3.data()) / fnorm;
      const double temp2 = std::sqrt(par) * pnorm / fnorm;
      // Predicted reduction of the clamped step: the first term uses R times the permuted step,
      // the second the Levenberg term.
      const double prered = temp1 * temp1 + temp2 * temp2 / kP5;
      const double dirder = -(temp1 * temp1 + temp2 * temp2);
      // A zero prediction gives ratio 0, so the step is rejected.
      ratio = prered != 0.0 ? actred / prered : 0.0;

      // Poor agreement: temp lies in [0.1, 0.5]. A nonnegative actred halves delta, and par grows
      // by 1/temp.
      if (ratio <= kP25) {
        double temp = actred >= 0.0 ? kP5 : kP5 * dirder / (dirder + kP5 * actred);
        if (kP1 * fnorm1 >= fnorm || temp < kP1) temp = kP1;
        delta = temp * std::min(delta, pnorm / kP1);
        par /= temp;
      } else if (par == 0.0 || ratio >= kP75) {
        delta = pnorm / kP5;
        par = kP5 * par;
      }

      // Accepts the step; wa2 is reused for diag·x to get the new xnorm.
      if (ratio >= kP0001) {
        for (int j = 0; j < n; ++j) {
          x[j] = wa2[j];
          wa2[j] = diag[j] * x[j];
        }
        std::copy_n(wa4.begin(), m, fvec.begin());
        xnorm = enorm(n, wa2.data());
        fnorm = fnorm1;
        ++iter;
      }

      // These tests use the last step even when it was rejected.
      const bool sum_converged = std::fabs(actred) <= ftol && prered <= ftol && kP5 * ratio <= 1.0;
      if (sum_converged) info = 1;
      if (delta <= xtol * xnorm) info = 2;
      if (sum_converged && info == 2) info = 3;
      if (info != 0) return finish();

      // Later tests overwrite earlier ones, so for example 8 replaces 5 when both hold.
      if (nfev >= maxfev) info = 5;
      if (std::fabs(actred) <= epsmch && prered <= epsmch && kP5 * ratio <= 1.0) info = 6;
      if (delta <= epsmch * xnorm) info = 7;
      if (gnorm <= epsmch) info = 8;
      if (info != 0) return finish();
    } while (ratio < kP0001);
  }
}

}  // namespace numeric::bounded
