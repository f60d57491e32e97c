// Repair of bad points and jumps in MuX minus pre-edge: the values that
// replace a run of bad points, the height of a step, and the correction
// list of the .INI header that records them.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace reduction {

// A run of bad points and the good points around it, as 0-based
// positions in x = E - E0 (eV, ascending) and y = MuX minus pre-edge:
// bad points first..last, good points first - left .. first - 1 and
// last + 1 .. last + right (left, right >= 1, inside the arrays).
struct BadRun {
  int first = 0, last = 0;
  int left = 1, right = 1;
};

// The values of the bad points from the interpolating cubic spline through
// the good points (SPLCOF): each bad point takes the spline piece between
// the last good point on the left and the first on the right. With two
// good points on each side that piece is the cubic through all four.
std::vector<float> spline_repair(std::span<const float> x, std::span<const float> y, const BadRun& run);

// The highest polynomial order the repair offers for `good` good points:
// min(4, (good - 2) / 2), and 1 when that is below 2.
int highest_repair_order(int good);

// The values of the bad points from the least-squares polynomial of
// `order` (1..4) through the good points, in t = x / (largest |x| of the
// good points): the normal equations, summed in double, solved by DCHOL
// with tolerance 0. The scale changes no fitted value; it keeps the sums
// finite where the middle bad point holds the edge (x = 0). `singular` is
// set when the factorisation failed; the values stand as computed.
struct PolynomialRepair {
  std::vector<float> values;
  bool singular = false;
};
PolynomialRepair polynomial_repair(std::span<const float> x, std::span<const float> y, const BadRun& run,
                                   int order);

// The height of a step after point `njump` (1-based, 1..n-1) of x, y:
// lines of one common slope through points max(1, njump - 1) .. njump and
// njump + 1 .. min(n, njump + 2), each with its own offset, solved from
// the 3 by 3 normal equations in single precision by SCHOL with tolerance
// 0. height = right offset - left offset; `singular` as above.
struct JumpFit {
  float height = 0.0f;
  bool singular = false;
};
JumpFit jump_fit(std::span<const float> x, std::span<const float> y, int njump);

// The correction list of a measurement: `count` entries of `points` and
// `values` (the header's 50 slots each). A point > 0 is replaced by its
// value; a point q <= 0 is a jump: the value is subtracted from every
// point after -q.
struct CorrectionList {
  std::span<std::int32_t> points;
  std::span<float> values;
  std::int32_t& count;
};

// Appends one entry; false (nothing changed) when the list is full.
bool append_correction(const CorrectionList& list, std::int32_t point, float value);

// Renumbers the list after points first .. first + removed - 1 (1-based)
// were thrown away, so that every kept point keeps its corrected value:
// later replaced points move down by `removed`, replaced points that were
// thrown away lose their entry, and a jump after point q >= first moves
// to max(first - 1, q - removed). Freed slots are cleared.
void renumber_corrections(const CorrectionList& list, int first, int removed);

// Removes the values first .. first + removed - 1 (1-based) of the first
// n values of `column`; later values move down and the freed tail is 0.
void remove_points(std::span<float> column, int n, int first, int removed);

}  // namespace reduction
