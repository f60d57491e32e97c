#include "numeric/dhtcc.h"

#include <cblas.h>

#include <cstddef>

namespace numeric {
namespace {

double euclidean_norm(int n, const double* x, int step) { return cblas_dnrm2(n, x, step); }
float euclidean_norm(int n, const float* x, int step) { return cblas_snrm2(n, x, step); }
double dot(int n, const double* x, int x_step, const double* y, int y_step) {
  return cblas_ddot(n, x, x_step, y, y_step);
}
float dot(int n, const float* x, int x_step, const float* y, int y_step) {
  return cblas_sdot(n, x, x_step, y, y_step);
}
void add_multiple(int n, double s, const double* x, int x_step, double* y, int y_step) {
  cblas_daxpy(n, s, x, x_step, y, y_step);
}
void add_multiple(int n, float s, const float* x, int x_step, float* y, int y_step) {
  cblas_saxpy(n, s, x, x_step, y, y_step);
}

// The reflection on `u` (elements `u_step` apart) applied to `count`
// vectors of `c`, vector j starting at c[j·vector_step] with its elements
// `element_step` apart. Positions are 1-based.
template <typename Real>
void reflect(int mode, int lpivot, int l1, int m, Real* u, int u_step, Real& up, Real* c,
             int element_step, std::ptrdiff_t vector_step, int count) {
  if (lpivot <= 0 || lpivot >= l1 || l1 > m) return;
  auto U = [&](int i) -> Real& { return u[static_cast<std::ptrdiff_t>(i - 1) * u_step]; };
  const int tail = m - l1 + 1;
  if (mode == 1) {
    // v = |(U(lpivot), U(l1..m))|, of the sign opposite to U(lpivot).
    const Real pair[2] = {U(lpivot), euclidean_norm(tail, &U(l1), u_step)};
    Real v = euclidean_norm(2, pair, 1);
    if (U(lpivot) > 0) v = -v;
    up = U(lpivot) - v;
    U(lpivot) = v;
  }
  if (count <= 0) return;
  const Real b = up * U(lpivot);
  if (b == 0) return;  // the reflection is the identity
  for (int j = 0; j < count; ++j) {
    Real* vector = c + j * vector_step;
    auto C = [&](int i) -> Real& {
      return vector[static_cast<std::ptrdiff_t>(i - 1) * element_step];
    };
    const Real s = (C(lpivot) * up + dot(tail, &C(l1), element_step, &U(l1), u_step)) / b;
    if (s == 0) continue;
    C(lpivot) += s * up;
    add_multiple(tail, s, &U(l1), u_step, &C(l1), element_step);
  }
}

}  // namespace

void DHTCC(int mode, int lpivot, int l1, int m, std::span<double> u, double& up,
           std::span<double> c, int ldc, int ncc) {
  reflect(mode, lpivot, l1, m, u.data(), 1, up, c.data(), 1, ldc, ncc);
}

void SHTCC(int mode, int lpivot, int l1, int m, std::span<float> u, float& up,
           std::span<float> c, int ldc, int ncc) {
  reflect(mode, lpivot, l1, m, u.data(), 1, up, c.data(), 1, ldc, ncc);
}

void DHTGEN(int mode, int lpivot, int l1, int m, std::span<double> u, int iue,
            bool u_contiguous, double& up, std::span<double> c, int ice, int ncv,
            bool c_contiguous) {
  reflect(mode, lpivot, l1, m, u.data(), u_contiguous ? 1 : iue, up, c.data(),
          c_contiguous ? 1 : ice, c_contiguous ? ice : 1, ncv);
}

}  // namespace numeric
