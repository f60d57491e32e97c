// Not-a-knot interpolating cubic splines in breakpoint form: set-up.
//
// The coefficients of interval i = [x_i, x_{i+1}] (0-based) are
// coef[4i .. 4i+3] = M_i/(6h), M_{i+1}/(6h), y_i/h - M_i h/6,
// y_{i+1}/h - M_{i+1} h/6, with h = x_{i+1} - x_i and M the second
// derivatives of the spline; CSDER/DCSDER (csder.h) evaluate them.
#pragma once
#include <span>

namespace numeric {

// Spline through the points (xs, ys), xs strictly ascending, into `breaks`
// (a copy of xs) and `coef` (4 values per point, the last four 0). Two
// equal neighbouring abscissae are fatal: an error box naming both points,
// then the program ends. Four points or more give the not-a-knot spline,
// three the parabola and two the straight line through them.
void CSAKM(std::span<const float> xs, std::span<const float> ys, std::span<float> breaks,
           std::span<float> coef);

// Double-precision member of CSAKM; a repeated abscissa is reported in the
// console window before the program ends.
void DCSAKM(std::span<const double> xs, std::span<const double> ys, std::span<double> breaks,
            std::span<double> coef);

// The coefficients alone, without the abscissa check (see the top of this
// file); the arithmetic runs in double precision for both members.
void CSPCOF(std::span<const float> xs, std::span<const float> ys, std::span<float> coef);
void DCSPCOF(std::span<const double> xs, std::span<const double> ys, std::span<double> coef);

// The transpose of sampling that spline: sampling the spline through
// (xs, ys) at the abscissae ts (a t outside xs giving 0, as the
// transforms take it) is linear in ys; `out` (one value per point of xs)
// receives its transpose applied to `weights` (one per t), that is
// out_i = sum over t of weight_t times the spline through the unit
// vector e_i at t. What a datum does to a sampled spline, for every
// datum at once.
void spline_sampling_transposed(std::span<const double> xs, std::span<const double> ts,
                                std::span<const double> weights, std::span<double> out);

// DCSAKM for `n_curves` curves stored side by side: column j of xs, ys and
// brk starts at j * column_length, the coefficients of curve j at
// 4 * j * column_length; curve j has n_points[j] points.
void MCSAKM(int column_length, int n_curves, std::span<const int> n_points,
            std::span<const double> xs, std::span<const double> ys, std::span<double> brk,
            std::span<double> coef);

}  // namespace numeric
