// Weighted least-squares cubic spline with continuous second derivative on
// knots the caller chooses, with the banded Householder accumulation it
// uses. Single precision; errors are reported by the library's error
// routines (ermsg.h) on standard output.
#pragma once
#include <array>
#include <span>
#include <vector>

namespace numeric {

// Fits the spline with knots b (strictly increasing, b.front() <= x.front(),
// b.back() >= x.back(), at least 2, and x.size() >= b.size() + 2) to the
// points (x, y), x nondecreasing. sd[0] < 0: every point has the standard
// deviation |sd[0]|; sd[0] > 0: point i has sd[i]; 0 is refused. `w` is
// work of nw rows by 5 columns (column by column), nw >= b.size() + 4.
// Returns the status (0 success, codes 100-1100 after a report), fills
// yknot and ypknot with the value and slope at each knot (zeros after an
// error other than 1100), and sigfac with the residual norm divided by
// sqrt(max(1, points - knots - 2)). A point on an interior knot belongs to
// the interval on its left.
int SC2FIT(std::span<const float> x, std::span<const float> y, std::span<const float> sd,
           std::span<const float> b, std::span<float> w, int nw, std::span<float> yknot,
           std::span<float> ypknot, float& sigfac);

// SC2FIT's fit kept for other ordinates. Fits on the same abscissae,
// deviations, knots and work rows differ only in the right-hand side, so
// one fit records what it did to that side (the loads and the reflections
// it built on the design), its triangle and the basis at the knots; the
// fit is then made again on the right-hand side alone, to the same bits.
class RecordedSplineFit {
 public:
  // SC2FIT, with the same arguments and results. A fit that succeeds
  // (status 0) with points in the last knot interval is recorded; any
  // other leaves no record.
  int fit(std::span<const float> x, std::span<const float> y, std::span<const float> sd,
          std::span<const float> b, std::span<float> w, int nw, std::span<float> yknot,
          std::span<float> ypknot, float& sigfac);

  // Whether the recorded fit is the one SC2FIT makes on these abscissae,
  // deviations, knots and work rows (each compared bit for bit).
  bool records(std::span<const float> x, std::span<const float> sd, std::span<const float> b,
               int nw) const;

  // The recorded fit on ordinates y (one per recorded abscissa): the yknot,
  // ypknot and sigfac SC2FIT gives them, and its status, 0.
  int refit(std::span<const float> y, std::span<float> yknot, std::span<float> ypknot,
            float& sigfac);

  // Forgets the fit and keeps its space for the next.
  void clear();

 private:
  friend struct SplineFitRecorder;  // SC2FIT's side of the recording (sc2fit.cpp)

  // One thing the fit did to the right-hand side column, in turn: points
  // loaded into rows, a reflection built on the design applied to it, or
  // one built on it (1-based rows and positions).
  struct Step {
    enum Kind { kLoad, kReflect, kBuild } kind;
    int row;                        // kLoad: the row of the first point; else the row of U(1)
    int point = 0, points = 0;      // kLoad: the first point (0-based) and how many follow
    int lpivot = 0, l1 = 0, m = 0;  // the reflection's positions in U
  };

  bool recorded_ = false;
  std::vector<float> x_, sd_, b_;
  int nw_ = 0;
  std::vector<Step> steps_;
  std::vector<float> weights_;            // of each point
  std::vector<float> reflection_values_;  // of each kReflect in turn: `up`, then U(lpivot..m)
  std::vector<float> triangle_;           // rows 1..ir-1, 5 columns; the last is the right side
  int ir_ = 0, ip_ = 0;
  std::vector<std::array<double, 4>> knot_basis_;  // values, then slopes, at each knot
  std::vector<float> right_side_, coefficients_;
};

// Sequential accumulation of a banded least-squares problem (Lawson and
// Hanson): adds the mt rows stored in g from row ir on, whose first nonzero
// column is jt, to the triangle of band width nb by Householder
// reflections. g has ldg rows and nb + 1 columns (the last the right-hand
// side); ir and ip (first column of the triangle's band) are kept by the
// caller between calls; rows and columns are 1-based. ierr2 is 0 or the
// number of the error reported (3 is reported and the accumulation goes on;
// a call with ir > 1 and ierr2 already set ends the program).
void SBACC(std::span<float> g, int ldg, int nb, int& ir, int mt, int jt, int& ip, int& ierr2);

// Mode 1: copies the first n right-hand sides of the accumulated triangle
// into x, returns in rnorm the norm of the rest (rows n+1 to ir-1) and
// solves the triangle for the n unknowns. ierr3 is 0, or the index of a
// zero diagonal element after its report.
void SBSOL(int mode, std::span<float> g, int ldg, int nb, int ir, int ip, std::span<float> x,
           int n, float& rnorm, int& ierr3);

}  // namespace numeric
