// Interpolating cubic spline of Forsythe, Malcolm and Moler in Taylor form,
// used by the deglitching, edge and background steps.
#pragma once
#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace numeric {

// Taylor coefficients of the spline through (xs, ys), xs ascending: on
// [x_i, x_{i+1}] S(x) = y_i + d (b_i + d (c_i + d d_i)), d = x - x_i. The
// end cubics take the third derivatives of the cubics through the first and
// the last four points. Two points give the straight line, fewer nothing.
// From 1002 points on, the first sweep writes one trace line per interior
// point to the process's standard output (not the console window, where
// the background and edge steps would flood it at every recompute).
inline constexpr std::size_t kTracedPoints = 1002;
void SPLCOF(std::span<const float> xs, std::span<const float> ys, std::span<float> b,
            std::span<float> c, std::span<float> d);

// SPLCOF in parts, for a caller that interpolates on the same abscissae
// again and again: the trace lines it writes for xs (none below
// kTracedPoints points), kept in `lines` (whose strings are reused) or
// written, and the coefficients without writing them.
void splcof_trace(std::span<const float> xs, std::vector<std::string>& lines);
void write_splcof_trace(std::span<const float> xs);
void splcof_untraced(std::span<const float> xs, std::span<const float> ys, std::span<float> b,
                     std::span<float> c, std::span<float> d);

// Value at u of the spline made by SPLCOF; below the first point the first
// cubic is extended, above the last point the last one.
float SPLVAL(float u, std::span<const float> xs, std::span<const float> ys,
             std::span<const float> b, std::span<const float> c, std::span<const float> d);

}  // namespace numeric
