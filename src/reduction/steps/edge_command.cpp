// Edge Position: the edge energy E0 of a pre-edge-subtracted measurement,
// found, picked or typed with a rescale of the energy axis.
#include <cmath>
#include <string>
#include <vector>

#include "core/blocks/capacity.h"
#include "core/blocks/eqini.h"
#include "core/console/askint.h"
#include "core/console/askyn.h"
#include "core/console/msglin.h"
#include "core/files/numfmt.h"
#include "numeric/idxrng.h"
#include "numeric/splcof.h"
#include "plot/mixplo.h"
#include "plot/planno.h"
#include "plot/plevnt.h"
#include "reduction/steps/edge.h"
#include "reduction/steps/measurement.h"
#include "reduction/steps/steps.h"

namespace reduction {
namespace {

using core::EQINI;
namespace ipar = core::ipar;
namespace rpar = core::rpar;
// Stride between the three columns packed in x and y. Column c starts at (c - 1) * kColumn, and
// LEGPLO is given this stride as the leading dimension.
constexpr std::size_t kColumn = core::kMaxPoints;

// The working state of one run: x and y (MuX minus pre-edge) in column 1,
// the knots and their slopes in column 2, the curve before the last
// rescale in column 3.
struct EdgeRun {
  int n = 0;
  std::vector<float> x, y;
  KnotSlopes spline;
  float inflection = 0.0f;
  float height = 0.0f;
  // Search window as 1-based point numbers. edge_search reads last as an exclusive end.
  int first = 1, last = 0;  // search window, point numbers
  // Number of curves the next plot draws. rescale sets it to 3 to add the pre-rescale copy in
  // column 3, and plot resets it to 2, so the old curve is shown only once.
  int curves = 2;
  // Three columns of kColumn each: derive fills column 1, plot copies the knots and slopes into
  // column 2, and rescale copies the old curve into column 3.
  EdgeRun() : x(3 * kColumn), y(3 * kColumn) {}

  std::span<const float> energy() const { return std::span(x).first(n); }
  std::span<const float> mux() const { return std::span(y).first(n); }

  // Value of the interpolating spline of (x, y) at E0: the top of the
  // edge line.
  void edge_height() {
    // SPLCOF fills the spline coefficients b, c and d for the n points. SPLVAL then evaluates the
    // spline at the current E0, which every caller sets before calling.
    std::vector<float> b(n), c(n), d(n);
    numeric::SPLCOF(energy(), mux(), b, c, d);
    height = numeric::SPLVAL(EQINI.RPAR[rpar::kEdgeEnergy], energy(), mux(), b, c, d);
  }

  void search() {
    // The knots and slopes are refitted from the current axis, so a search after a rescale uses
    // the rescaled energies.
    spline = knot_slopes(energy(), mux());
    const EdgeSearch found = edge_search(spline, first, last);
    // The found knot's energy becomes both E0 and the inflection point. A later pick changes only
    // E0.
    EQINI.RPAR[rpar::kEdgeEnergy] = found.e0;
    inflection = found.e0;
    edge_height();
  }

  void plot() {
    const float e0 = EQINI.RPAR[rpar::kEdgeEnergy];
    const int knots = static_cast<int>(spline.knots.size());
    // The knots go into column 2 of x and their slopes into column 2 of y. n_points gives each
    // curve its own length: n, the knot count, and n again for the old curve.
    std::copy(spline.knots.begin(), spline.knots.end(), x.begin() + kColumn);
    std::copy(spline.slopes.begin(), spline.slopes.end(), y.begin() + kColumn);
    // Built with append: GCC 12 warns falsely (-Wrestrict) on "text" + string.
    std::vector<std::string> legend = {std::string("1").append(ini_name()).substr(0, 14), "2Derivative", "0Edge Energy",
                                       "0 " + core::format_F(e0, 10, 2) + "  "};
    if (curves == 3) legend.push_back("3old");
    // The annotation record carries E0 and height, so edge_height must have run after the last
    // change of E0.
    const float record[plot::kAnnotationWords] = {2.0f, 4.0f, 0.0f, e0, height, e0, 0.0f, 0, 0, 0};
    const int n_points[3] = {n, knots, n};
    int status = 0;
    // The legend count is curves + 2, because the two text lines about the edge energy follow the
    // curve legends.
    plot::LEGPLO(x, y, static_cast<int>(kColumn), curves, n_points, legend, curves + 2,
                 "Edge Energy Determination", "Energy (eV)", "MuX", e0 - 50.0f, e0 + 50.0f, record, 1,
                 status);
    curves = 2;
  }
};

std::vector<std::string> value_lines(const EdgeRun& run) {
  return edge_value_lines(run.inflection, EQINI.RPAR[rpar::kEdgeEnergy], EQINI.RPAR[rpar::kEdgeShift]);
}

// Choice 2: the window of a new search; false when escaped.
bool ask_search_window(EdgeRun& run) {
  core::SKIPLN(1);
  core::MSGLIN("Edge energy will be searched for between EMIN and EMAX.");
  // EMIN and EMAX are bounded by the first and last stored energies of the curve.
  const float lo = run.x[0], hi = run.x[run.n - 1];
  while (true) {
    float emin = 0.0f, emax = 0.0f;
    int status = 0;
    do {
      core::PROMPT("Enter value of EMIN:");
      // Status 1 is escape and leaves the choice. Any other non-zero status asks for the value
      // again.
      core::GETRRG(emin, lo, hi, 2, status);
      if (status == 1) return false;
    } while (status != 0);
    do {
      core::PROMPT("Enter value of EMAX:");
      core::GETRRG(emax, lo, hi, 2, status);
      if (status == 1) return false;
    } while (status != 0);
    // A reversed or empty range asks for both values again.
    if (emin >= emax) {
      core::MSGLIN("EMAX must be greater than EMIN!");
      continue;
    }
    // IDXRNG gives 0-based indices, which are converted to the 1-based point numbers of the search
    // window.
    const numeric::IndexRange window = numeric::IDXRNG(run.energy(), emin, emax);
    run.first = window.first + 1;
    run.last = window.last + 1;
    return true;
  }
}

// Choice 3: a clicked edge energy; false when escaped.
bool pick_edge(EdgeRun& run) {
  float* r = EQINI.RPAR;
  while (true) {
    run.plot();
    float picked = 0.0f, unused = 0.0f;
    plot::PLPICK(picked, unused);
    // A pick more than 10 eV from the current E0 needs confirmation. Answering no redraws the plot
    // for another pick, and cancelling leaves E0 unchanged.
    if (std::fabs(picked - r[rpar::kEdgeEnergy]) > 10.0f) {
      core::MSGLIN("WARNING: New value differs from old one by more than 10 eV.");
      bool yes = false;
      int cancel = 0;
      core::ASKYN("Are you sure you selected the correct value", yes, cancel);
      if (cancel != 0) return false;
      if (!yes) continue;
    }
    // Only E0 moves here. The axis, the shift and the inflection point stay as they were.
    r[rpar::kEdgeEnergy] = picked;
    run.edge_height();
    return true;
  }
}

// Choice 4: a typed edge energy and the rescale of the axis; false when
// escaped.
bool rescale(EdgeRun& run, const Measurement& m) {
  float* r = EQINI.RPAR;
  core::SKIPLN(1);
  // before holds the state at the start of the choice, so each retyped value is measured from the
  // same E0 and shift.
  const EdgeState before{r[rpar::kEdgeEnergy], r[rpar::kEdgeShift], run.inflection};
  float typed = 0.0f;
  EdgeState moved;
  // status starts at -1 so the loop runs at least once. It is set back to -1 when the typed energy
  // has no Bragg angles, which asks again.
  for (int status = -1; status != 0;) {
    core::PROMPT("Enter new value for edge energy (in eV):");
    core::GETREA(typed, status);
    if (status == 1) return false;
    if (status != 0) continue;
    moved = rescale_edge(before, typed);
    // Below hc/2d, at the edge or at the edge plus the shift, the
    // monochromator has no Bragg angle to move the axis by.
    if (!rescale_has_angles(moved, r[rpar::kDSpacing])) {
      // The limit is rounded up to the next hundredth before printing with two decimals. For
      // example, 1234.561 is shown as 1234.57.
      const float lowest = std::ceil(lowest_edge_energy(before, r[rpar::kDSpacing]) * 100.0f) / 100.0f;
      core::MSGLIN("The edge energy must be at least " + normalised_text(core::format_F(lowest, 10, 2)) + " eV:");
      core::MSGLIN("below it the monochromator has no Bragg angle for the shifted axis.");
      status = -1;
    }
  }
  r[rpar::kEdgeEnergy] = moved.e0;
  r[rpar::kEdgeShift] = moved.shift;
  run.inflection = moved.inflection;
  // The current curve is kept in column 3 before the axis changes, and plot draws it as the third
  // curve, "old".
  std::copy(run.x.begin(), run.x.begin() + run.n, run.x.begin() + 2 * kColumn);
  std::copy(run.y.begin(), run.y.begin() + run.n, run.y.begin() + 2 * kColumn);
  // The axis is rebuilt from the stored energies rather than the current x, using the shift
  // accumulated over the run, so repeated rescales do not compound.
  rescaled_axis(std::span(m.energy).first(run.n), r[rpar::kDSpacing], moved.e0, moved.shift,
                std::span(run.x).first(run.n));
  // The knots follow the new axis; their slopes stay as fitted.
  run.spline.knots = slope_knots(run.energy());
  // The height is taken again because the spline of y on the new axis has a different value at E0.
  run.edge_height();
  run.curves = 3;
  return true;
}

}  // namespace

void EDGPOS() {
  const core::ClockTime started = core::clock_now();
  core::CLRCON();
  core::MSGLIN("E D G E   E N E R G Y   D E T E R M I N A T I O N");
  core::MSGLIN(std::string(49, '='));
  Measurement m;
  if (!read_measurement(m)) return;
  std::int32_t* p = EQINI.IPAR;
  float* r = EQINI.RPAR;
  // A zero d-spacing is taken as an uninitialised .INI, and the step ends before anything is
  // changed.
  if (r[rpar::kDSpacing] == 0.0f) {
    core::MSGLIN(ini_name() + " was not properly initialised.");
    core::PRSRET(1);
    return;
  }
  if (p[ipar::kStep] == ipar::kStepNone) {
    core::MSGLIN(ini_name() + " was not yet PreEdge subtracted.");
    core::PRSRET(1);
    return;
  }
  // Redoing a finished edge step needs confirmation. On yes the step marker goes back to PreEdge
  // in memory only, and it reaches the file only if the run is saved with choice 0.
  if (p[ipar::kStep] >= ipar::kStepEdge) {
    core::MSGLIN("Edge energy was already determined for " + ini_name() + ".");
    core::MSGLIN(" Value of inflection point from " + ini_name() + ": " +
                 core::format_F(r[rpar::kEdgeEnergy], 9, 2) + " eV.");
    if (r[rpar::kEdgeShift] != 0.0f)
      core::MSGLIN(" Edge Energy corrected by: " + core::format_F(r[rpar::kEdgeShift], 6, 2) + " eV.");
    bool yes = false;
    int cancel = 0;
    core::ASKYN("Do you want to continue", yes, cancel);
    if (!yes || cancel != 0) return;
    p[ipar::kStep] = ipar::kStepPreEdge;
  }
  EdgeRun run;
  run.n = m.points();
  if (run.n < kMinReductionPoints) {
    core::MSGLIN(ini_name() + " has too few points.");
    core::PRSRET(1);
    return;
  }
  // Every run measures its shift afresh from the stored axis.
  r[rpar::kEdgeShift] = 0.0f;
  // Kinds 2 and 2 give the pre-edge-subtracted curve in column 1.
  derive(m, 2, 2, run.x, run.y);
  run.first = 1;
  // The first search spans the whole curve.
  run.last = run.n;
  run.search();
  run.plot();

  while (true) {
    core::SKIPLN(1);
    for (const std::string& line : value_lines(run)) core::MSGLIN(line);
    core::SKIPLN(1);
    for (const char* line :
         {"Choose one of the following:", "  0.  Satisfied with this value.",
          "  1.  Plot MuX and first derivative.", "  2.  Search for edge energy within a specified range.",
          "  3.  Change inner potential energy (without rescaling).",
          "  4.  Change edge energy and rescale all energies."})
      core::MSGLIN(line);
    core::PROMPT("Enter number:");
    std::int32_t choice = 0;
    int status = 0;
    core::GETIRG(choice, 0, 4, status);
    if (status == 1) return;
    // An invalid entry redraws the menu.
    if (status != 0) continue;
    switch (choice) {
      case 1:
        run.plot();
        break;
      case 2:
        if (ask_search_window(run)) {
          run.search();
          run.plot();
        }
        break;
      case 3:
        if (pick_edge(run)) run.plot();
        break;
      case 4:
        if (rescale(run, m)) run.plot();
        break;
      case 0: {
        // Choice 0 writes the step in one save_step: the journal records, the step marker and, for
        // a MuX monitor, the monitor edge set to the new E0.
        std::vector<std::string> records = {journal_heading("InnerPotential Determination", 40, started)};
        for (const std::string& line : value_lines(run)) records.push_back(line);
        p[ipar::kStep] = ipar::kStepEdge;
        if (p[ipar::kMonitor] == ipar::kMonitorMux) r[rpar::kMonitorEdge] = r[rpar::kEdgeEnergy];
        save_step(m, records);
        core::SKIPLN(1);
        core::MSGLIN("*** The files " + ini_name() + " and " + journal_name() + " were updated. ***");
        core::PRSRET(1);
        return;
      }
    }
  }
}

}  // namespace reduction
