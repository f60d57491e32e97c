// Householder reflections for least-squares solvers.
//
// A reflection maps the vector made of the pivot element U(lpivot) and the
// elements U(l1..m) onto a multiple of the pivot position. Mode 1 builds it
// (U(lpivot) becomes the new pivot value v, `up` the remaining part of the
// reflection vector) and applies it; mode 2 applies one built before. All
// positions are counted from 1 as in the matrices' own index: u[0] is U(1).
// Nothing happens when lpivot <= 0, lpivot >= l1 or l1 > m.
#pragma once
#include <span>

namespace numeric {

// Builds or applies the reflection on `u` (contiguous) and applies it to
// `ncc` vectors of `c`, vector j starting at c[j·ldc], each contiguous.
void DHTCC(int mode, int lpivot, int l1, int m, std::span<double> u, double& up,
           std::span<double> c, int ldc, int ncc);

// Single-precision twin of DHTCC.
void SHTCC(int mode, int lpivot, int l1, int m, std::span<float> u, float& up,
           std::span<float> c, int ldc, int ncc);

// As DHTCC with general strides: element i of `u` at u[(i-1)·(u_contiguous
// ? 1 : iue)]; the `ncv` vectors of `c` either contiguous and `ice` apart
// (c_contiguous) or with their elements `ice` apart and the vectors side
// by side (element i of vector j at c[(i-1)·ice + j]).
void DHTGEN(int mode, int lpivot, int l1, int m, std::span<double> u, int iue,
            bool u_contiguous, double& up, std::span<double> c, int ice, int ncv,
            bool c_contiguous);

}  // namespace numeric
