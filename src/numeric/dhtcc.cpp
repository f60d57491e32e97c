#include "numeric/dhtcc.h"

#include <cblas.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace numeric {
namespace {

// The reflections of the banded spline fits work on vectors of four or
// five elements, where a call into BLAS and its scaling of the norm cost
// more than the arithmetic. Vectors up to kShortVector elements are done
// here with reference BLAS's own arithmetic in its order (so the results
// are the same to the bit); longer ones go to BLAS.
constexpr int kShortVector = 32;

// Blue's scaled sum of squares as reference BLAS's xNRM2 forms it: the
// squares of elements beyond `big` are scaled down by `scale_big`, those
// below `small` up by `scale_small`, the rest summed as they are.
template <typename Real>
struct BlueConstants;
template <>
struct BlueConstants<float> {  // 2^-63, 2^52, 2^75, 2^-76
  static constexpr float small = 0x1p-63f, big = 0x1p52f, scale_small = 0x1p75f, scale_big = 0x1p-76f;
};
template <>
struct BlueConstants<double> {  // 2^-511, 2^486, 2^537, 2^-538
  static constexpr double small = 0x1p-511, big = 0x1p486, scale_small = 0x1p537, scale_big = 0x1p-538;
};

template <typename Real>
Real short_norm(int n, const Real* x, int step) {
  using C = BlueConstants<Real>;
  if (n <= 0) return 0;
  if (n == 1) {
    // One element of the unscaled range, as beyond the pivot of every row
    // the banded fits add: its square is a normal number, and the root of
    // a correctly rounded square is the element itself in binary
    // arithmetic, so the sum and the root below would give it back.
    const Real ax = std::fabs(*x);
    if (ax >= C::small && ax <= C::big) return ax;
  }
  Real sum_small = 0, sum_medium = 0, sum_big = 0;
  bool not_big = true;
  const Real* element = step < 0 ? x - static_cast<std::ptrdiff_t>(n - 1) * step : x;
  for (int i = 0; i < n; ++i, element += step) {
    const Real ax = std::fabs(*element);
    if (ax > C::big) {
      sum_big += (ax * C::scale_big) * (ax * C::scale_big);
      not_big = false;
    } else if (ax < C::small) {
      if (not_big) sum_small += (ax * C::scale_small) * (ax * C::scale_small);
    } else {
      sum_medium += ax * ax;
    }
  }
  Real scale = 1, sum = sum_medium;
  const bool medium = sum_medium > 0 || sum_medium != sum_medium;
  if (sum_big > 0) {
    if (medium) sum_big += (sum_medium * C::scale_big) * C::scale_big;
    scale = 1 / C::scale_big;
    sum = sum_big;
  } else if (sum_small > 0) {
    if (medium) {
      const Real root_medium = std::sqrt(sum_medium);
      const Real root_small = std::sqrt(sum_small) / C::scale_small;
      const Real low = std::min(root_medium, root_small), high = std::max(root_medium, root_small);
      scale = 1;
      sum = high * high * (1 + (low / high) * (low / high));
    } else {
      scale = 1 / C::scale_small;
      sum = sum_small;
    }
  }
  return scale * std::sqrt(sum);
}

double euclidean_norm(int n, const double* x, int step) {
  return n <= kShortVector ? short_norm(n, x, step) : cblas_dnrm2(n, x, step);
}
float euclidean_norm(int n, const float* x, int step) {
  return n <= kShortVector ? short_norm(n, x, step) : cblas_snrm2(n, x, step);
}

// Reference BLAS sums the products in order, starting from the first
// element (the last with a negative step).
template <typename Real>
Real short_dot(int n, const Real* x, int x_step, const Real* y, int y_step) {
  Real sum = 0;
  if (x_step < 0) x -= static_cast<std::ptrdiff_t>(n - 1) * x_step;
  if (y_step < 0) y -= static_cast<std::ptrdiff_t>(n - 1) * y_step;
  for (int i = 0; i < n; ++i, x += x_step, y += y_step) sum += *x * *y;
  return sum;
}
double dot(int n, const double* x, int x_step, const double* y, int y_step) {
  return n <= kShortVector ? short_dot(n, x, x_step, y, y_step) : cblas_ddot(n, x, x_step, y, y_step);
}
float dot(int n, const float* x, int x_step, const float* y, int y_step) {
  return n <= kShortVector ? short_dot(n, x, x_step, y, y_step) : cblas_sdot(n, x, x_step, y, y_step);
}

template <typename Real>
void short_add_multiple(int n, Real s, const Real* x, int x_step, Real* y, int y_step) {
  if (n <= 0 || s == 0) return;
  if (x_step < 0) x -= static_cast<std::ptrdiff_t>(n - 1) * x_step;
  if (y_step < 0) y -= static_cast<std::ptrdiff_t>(n - 1) * y_step;
  for (int i = 0; i < n; ++i, x += x_step, y += y_step) *y += s * *x;
}
void add_multiple(int n, double s, const double* x, int x_step, double* y, int y_step) {
  if (n <= kShortVector)
    short_add_multiple(n, s, x, x_step, y, y_step);
  else
    cblas_daxpy(n, s, x, x_step, y, y_step);
}
void add_multiple(int n, float s, const float* x, int x_step, float* y, int y_step) {
  if (n <= kShortVector)
    short_add_multiple(n, s, x, x_step, y, y_step);
  else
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
  if (tail == 1) {
    // One element beyond the pivot, as in every row the banded fits add:
    // the loop below with its one-element dot product and update written
    // out, the same operations in the same order.
    const Real u_tail = U(l1);
    for (int j = 0; j < count; ++j) {
      Real* vector = c + j * vector_step;
      Real& c_pivot = vector[static_cast<std::ptrdiff_t>(lpivot - 1) * element_step];
      Real& c_tail = vector[static_cast<std::ptrdiff_t>(l1 - 1) * element_step];
      Real product = 0;
      product += c_tail * u_tail;
      const Real s = (c_pivot * up + product) / b;
      if (s == 0) continue;
      c_pivot += s * up;
      c_tail += s * u_tail;
    }
    return;
  }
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
