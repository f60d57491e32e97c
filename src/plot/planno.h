// Annotation marks over a finished graph: coloured markers and lines.
#pragma once
#include <span>

namespace plot {

// An annotation record is ten single-precision words, seven used:
// kind (1 marker, 2 line, else nothing), colour code (1 black, 2 red,
// 3 blue, 4 green), marker number or line type, then x1, y1 and x2, y2 in
// plot units. Record i starts 10 words after record i-1.
inline constexpr int kAnnotationWords = 10;
namespace ann {
inline constexpr int kKind = 0;
inline constexpr int kColour = 1;
inline constexpr int kStyle = 2;
inline constexpr int kX1 = 3, kY1 = 4, kX2 = 5, kY2 = 6;
}  // namespace ann

// Draws annotation records 1..count of `records` over the current graph.
// Points below graphics y 0.1 are raised to it, so marks under the data
// range stay at the bottom of the drawing. Nothing for count <= 0.
void PLANNO(std::span<const float> records, int count);

// Graphics position of plot point (xp, yp) as PLANNO places it.
void annotation_point(float xp, float yp, float& xg, float& yg);

}  // namespace plot
